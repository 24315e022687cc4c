// labels: core
#include "runner/core/hash_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Integer keys whose home position in a table of `size` entries is `home`.
std::vector<int> KeysWithHome(int size, int home, int count, int from = 0)
{
    // Walks upward from `from`, so the keys come out distinct and ascending. The mask needs a
    // power of two for size, and home must lie in 0 to size - 1, or no key would match and the
    // loop would not end.
    std::vector<int> keys;
    for (int k = from; static_cast<int>(keys.size()) < count; ++k)
        if ((CHashMapCalculateHash(k) & (size - 1)) == home) keys.push_back(k);
    return keys;
}

// Looks up the key of each used entry and expects the very index it was read from. That fails for
// an entry its probe run no longer reaches, and also for a key held twice, since one lookup cannot
// give two positions. The final count catches a used counter that has drifted from the table.
template <class Map>
void ExpectConsistent(Map& m)
{
    int used = 0;
    for (int i = 0; i < m.GetTableSize(); ++i) {
        if (!m.IsUsed(i)) continue;
        ++used;
        EXPECT_EQ(m.FindPosition(m.At(i).k), i) << "entry at " << i << " is not reachable";
    }
    EXPECT_EQ(used, m.GetUsedCount());
}

}  // namespace

TEST(HashMap, GrowsOnTheSixthInsertionOfAnEightEntryMap)
{
    CHashMap<int, int, 3> m;
    EXPECT_EQ(m.GetTableSize(), 8);
    // The grow point is 0.6 of the table, rounded down: 0.6 * 8 = 4.8 gives 4 and 0.6 * 16 = 9.6
    // gives 9. An insertion grows the table when it finds more than that many in use, so the
    // fifth, finding 4, still fits and the sixth, finding 5, does not.
    EXPECT_EQ(m.m_growAt, 4);
    for (int k = 0; k < 5; ++k) m.Insert(k, k * 10);
    EXPECT_EQ(m.GetTableSize(), 8);
    m.Insert(5, 50);
    EXPECT_EQ(m.GetTableSize(), 16);
    EXPECT_EQ(m.m_growAt, 9);
    for (int k = 0; k < 6; ++k) ASSERT_NE(m.Find(k), nullptr) << k;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(*m.Find(k), k * 10);
    ExpectConsistent(m);
}

TEST(HashMap, AMapOnAGivenFirstTableUsesItAndFreesItAsItsOwn)
{
    using Map = CHashMap<int, int, 3>;
    auto* table = static_cast<Map::Element*>(::operator new(Map::kFirstTableBytes));
    // Zeroed bytes have to read as an empty table: the map below must count no entries and miss
    // key 1 before anything is inserted.
    std::memset(static_cast<void*>(table), 0, Map::kFirstTableBytes);
    {
        Map m(table);
        EXPECT_EQ(m.m_table, table);
        EXPECT_EQ(m.GetTableSize(), 8);
        EXPECT_EQ(m.GetUsedCount(), 0);
        EXPECT_EQ(m.Find(1), nullptr);
        // Past its first table the map frees it as one it made (the address checker sees a
        // mismatched release), and every key is still found.
        for (int k = 0; k < 100; ++k) m.Insert(k * 7, k);
        EXPECT_GT(m.GetTableSize(), 8);
        for (int k = 0; k < 100; ++k) {
            ASSERT_NE(m.Find(k * 7), nullptr);
            EXPECT_EQ(*m.Find(k * 7), k);
        }
    }
    // A map that never grows frees the given table when it goes.
    auto* kept = static_cast<Map::Element*>(::operator new(Map::kFirstTableBytes));
    std::memset(static_cast<void*>(kept), 0, Map::kFirstTableBytes);
    // One entry stays below the grow point of 4, so the given table is still in use when the map
    // is deleted.
    auto* small = new Map(kept);
    small->Insert(5, 50);
    EXPECT_EQ(*small->Find(5), 50);
    delete small;
}

TEST(HashMap, ReplaceKeepsTheCountAndCallsTheReleaseHook)
{
    // Static, so the hook lambda can use it without a capture. It outlives one run of the test,
    // hence the clear.
    static std::vector<int> released;
    released.clear();
    CHashMap<int, int, 3> m;
    // Packs key and value into one number: key 5 with value 1 would be recorded as 5001.
    m.m_releaseHook = [](int* key, CHashMapElement<int, int>* e) { released.push_back(*key * 1000 + e->v); };
    // Three keys with home 3 form one run, which makes keys[1] its middle entry.
    std::vector<int> keys = KeysWithHome(8, 3, 3);
    for (int k : keys) m.Insert(k, 1);
    m.Insert(keys[1], 2);  // in the middle of a run
    EXPECT_EQ(m.GetUsedCount(), 3);
    EXPECT_EQ(*m.Find(keys[1]), 2);
    ASSERT_EQ(released.size(), 1u);
    // The hook has to see the entry as it was before the replacement, with value 1 and not the new
    // 2.
    EXPECT_EQ(released[0], keys[1] * 1000 + 1);
    m.Delete(keys[0]);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[1], keys[0] * 1000 + 1);
    m.Clear();
    // Two releases came from the replacement and the deletion; Clear adds one for each of the two
    // entries left.
    EXPECT_EQ(released.size(), 4u);
    EXPECT_EQ(m.GetUsedCount(), 0);
    EXPECT_EQ(m.GetTableSize(), 8);
    EXPECT_EQ(m.Find(keys[2]), nullptr);
}

TEST(HashMap, DeleteInTheMiddleOfARunKeepsTheRunFindable)
{
    // Runs that overlap: three keys at home 6 wrap round to positions 7 and 0, two at home 7.
    struct Case {
        std::vector<int> homes;
        int victim;  // index into the inserted keys
    } cases[] = {
        {{2, 2, 2, 2}, 1},  // one run, delete second
        {{2, 2, 2, 2}, 0},  // delete the head
        {{2, 2, 2, 2}, 3},  // delete the tail
        {{6, 6, 6, 7, 7}, 1},  // run wrapping past the end of the table
        {{2, 3, 2, 3, 2}, 0},  // interleaved homes
    };
    for (const Case& c : cases) {
        CHashMap<int, int, 3> m;
        std::vector<int> keys;
        // For each home, the number from which to search for the next key, so equal homes in a
        // case still give different keys.
        int next[8] = {0};
        for (int home : c.homes) {
            int k = KeysWithHome(8, home, 1, next[home])[0];
            next[home] = k + 1;
            keys.push_back(k);
            m.Insert(k, k);
        }
        // The homes were worked out for 8 entries. At most five keys go in, which is the most such
        // a table takes before it grows, so the intended layout holds.
        ASSERT_EQ(m.GetTableSize(), 8);
        EXPECT_TRUE(m.Delete(keys[c.victim]));
        // A second deletion of the same key must report that nothing was there.
        EXPECT_FALSE(m.Delete(keys[c.victim]));
        EXPECT_EQ(m.Find(keys[c.victim]), nullptr);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (static_cast<int>(i) == c.victim) continue;
            ASSERT_NE(m.Find(keys[i]), nullptr) << "key " << i << " lost";
            EXPECT_EQ(*m.Find(keys[i]), keys[i]);
        }
        EXPECT_EQ(m.GetUsedCount(), static_cast<int>(keys.size()) - 1);
        ExpectConsistent(m);
    }
}

TEST(HashMap, ShrinkSizes)
{
    // Why 40 insertions end at 128: a 64-entry table has its grow point at 0.6 * 64 = 38, and the
    // fortieth insertion finds 39 in use.
    struct Case {
        int inserts;
        int keep;
        int before;
        int after;
    } cases[] = {
        {1, 1, 16, 16},  // the floor of a 16-entry map: rebuilt in place
        {40, 2, 128, 16},  // 2 keys need 3.3 entries
        {40, 20, 128, 64},  // 20 × 1.67 = 33 → 64
        {40, 40, 128, 128},  // 66 → 128: no smaller table fits
    };
    for (const Case& c : cases) {
        CHashMap<int, int, 4> m;
        for (int k = 0; k < c.inserts; ++k) m.Insert(k, -k);
        for (int k = c.keep; k < c.inserts; ++k) m.Delete(k);
        // Measured after the deletions, so this also shows that Delete leaves the table size
        // alone.
        ASSERT_EQ(m.GetTableSize(), c.before);
        m.Shrink();
        EXPECT_EQ(m.GetTableSize(), c.after) << c.keep;
        EXPECT_EQ(m.GetUsedCount(), c.keep);
        for (int k = 0; k < c.keep; ++k) ASSERT_NE(m.Find(k), nullptr);
        for (int k = 0; k < c.keep; ++k) EXPECT_EQ(*m.Find(k), -k);
        ExpectConsistent(m);
    }
}

TEST(HashMap, IntegerKeysThatShareTheir31BitHashStayApart)
{
    CHashMap<int, int, 3> m;
    // Adding 2^31 to a key adds 2^31 to its product with the odd hash factor, modulo 2^32, and
    // that top bit is dropped from the 31-bit hash. The sum is unsigned because signed overflow
    // would be undefined.
    const int a = 12345, b = static_cast<int>(12345u + 0x80000000u);
    ASSERT_EQ(CHashMapCalculateHash(a), CHashMapCalculateHash(b));
    m.Insert(a, 1);
    // An equal hash is not enough for a hit: the keys themselves have to be compared as well.
    EXPECT_EQ(m.Find(b), nullptr);
    m.Insert(b, 2);
    EXPECT_EQ(m.GetUsedCount(), 2);
    EXPECT_EQ(*m.Find(a), 1);
    EXPECT_EQ(*m.Find(b), 2);
}

TEST(HashMap, AKeyWhoseMaskedHashIsZeroIsHeld)
{
    // k = -1 / 0x9E3779B1 modulo 2^32 makes 1 + k × 0x9E3779B1 wrap to 0.
    uint32_t inv = 0x9E3779B1u;
    // Newton's iteration for an inverse modulo 2^32. An odd number is its own inverse in the
    // lowest 3 bits, and a step doubles the correct bits: 6, 12, 24, 48. Four steps already cover
    // 32 bits, so five are enough.
    for (int i = 0; i < 5; ++i) inv *= 2u - 0x9E3779B1u * inv;
    const int zeroKey = static_cast<int>(0u - inv);
    ASSERT_EQ(CHashMapKeyTraits<int>::Hash(zeroKey), 0u);
    CHashMap<int, int, 3> m;
    m.Insert(zeroKey, 7);
    m.Insert(0, 8);  // stored hash 1 too
    ASSERT_NE(m.Find(zeroKey), nullptr);
    EXPECT_EQ(*m.Find(zeroKey), 7);
    EXPECT_EQ(*m.Find(0), 8);
    EXPECT_TRUE(m.Delete(zeroKey));
    EXPECT_EQ(m.Find(zeroKey), nullptr);
    EXPECT_EQ(*m.Find(0), 8);
}

TEST(HashMap, StringKeysMatchByText)
{
    CHashMap<const char*, int, 3> m;
    std::string a = "alpha", b = "beta";
    m.Insert(a.c_str(), 1);
    m.Insert(b.c_str(), 2);
    std::string a2 = "alpha";  // another pointer, same text
    ASSERT_NE(m.Find(a2.c_str()), nullptr);
    EXPECT_EQ(*m.Find(a2.c_str()), 1);
    // Same text through another pointer, so this replaces the value 1 by 3 and the count stays at
    // 2.
    m.Insert(a2.c_str(), 3);
    EXPECT_EQ(m.GetUsedCount(), 2);
    EXPECT_EQ(*m.Find("alpha"), 3);
    EXPECT_EQ(m.Find("gamma"), nullptr);
}

namespace {
struct Colliding {
    int id;
};
}  // namespace
// Has to stand before the first map with this key type, because a specialization must be declared
// before its use would instantiate the general template. With 42 for each key, Equal alone tells
// entries apart.
template <>
struct CHashMapKeyTraits<Colliding> {
    static uint32_t Hash(Colliding) { return 42; }
    static bool Equal(Colliding a, Colliding b) { return a.id == b.id; }
};

TEST(HashMap, EqualHashesWithDifferentKeysAreDifferentEntries)
{
    // Twenty keys with one home make a single long run that lives through several growths from a
    // small table. Deleting the ten even ids then takes entries out of that run, and the odd ones
    // must stay reachable.
    CHashMap<Colliding, int, 2> m;
    for (int i = 0; i < 20; ++i) m.Insert(Colliding{i}, i);
    EXPECT_EQ(m.GetUsedCount(), 20);
    for (int i = 0; i < 20; i += 2) m.Delete(Colliding{i});
    for (int i = 0; i < 20; ++i) {
        if (i % 2) {
            ASSERT_NE(m.Find(Colliding{i}), nullptr) << i;
            EXPECT_EQ(*m.Find(Colliding{i}), i);
        } else {
            EXPECT_EQ(m.Find(Colliding{i}), nullptr) << i;
        }
    }
    ExpectConsistent(m);
}

TEST(HashMap, PointerKeys)
{
    CHashMap<VXObjectBase*, VXObjectBase*, 4> m;
    // Only the addresses serve as keys and the bytes are not read as objects. They are 64 apart,
    // as the spacing of the keys matters to the pointer hash.
    alignas(64) static char storage[64 * 100];
    for (int i = 0; i < 100; ++i) {
        auto* p = reinterpret_cast<VXObjectBase*>(storage + 64 * i);
        m.Insert(p, p);
    }
    EXPECT_EQ(m.GetUsedCount(), 100);
    for (int i = 0; i < 100; ++i) {
        auto* p = reinterpret_cast<VXObjectBase*>(storage + 64 * i);
        ASSERT_NE(m.Find(p), nullptr);
        EXPECT_EQ(*m.Find(p), p);
    }
    // Address 192 is 64 * 3, and the expected hash is 3 * 7 + 1 = 22.
    EXPECT_EQ(CHashMapKeyTraits<VXObjectBase*>::Hash(reinterpret_cast<VXObjectBase*>(uintptr_t{64 * 3})), 3u * 7u + 1u);
}

TEST(HashMap, RandomOperationsAgreeWithAReferenceMap)
{
    // Few distinct keys in small tables so runs, wrap-around, growth and shrinking all happen.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        CHashMap<int, int, 2> m;
        std::unordered_map<int, int> ref;
        // Grows from 8 keys in the first round, -4 to 3, to 198 in the last, so both crowded and
        // roomier tables are covered.
        const int keyRange = 8 + round * 10;
        for (int op = 0; op < 3000; ++op) {
            int k = static_cast<int>(rng() % keyRange) - keyRange / 2;
            // Out of seven draws, three insert, two delete, one looks up and one may shrink, so
            // the map tends to fill while deletions keep opening gaps.
            switch (rng() % 7) {
            case 0:
            case 1:
            case 2:
                m.Insert(k, op);
                ref[k] = op;
                break;
            case 3:
            case 4:
                EXPECT_EQ(m.Delete(k), ref.erase(k) == 1);
                break;
            case 5: {
                int* v = m.Find(k);
                auto it = ref.find(k);
                ASSERT_EQ(v != nullptr, it != ref.end());
                if (v) {
                    ASSERT_EQ(*v, it->second);
                }
                break;
            }
            default:
                if (op % 50 == 0) m.Shrink();
            }
            ASSERT_EQ(m.GetUsedCount(), static_cast<int>(ref.size()));
            // One above the grow point is legal, because the check comes before the new entry is
            // counted: 8 entries have grow point 4 and may hold 5.
            ASSERT_LE(m.GetUsedCount(), m.m_growAt + 1);
        }
        ExpectConsistent(m);
        // The counts already agree, so finding each reference key with its value shows that the
        // map holds nothing else.
        for (auto& [k, v] : ref) ASSERT_EQ(*m.Find(k), v);
    }
}

// Reserving takes one rebuild to a size that holds the count, keeps what the map held, and then
// lets that many entries in with no further growth; a reserve within the present room does nothing.
TEST(HashMap, ReserveSizesTheTableOnceForTheCount)
{
    struct Case {
        int held, reserve, tableAfter;
    };
    // Reserve holds to the grow point itself: 5 asks for 16 entries, though five single insertions
    // would still fit in 8. For 30000, 0.6 * 32768 = 19660 is too little and 0.6 * 65536 = 39321
    // is enough.
    const Case cases[] = {
        {0, 4, 8},  // fits the first table: no rebuild
        {3, 5, 16},  // one past the grow point of 8 entries
        {10, 1000, 2048},  // 1000 <= 0.6 * 2048, 1000 > 0.6 * 1024
        {100, 30000, 65536},
    };
    for (const Case& c : cases) {
        CHashMap<int, int, 3> m;
        for (int k = 0; k < c.held; ++k) m.Insert(k * 7, k);
        m.Reserve(c.reserve);
        EXPECT_EQ(m.GetTableSize(), c.tableAfter) << c.reserve;
        for (int k = 0; k < c.held; ++k) ASSERT_EQ(*m.Find(k * 7), k) << c.reserve;
        for (int k = c.held; k < c.reserve; ++k) m.Insert(k * 7, k);
        EXPECT_EQ(m.GetTableSize(), c.tableAfter) << "grew while filling to " << c.reserve;
        EXPECT_EQ(m.GetUsedCount(), std::max(c.held, c.reserve));
        ExpectConsistent(m);
        // Asking for less than the present room must not shrink the table.
        m.Reserve(c.reserve / 2);
        EXPECT_EQ(m.GetTableSize(), c.tableAfter);
    }
}
