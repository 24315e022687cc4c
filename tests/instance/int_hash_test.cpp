// labels: instance
// The chained integer table: a growing one keeps answering as a fixed one does while it doubles
// its buckets, the first node of a key first.
#include <gtest/gtest.h>

#include <cstdint>

#include "runner/instance/int_hash.h"

namespace {

void* V(intptr_t n) { return reinterpret_cast<void*>(n); }

TEST(IntHash, AGrowingTableAnswersAsAFixedOneThroughEveryDoubling)
{
    Hash fixed(4), growing(4, true);
    // Keys that share buckets at every size, some twice (the second must stay hidden behind the
    // first), negative ones, and enough of them to double the growing table several times.
    for (intptr_t i = 0; i < 300; ++i) {
        const int32_t key = static_cast<int32_t>((i % 100) * 64 - 3000);
        fixed.Insert(key, V(i + 1));
        growing.Insert(key, V(i + 1));
    }
    EXPECT_GT(growing.BucketCount(), 64);
    EXPECT_EQ(fixed.BucketCount(), 4);
    EXPECT_EQ(growing.Count(), 300);
    for (int32_t k = -3100; k < 3500; ++k) ASSERT_EQ(growing.Find(k), fixed.Find(k)) << k;
    // Removing the first of a key uncovers the next one in both.
    for (int32_t key : {-3000, 64 * 7 - 3000, 64 * 99 - 3000}) {
        EXPECT_TRUE(fixed.DeleteValue(key, fixed.Find(key)));
        EXPECT_TRUE(growing.DeleteValue(key, growing.Find(key)));
        EXPECT_EQ(growing.Find(key), fixed.Find(key)) << key;
        EXPECT_TRUE(growing.Delete(key));
        EXPECT_TRUE(fixed.Delete(key));
        EXPECT_EQ(growing.Find(key), fixed.Find(key)) << key;
    }
    EXPECT_TRUE(growing.Delete(-3000));  // the third of the key
    EXPECT_FALSE(growing.Delete(-3000));
    growing.Clear();
    EXPECT_EQ(growing.Count(), 0);
    EXPECT_EQ(growing.Find(64 - 3000), nullptr);
}

// A reserved table rebuckets once, keeps the first node of a key first, and takes the count with
// no doubling on the way; a fixed table ignores a reserve.
TEST(IntHash, ReserveRebucketsOnceAndKeepsTheOrderOfAKey)
{
    Hash fixed(4), growing(4, true), pinned(4);
    for (intptr_t i = 0; i < 40; ++i) {
        const int32_t key = static_cast<int32_t>((i % 10) * 16 - 50);
        fixed.Insert(key, V(i + 1));
        growing.Insert(key, V(i + 1));
    }
    growing.Reserve(5000);
    pinned.Reserve(5000);
    EXPECT_EQ(pinned.BucketCount(), 4);
    const int buckets = growing.BucketCount();
    EXPECT_GE(2 * buckets, 5000);
    EXPECT_LT(buckets, 5000);
    for (int32_t k = -60; k < 200; ++k) ASSERT_EQ(growing.Find(k), fixed.Find(k)) << k;
    // Deleting the first of a key shows the second, in both.
    EXPECT_TRUE(growing.DeleteValue(-50, V(1)));
    EXPECT_TRUE(fixed.DeleteValue(-50, V(1)));
    EXPECT_EQ(growing.Find(-50), V(11));
    EXPECT_EQ(growing.Find(-50), fixed.Find(-50));
    for (intptr_t i = 0; i < 4900; ++i) growing.Insert(static_cast<int32_t>(1000 + i), V(i));
    EXPECT_EQ(growing.BucketCount(), buckets) << "grew while filling to the reserved count";
    EXPECT_EQ(growing.Find(1000 + 4899), V(4899));
}

}  // namespace
