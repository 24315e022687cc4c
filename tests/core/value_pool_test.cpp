// labels: core
#include <gtest/gtest.h>

#include "runner/core/mutex.h"
#include "runner/core/value.h"
#include "runner/core/value_pool.h"

namespace {

TEST(ValuePool, FreedCellsComeBackLastFirstAndAreCounted)
{
    RValue* a = GetRValue();
    RValue* b = GetRValue();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    // Other tests may leave cells on the free list, so only differences from this size are
    // checked. Each freed cell adds its 16 bytes.
    int64_t before = GetRValueFreeSize();
    FreeRValue(a, nullptr);
    EXPECT_EQ(GetRValueFreeSize(), before + 16);
    FreeRValue(b, nullptr);
    EXPECT_EQ(GetRValueFreeSize(), before + 32);
    EXPECT_EQ(GetRValue(), b);
    EXPECT_EQ(GetRValue(), a);
    EXPECT_EQ(GetRValueFreeSize(), before);
    FreeRValue(a, nullptr);
    FreeRValue(b, nullptr);
}

TEST(ValuePool, CellsFromTheBucketAreDistinct)
{
    // More cells than the free list holds: the rest are carved from the bucket's pages.
    std::vector<RValue*> cells;
    for (int i = 0; i < 70000; ++i) {
        RValue* c = GetRValue();
        ASSERT_NE(c, nullptr);
        // Each cell gets its own number, and they are read back only after the last one is
        // written, so two cells sharing memory would show up as a wrong value.
        c->v64 = i;
        c->kind = VALUE_INT64;
        cells.push_back(c);
    }
    for (int i = 0; i < 70000; ++i) ASSERT_EQ(cells[static_cast<size_t>(i)]->v64, i);
    for (RValue* c : cells) FreeRValue(c, nullptr);
}

TEST(ValuePool, FreeThreadChainTakesCellsInOrder)
{
    // FreeRValue receives this struct as if it were a GCContext, so head and tail must stay its
    // first fields, in this order.
    struct Chain {
        RValue* head = nullptr;
        RValue* tail = nullptr;
    } chain;
    RValue* a = GetRValue();
    RValue* b = GetRValue();
    FreeRValue(a, reinterpret_cast<GCContext*>(&chain));
    EXPECT_EQ(chain.head, a);
    EXPECT_EQ(chain.tail, a);
    FreeRValue(b, reinterpret_cast<GCContext*>(&chain));
    // A new cell goes in at the head, while the tail stays at the first one freed.
    EXPECT_EQ(chain.head, b);
    EXPECT_EQ(chain.tail, a);
    // Give them back to the global list as the main thread would.
    FreeRValue(a, nullptr);
    FreeRValue(b, nullptr);
}

TEST(ValueLock, IsRecursive)
{
    CREATE_RVALUE_MUTEX();
    LOCK_RVALUE_MUTEX();
    // A lock that is not recursive would block here. Each lock needs its own unlock.
    LOCK_RVALUE_MUTEX();
    EXPECT_STREQ(g_rvalueMutex.GetName(), "MemoryManagerMutex");
    UNLOCK_RVALUE_MUTEX();
    UNLOCK_RVALUE_MUTEX();
    EXPECT_TRUE(g_rvalueMutex.TryLock());
    g_rvalueMutex.Unlock();
}

}  // namespace
