// labels: core
#include "runner/core/object_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/core/gc.h"

namespace {

VXObjectBase* Fake(int i) { return reinterpret_cast<VXObjectBase*>(static_cast<uintptr_t>(0x1000 + 64 * i)); }

struct RangeGuard {
    RangeGuard(int start, int end)
    {
        g_GCreservedstart = start;
        g_GCreservedend = end;
    }
    ~RangeGuard() { g_GCreservedstart = g_GCreservedend = 0; }
};

}  // namespace

TEST(ObjectTable, HandsOutIndicesInOrderAndGrowsByHalf)
{
    VXSlot<VXObjectBase> table(128);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(table.allocSlot(Fake(i)), i);
    EXPECT_EQ(table.m_size, 128);
    EXPECT_EQ(table.allocSlot(Fake(128)), 128);
    EXPECT_EQ(table.m_size, 192);
    EXPECT_EQ(table.m_used, 129);
    EXPECT_EQ(table.Get(5), Fake(5));
}

TEST(ObjectTable, AReleasedIndexIsTheNextOneHandedOut)
{
    VXSlot<VXObjectBase> table(128);
    for (int i = 0; i < 10; ++i) table.allocSlot(Fake(i));
    table.releaseSlot(4);
    EXPECT_EQ(table.Get(4), nullptr);
    EXPECT_EQ(table.m_used, 9);
    EXPECT_EQ(table.allocSlot(Fake(99)), 4);
    EXPECT_EQ(table.allocSlot(Fake(100)), 10);
}

TEST(ObjectTable, NewObjectsAvoidTheRangeACollectionReserves)
{
    VXSlot<VXObjectBase> table(128);
    for (int i = 0; i < 60; ++i) table.allocSlot(Fake(i));
    table.releaseSlot(20);
    RangeGuard range(10, 50);
    const int got = table.allocSlot(Fake(200));
    EXPECT_TRUE(got < 10 || got >= 50) << got;
    EXPECT_EQ(got, 60);
    EXPECT_EQ(table.Get(20), nullptr);  // dropped from the stack, still free
}

TEST(ObjectTable, ScansFindFreeEntriesWhenTheStackIsEmpty)
{
    // Compaction empties the stack; free entries are then found by the linear scans.
    VXSlot<VXObjectBase> table(128);
    for (int i = 0; i < 10; ++i) table.allocSlot(Fake(i));
    table.m_freeCount = 0;
    EXPECT_EQ(table.allocSlot(Fake(10)), 10);
    {
        RangeGuard range(11, 50);
        EXPECT_EQ(table.allocSlot(Fake(11)), 50);
    }
    table.releaseSlot(3);
    table.m_freeCount = 0;
    EXPECT_EQ(table.m_searchHint, 3);
    EXPECT_EQ(table.allocSlot(Fake(12)), 3);
    // With a range starting at 0 the scan wraps to the indices after the range.
    table.m_freeCount = 0;
    {
        RangeGuard range(0, 60);
        EXPECT_EQ(table.allocSlot(Fake(13)), 60);
    }
}

TEST(ObjectTable, GrowthDuringACollectionLeavesRoomOutsideTheRange)
{
    VXSlot<VXObjectBase> table(8);
    for (int i = 0; i < 8; ++i) table.allocSlot(Fake(i));
    RangeGuard range(0, 8);
    for (int i = 0; i < 50; ++i) {
        int idx = table.allocSlot(Fake(100 + i));
        ASSERT_GE(idx, 8);
        ASSERT_EQ(table.Get(idx), Fake(100 + i));
    }
}

// Room taken ahead of a run hands out the same indices, in the same order, as a table that grows
// only when it fills: the free ones first (last released first), then the new ones ascending.
TEST(ObjectTable, AReserveHandsOutTheIndicesGrowthWouldHave)
{
    struct Case {
        int held, more, run;
        std::vector<int> released;
    };
    const Case cases[] = {
        {128, 1000, 1000, {}},  // full: the reserve is all new indices
        {100, 500, 600, {7, 93, 40}},  // holes below the end, and a run longer than the reserve
        {20, 50, 30, {}},  // room enough already: nothing changes
        {128, 0, 10, {}},
    };
    for (const Case& c : cases) {
        VXSlot<VXObjectBase> grown(128), reserved(128);
        for (VXSlot<VXObjectBase>* t : {&grown, &reserved}) {
            for (int i = 0; i < c.held; ++i) t->allocSlot(Fake(i));
            for (int i : c.released) t->releaseSlot(i);
        }
        reserved.Reserve(c.more);
        const int size = reserved.m_size;
        std::vector<int> a, b;
        for (int i = 0; i < c.run; ++i) {
            a.push_back(grown.allocSlot(Fake(1000 + i)));
            b.push_back(reserved.allocSlot(Fake(1000 + i)));
            // The reserved ones are taken without the table growing on the way.
            if (i < c.more) EXPECT_EQ(reserved.m_size, size) << "held " << c.held << " at " << i;
        }
        EXPECT_EQ(a, b) << "held " << c.held << " more " << c.more;
        for (int i = 0; i < c.run; ++i) EXPECT_EQ(reserved.Get(b[size_t(i)]), Fake(1000 + i));
    }
}
