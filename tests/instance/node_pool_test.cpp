// labels: instance instances
// The node pool behind the instance lists and the id table: nodes stay distinct and usable across
// blocks, a freed node is taken again first, and the lists built on it keep their order through
// removals and reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "runner/instance/int_hash.h"
#include "runner/instance/node_pool.h"
#include "runner/instance/object.h"

namespace {

struct SNode {
    SNode* next;
    int64_t payload[2];
};

TEST(NodePool, NodesAreDistinctAcrossBlocksAndFreedOnesAreTakenFirst)
{
    CNodePool<SNode, 8> pool;
    std::vector<SNode*> taken;
    // Three and a half blocks: every node distinct, aligned and writable without touching another.
    for (int i = 0; i < 28; ++i) {
        SNode* n = pool.Take();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(n) % alignof(SNode), 0u);
        n->payload[0] = i;
        n->payload[1] = -i;
        taken.push_back(n);
    }
    EXPECT_EQ(std::set<SNode*>(taken.begin(), taken.end()).size(), taken.size());
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(taken[size_t(i)]->payload[0], i);
        EXPECT_EQ(taken[size_t(i)]->payload[1], -i);
    }
    EXPECT_EQ(pool.Live(), 28u);

    // Freed nodes come back last freed first, before any fresh one is carved.
    pool.Give(taken[3]);
    pool.Give(taken[20]);
    pool.Give(nullptr);
    EXPECT_EQ(pool.Live(), 26u);
    EXPECT_EQ(pool.Take(), taken[20]);
    EXPECT_EQ(pool.Take(), taken[3]);
    SNode* fresh = pool.Take();
    EXPECT_EQ(std::set<SNode*>(taken.begin(), taken.end()).count(fresh), 0u);
    EXPECT_EQ(pool.Live(), 29u);
}

std::vector<CInstance*> Walk(const SInstanceLinkedList& list)
{
    std::vector<CInstance*> out;
    for (SInstanceNode* n = list.head; n; n = n->next) out.push_back(n->inst);
    // The back links say the same, from the tail.
    std::vector<CInstance*> back;
    for (SInstanceNode* n = list.tail; n; n = n->prev) back.insert(back.begin(), n->inst);
    EXPECT_EQ(out, back);
    return out;
}

CInstance* I(intptr_t n) { return reinterpret_cast<CInstance*>(n * 64); }

TEST(NodePool, InstanceListsKeepTheirOrderThroughRemovalAndReuse)
{
    struct Step {
        bool append;
        intptr_t inst;
        std::vector<intptr_t> after;
    };
    // Two lists share the pool, so nodes freed by one are reused by the other.
    SInstanceLinkedList a, b;
    const Step steps[] = {
        {true, 1, {1}},        {true, 2, {1, 2}},
        {true, 3, {1, 2, 3}},  {true, 2, {1, 2, 3, 2}},  // an instance twice: removal takes the first
        {false, 2, {1, 3, 2}}, {false, 1, {3, 2}},  // the head
        {true, 4, {3, 2, 4}},  // takes a freed node, still at the end
        {false, 4, {3, 2}},  // the tail
        {false, 9, {3, 2}},  // not there
        {true, 5, {3, 2, 5}},
    };
    for (const Step& s : steps) {
        if (s.append) {
            a.Append(I(s.inst));
            b.Append(I(s.inst + 100));
        } else {
            EXPECT_EQ(a.Remove(I(s.inst)), s.inst != 9);
            b.Remove(I(s.inst + 100));
        }
        std::vector<CInstance*> want, wantB;
        for (intptr_t v : s.after) want.push_back(I(v)), wantB.push_back(I(v + 100));
        EXPECT_EQ(Walk(a), want);
        EXPECT_EQ(Walk(b), wantB);
        EXPECT_EQ(a.count, int(s.after.size()));
    }
    a.Clear();
    b.Clear();
    EXPECT_EQ(a.head, nullptr);
    EXPECT_EQ(a.tail, nullptr);
}

TEST(NodePool, TheIdTableFindsEveryKeyAfterChurnThroughReusedNodes)
{
    Hash table(16, true);
    // Many keys in, every third out, more in: the reused nodes must not mix up keys or order.
    for (int k = 0; k < 3000; ++k) table.Insert(k, reinterpret_cast<void*>(intptr_t(k + 1)));
    for (int k = 0; k < 3000; k += 3) ASSERT_TRUE(table.Delete(k));
    for (int k = 0; k < 3000; k += 3) table.Insert(k, reinterpret_cast<void*>(intptr_t(-k - 1)));
    // A second node of a key stays behind the first.
    table.Insert(7, reinterpret_cast<void*>(intptr_t(12345)));
    for (int k = 0; k < 3000; ++k) {
        const intptr_t want = k % 3 == 0 ? -k - 1 : k + 1;
        ASSERT_EQ(table.Find(k), reinterpret_cast<void*>(want)) << k;
    }
    EXPECT_EQ(table.Count(), 3001);
    EXPECT_TRUE(table.DeleteValue(7, reinterpret_cast<void*>(intptr_t(8))));
    EXPECT_EQ(table.Find(7), reinterpret_cast<void*>(intptr_t(12345)));
}

}  // namespace
