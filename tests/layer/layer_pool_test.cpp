// labels: layers layer
// The layer record pool hands records out in one fixed order: the most recently given back
// first, then the newest batch's from its last to its first, a batch made by a fill of a pool
// with free records going out before them. Checked against a pool that lists every record of a
// batch as free when it is made, over a script of takes, returns and fills.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runner/layer/layer_pool.h"

namespace {

struct SRecord {
    int value = 7;
};

// Every record as a free list of its own from the moment its batch is made.
class ListedPool {
public:
    explicit ListedPool(int batch) : m_batch(batch) {}
    ~ListedPool()
    {
        for (auto& b : m_batches) delete[] b.first;
    }
    void Fill() { MakeBatch(m_batch); }
    SRecord* Get()
    {
        if (m_free.empty()) {
            MakeBatch(m_batch);
            m_batch *= 2;
        }
        SRecord* r = m_free.back();
        m_free.pop_back();
        return r;
    }
    void Return(SRecord* r)
    {
        *r = SRecord();
        m_free.push_back(r);
    }
    int FreeCount() const { return int(m_free.size()); }
    std::vector<std::pair<SRecord*, int>> m_batches;

private:
    void MakeBatch(int n)
    {
        m_batches.push_back({new SRecord[size_t(n)], n});
        for (int i = 0; i < n; ++i) m_free.push_back(&m_batches.back().first[i]);
    }
    std::vector<SRecord*> m_free;
    int m_batch;
};

TEST(LayerPool, HandsRecordsOutInTheListedOrder)
{
    // Positive: take that many; negative: give back that many of the oldest still held; 0: fill.
    const int script[] = {0, 3, -2, 5, 0, 4, -6, 9, 1, -1, 0, 20, -15, 30, -3, 0, 2};
    ObjectPool<SRecord> pool(4);
    ListedPool listed(4);
    std::vector<SRecord*> held, heldListed;
    for (int step : script) {
        if (step == 0) {
            pool.Fill();
            listed.Fill();
        }
        for (int n = 0; n < step; ++n) {
            SRecord* r = pool.GetFromPool();
            EXPECT_EQ(r->value, 7) << "a record comes out in its new state";
            r->value = 1000 + int(held.size());
            held.push_back(r);
            heldListed.push_back(listed.Get());
        }
        for (int n = 0; n < -step && !held.empty(); ++n) {
            pool.ReturnToPool(held.front());
            listed.Return(heldListed.front());
            held.erase(held.begin());
            heldListed.erase(heldListed.begin());
        }
        ASSERT_EQ(pool.FreeCount(), listed.FreeCount()) << step;
    }
    // Number the records of both pools by batch and place: the same records went out in the same
    // order.
    std::map<SRecord*, int> number, numberListed;
    int n = 0;
    pool.ForEachRecord([&](SRecord* r) { number[r] = n++; });
    const int count = n;
    n = 0;
    for (auto& b : listed.m_batches)
        for (int i = 0; i < b.second; ++i) numberListed[&b.first[i]] = n++;
    ASSERT_EQ(count, n);
    ASSERT_EQ(held.size(), heldListed.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(number[held[i]], numberListed[heldListed[i]]) << i;
    // Every record held is distinct and kept what was written to it.
    std::map<SRecord*, int> seen;
    for (SRecord* r : held) EXPECT_EQ(seen[r]++, 0);
    for (size_t i = 0; i < held.size(); ++i) EXPECT_GE(held[i]->value, 1000);
}

}  // namespace
