// labels: layers layer
// The key of the element tables: runs of consecutive ids land in consecutive entries, a dense
// range never collides, and every shape of key set (runs, strides, negative and extreme ids,
// churn) is still found exactly, with probes that stay short.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runner/layer/layer_room.h"

namespace {

using Map = CHashMap<SLayerIdKey, intptr_t, 7>;

int Home(const Map& m, int32_t id) { return CHashMapCalculateHash(SLayerIdKey(id)) & m.m_indexMask; }

int LongestProbe(const Map& m)
{
    int longest = 0;
    for (int i = 0; i < m.GetTableSize(); ++i)
        if (m.IsUsed(i) && m.Displacement(i) > longest) longest = m.Displacement(i);
    return longest;
}

TEST(LayerIdKey, ConsecutiveIdsGetConsecutiveHomes)
{
    Map m;
    m.Reserve(40000);
    // Within an aligned run of 8 the homes follow the ids; the runs themselves are spread out.
    for (int32_t base : {0, 100000, 100008, 7 * 8, -64}) {
        for (int32_t k = 1; k < 8; ++k) EXPECT_EQ(Home(m, base + k), (Home(m, base) + k) & m.m_indexMask) << base + k;
    }
    EXPECT_NE(Home(m, 100008), (Home(m, 100000) + 8) & m.m_indexMask);
}

TEST(LayerIdKey, EveryShapeOfKeySetIsFoundWithShortProbes)
{
    struct Case {
        const char* name;
        int32_t first;
        int32_t stride;
        int count;
    };
    const Case cases[] = {
        {"a room's placed instances", 100001, 1, 30000},      {"element ids from zero", 0, 1, 30000},
        {"a stride of the run length", 5, 8, 20000},          {"a stride of two runs", 5, 16, 20000},
        {"a stride of the table size", 3, 65536, 2000},       {"a power-of-two stride", 0, 4096, 5000},
        {"a large power-of-two stride", 7, 1 << 20, 1000},    {"negative ids", -30000, 3, 10000},
        {"the ends of the range", INT32_MAX - 4000, 1, 4000},
    };
    for (const Case& c : cases) {
        Map m;
        m.Reserve(c.count);
        std::vector<int32_t> keys;
        for (int n = 0; n < c.count; ++n) keys.push_back(int32_t(int64_t(c.first) + int64_t(n) * c.stride));
        for (int32_t k : keys) m.Insert(k, intptr_t(k) * 2 + 1);
        EXPECT_EQ(m.GetUsedCount(), c.count) << c.name;
        for (int32_t k : keys) {
            const intptr_t* v = m.Find(k);
            ASSERT_TRUE(v && *v == intptr_t(k) * 2 + 1) << c.name << " " << k;
        }
        // Keys next to the set but not in it are not found.
        if (c.stride > 1)
            for (int n = 0; n < 100; ++n) EXPECT_EQ(m.Find(keys[size_t(n)] + 1), nullptr) << c.name;
        // A dense range never collides; no stride makes long probes.
        if (c.stride == 1) EXPECT_EQ(LongestProbe(m), 0) << c.name;
        EXPECT_LT(LongestProbe(m), 32) << c.name;

        // Every other key out and in again with a new value: the rest stay findable.
        for (size_t n = 0; n < keys.size(); n += 2) ASSERT_TRUE(m.Delete(keys[n])) << c.name;
        for (size_t n = 1; n < keys.size(); n += 2) ASSERT_NE(m.Find(keys[n]), nullptr) << c.name;
        for (size_t n = 0; n < keys.size(); n += 2) m.Insert(keys[n], -1);
        for (size_t n = 0; n < keys.size(); ++n)
            ASSERT_EQ(*m.Find(keys[n]), n % 2 ? intptr_t(keys[n]) * 2 + 1 : -1) << c.name;
    }
}

}  // namespace
