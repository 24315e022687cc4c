// labels: layers layer
// The layer record pool hands records out in one fixed order: the most recently given back
// first, then the newest batch's from its last to its first, a batch made by a fill of a pool
// with free records going out before them. Checked against a pool that lists every record of a
// batch as free when it is made, over a script of takes, returns and fills.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// A pool reserved for a known count hands out that many without a batch made on the way, every
// record in its new state and none twice, and its release walk meets only records that were made:
// the reserved batch's untaken records are raw memory.
TEST(LayerPool, ReservedRecordsAreMadeAsTheyAreTaken)
{
    struct SCase {
        const char* name;
        bool fill;  // a batch made before the reserve
        int takenBefore;
        int givenBack;
        int reserve;
        int takenAfter;
    };
    const SCase cases[] = {
        {"fresh pool", false, 0, 0, 1000, 1000},
        {"filled, nothing taken", true, 0, 0, 1000, 1000},
        {"part of the fill taken", true, 3, 0, 500, 500},
        {"records given back", true, 6, 4, 300, 300},
        {"fewer than are free", true, 0, 0, 2, 2},
        {"taken past the reserve", true, 1, 0, 40, 90},
    };
    for (const SCase& c : cases) {
        ObjectPool<SRecord> pool(4);
        if (c.fill) pool.Fill();
        std::vector<SRecord*> held;
        auto take = [&](int n) {
            for (int i = 0; i < n; ++i) {
                SRecord* r = pool.GetFromPool();
                EXPECT_EQ(r->value, 7) << c.name << ": a record comes out in its new state";
                r->value = 1000 + int(held.size());
                held.push_back(r);
            }
        };
        take(c.takenBefore);
        for (int i = 0; i < c.givenBack; ++i) {
            pool.ReturnToPool(held.back());
            held.pop_back();
        }
        const int freeBefore = pool.FreeCount();
        pool.Reserve(c.reserve);
        EXPECT_EQ(pool.FreeCount(), std::max(freeBefore, c.reserve)) << c.name;
        const int nextBatch = pool.NextBatch();
        take(std::min(c.takenAfter, c.reserve));
        EXPECT_EQ(pool.NextBatch(), nextBatch) << c.name << ": no batch made within the reserve";
        take(c.takenAfter - std::min(c.takenAfter, c.reserve));

        std::map<SRecord*, int> seen;
        for (SRecord* r : held) EXPECT_EQ(seen[r]++, 0) << c.name << ": a record handed out twice";
        int visited = 0, heldVisited = 0;
        pool.ForEachRecord([&](SRecord* r) {
            ++visited;
            if (seen.count(r)) ++heldVisited;
            else EXPECT_EQ(r->value, 7) << c.name << ": the release walk met a record never made";
        });
        EXPECT_EQ(heldVisited, int(held.size())) << c.name;
        EXPECT_GE(visited, int(held.size())) << c.name;

        // Given back and taken again, and made again after the pool is emptied.
        for (SRecord* r : held) pool.ReturnToPool(r);
        take(5);
        pool.Destroy();
        pool.Fill();
        held.clear();
        take(3);
    }
}

}  // namespace
