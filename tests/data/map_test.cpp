// labels: ds
#include <algorithm>
#include <string>
#include <vector>

#include "runner/data/map.h"
#include "tests/data/ds_test_util.h"

namespace {

class Map : public DsTest {};

std::vector<std::string> KeyTexts(const CDS_Map& m)
{
    std::vector<std::string> out;
    for (CDS_MapNode* n = m.FirstNode(); n; n = m.NextNode(n)) out.push_back(TextOf(&n->key));
    return out;
}

TEST_F(Map, AddKeepsTheFirstValue)
{
    CDS_Map m;
    EXPECT_TRUE(m.Add(Str("a").get(), Real(1).get()));
    EXPECT_TRUE(m.Add(Str("b").get(), Real(2).get()));
    EXPECT_FALSE(m.Add(Str("a").get(), Real(3).get()));
    EXPECT_EQ(m.Size(), 2);
    EXPECT_EQ(m.Find(Str("a").get())->value.val, 1.0);
}

TEST_F(Map, NumericKeysMeetAcrossKindsButOnlyWithTheSameHash)
{
    CDS_Map m;
    m.Add(I32(3).get(), Str("three").get());
    EXPECT_TRUE(m.Exists(Real(3).get()));
    EXPECT_TRUE(m.Exists(I64(3).get()));
    theprec = 0.1;
    EXPECT_FALSE(m.Exists(Real(3.000000001).get())) << "different hash, different key";
    m.Add(Real(1.0).get(), Real(0).get());
    EXPECT_TRUE(m.Add(Real(1.0 + 1e-9).get(), Real(0).get())) << "close reals are distinct keys";
    EXPECT_TRUE(m.Exists(Bool(true).get()));
}

TEST_F(Map, OneBucketIteratesInInsertionOrder)
{
    CDS_Map m(1);
    for (const char* k : {"x", "y", "z"}) m.Add(Str(k).get(), Real(0).get());
    EXPECT_EQ(KeyTexts(m), (std::vector<std::string>{"x", "y", "z"}));
    m.Delete(Str("y").get());
    m.Add(Str("y").get(), Real(0).get());
    EXPECT_EQ(KeyTexts(m), (std::vector<std::string>{"x", "z", "y"}));
    m.Set(Str("x").get(), Real(9).get());
    EXPECT_EQ(KeyTexts(m), (std::vector<std::string>{"x", "z", "y"}));
    EXPECT_EQ(TextOf(m.FindFirst()), "x");
    EXPECT_EQ(TextOf(m.FindLast()), "y");
    EXPECT_EQ(TextOf(m.FindNext(Str("x").get())), "z");
    EXPECT_EQ(TextOf(m.FindPrevious(Str("z").get())), "x");
    EXPECT_EQ(m.FindNext(Str("y").get()), nullptr);
    EXPECT_EQ(m.FindPrevious(Str("x").get()), nullptr);
    EXPECT_EQ(m.FindNext(Str("absent").get()), nullptr);
}

TEST_F(Map, IterationCrossesBuckets)
{
    CDS_Map m;
    for (int i = 0; i < 100; ++i) m.Add(Real(i).get(), Real(i).get());
    int seen = 0;
    for (CDS_MapNode* n = m.FirstNode(); n; n = m.NextNode(n)) ++seen;
    EXPECT_EQ(seen, 100);
    seen = 0;
    for (CDS_MapNode* n = m.LastNode(); n; n = m.PrevNode(n)) ++seen;
    EXPECT_EQ(seen, 100);
}

TEST_F(Map, SetTakesTheLatestKeyKindAndHandsBackThePrevious)
{
    CDS_Map m;
    m.Set(Real(3).get(), Str("old").get());
    Val previous;
    m.Set(I32(3).get(), Str("new").get(), &previous.v);
    EXPECT_EQ(TextOf(previous.get()), "old");
    EXPECT_EQ(m.Size(), 1);
    EXPECT_EQ(KIND_RValue(m.FindFirst()), (uint32_t)VALUE_INT32);
    Val fresh;
    m.Set(Str("k").get(), Real(5).get(), &fresh.v);
    EXPECT_EQ(fresh.v.val, 5.0) << "a new key hands back the value given";
}

TEST_F(Map, IllegalKeyKindIsReported)
{
    CDS_Map m;
    Val vec;
    vec.v.kind = VALUE_VEC3;
    EXPECT_THROW(m.Set(vec.get(), Real(1).get()), VXKVLException);
    g_fSuppressErrors = true;
    m.Set(vec.get(), Real(1).get());
    EXPECT_EQ(m.Size(), 1) << "stored all the same when the error layer returns";
}

TEST_F(Map, ReplaceKeepsTheStoredKey)
{
    CDS_Map m;
    m.Add(Real(3).get(), Real(1).get());
    EXPECT_TRUE(m.Replace(I32(3).get(), Real(2).get()));
    EXPECT_EQ(KIND_RValue(m.FindFirst()), (uint32_t)VALUE_REAL);
    EXPECT_EQ(m.Find(Real(3).get())->value.val, 2.0);
    EXPECT_FALSE(m.Replace(Real(4).get(), Real(5).get()));
    EXPECT_EQ(m.Size(), 2);
}

// "k97872" and "k15860000" share their CRC: deleting one must not remove the other.
TEST_F(Map, DeleteComparesKeysNotOnlyHashes)
{
    ASSERT_EQ(DS_MapHash(Str("k97872").get()), DS_MapHash(Str("k15860000").get()));
    CDS_Map m;
    m.Add(Str("k97872").get(), Real(1).get());
    m.Delete(Str("k15860000").get());
    EXPECT_EQ(m.Size(), 1);
    EXPECT_TRUE(m.Exists(Str("k97872").get()));
    m.Add(Str("k15860000").get(), Real(2).get());
    m.Delete(Str("k15860000").get());
    EXPECT_EQ(m.Find(Str("k97872").get())->value.val, 1.0);
    EXPECT_FALSE(m.Exists(Str("k15860000").get()));
}

// Far more keys than buckets: lookups go through the hash index while the iteration order stays
// the buckets' (ascending, oldest first), through deletions made while iterating and re-adds, and
// two keys of one hash stay apart.
TEST_F(Map, LongChainsKeepTheirOrderAndFindEveryKey)
{
    constexpr uint32_t kBuckets = 4;
    CDS_Map m(kBuckets);
    std::vector<std::string> added;
    auto add = [&](const std::string& k) {
        ASSERT_TRUE(m.Add(Str(k.c_str()).get(), Str(k.c_str()).get())) << k;
        added.push_back(k);
    };
    add("k15860000");
    for (int i = 0; i < 200; ++i) add("key" + std::to_string(i));
    add("k97872");  // same hash as the first key, added long after it
    auto expected = [&] {
        std::vector<std::string> order;
        for (uint32_t b = 0; b < kBuckets; ++b)
            for (const std::string& k : added)
                if ((DS_MapHash(Str(k.c_str()).get()) & (kBuckets - 1)) == b) order.push_back(k);
        return order;
    };
    auto everyKeyFindsItself = [&] {
        for (const std::string& k : added) {
            CDS_MapNode* n = m.Find(Str(k.c_str()).get());
            ASSERT_NE(n, nullptr) << k;
            EXPECT_EQ(TextOf(&n->value), k);
        }
    };
    EXPECT_EQ(KeyTexts(m), expected());
    everyKeyFindsItself();

    // Delete every third key while walking, and the older key of the shared hash.
    int at = 0;
    for (CDS_MapNode* n = m.FirstNode(); n;) {
        CDS_MapNode* next = m.NextNode(n);
        const std::string k = TextOf(&n->key);
        if (at++ % 3 == 0 || k == "k15860000") {
            m.Delete(Str(k.c_str()).get());
            added.erase(std::find(added.begin(), added.end(), k));
        }
        n = next;
    }
    EXPECT_FALSE(m.Exists(Str("k15860000").get()));
    EXPECT_TRUE(m.Exists(Str("k97872").get()));
    EXPECT_EQ(m.Size(), static_cast<int>(added.size()));
    EXPECT_EQ(KeyTexts(m), expected());
    everyKeyFindsItself();

    add("k15860000");
    for (int i = 0;; ++i) {  // a key the walk deleted comes back at the end of its bucket
        const std::string k = "key" + std::to_string(i);
        if (std::find(added.begin(), added.end(), k) != added.end()) continue;
        add(k);
        break;
    }
    m.Set(Str("key1").get(), Str("key1").get());  // present or not, its place follows the rule
    if (std::find(added.begin(), added.end(), "key1") == added.end()) added.push_back("key1");
    EXPECT_EQ(KeyTexts(m), expected());
    everyKeyFindsItself();

    CDS_Map copy(kBuckets);
    copy.Assign(&m);
    EXPECT_EQ(KeyTexts(copy), expected());
    m.Clear();
    EXPECT_EQ(m.Find(Str("key1").get()), nullptr);
    m.Add(Str("again").get(), Real(1).get());
    EXPECT_EQ(KeyTexts(m), std::vector<std::string>{"again"});
}

// Next and previous start from the first key in iteration order that compares equal to the one
// given: a string that reads as a number or a truth value meets the number before it, any other
// string only its own text, however many keys the map holds and whichever share its hash.
TEST_F(Map, NextAndPreviousStartFromTheFirstEqualKey)
{
    CDS_Map one(1);
    one.Add(Real(3).get(), Real(0).get());
    one.Add(Bool(true).get(), Real(0).get());
    for (const char* k : {"a", "3", "true", "b", " 3"}) one.Add(Str(k).get(), Real(0).get());
    struct Case {
        const char* key;
        const char* next;  // the key after it, "" for a number, "-" for none
        const char* previous;
    } cases[] = {
        // The real 3 comes first, then the truth value (a real 1); " 3" reads as the number too.
        {"3", "", "-"},      {" 3", "", "-"},      {"true", "a", ""}, {"a", "3", ""},
        {"b", " 3", "true"}, {"absent", "-", "-"}, {"", "-", "-"},
    };
    auto text = [](const RValue* k) { return !k ? std::string("-") : std::string(TextOf(k)); };
    for (const Case& c : cases) {
        EXPECT_EQ(text(one.FindNext(Str(c.key).get())), c.next) << c.key;
        EXPECT_EQ(text(one.FindPrevious(Str(c.key).get())), c.previous) << c.key;
    }

    // Past the size at which the map keeps its hash index, with two keys of one hash: following
    // next from the first key visits every key in iteration order, and previous walks it back.
    CDS_Map many(4);
    many.Add(Str("k15860000").get(), Real(0).get());
    for (int i = 0; i < 200; ++i) many.Add(Str(("key" + std::to_string(i)).c_str()).get(), Real(0).get());
    many.Add(Str("k97872").get(), Real(0).get());
    std::vector<std::string> walked;
    for (const RValue* k = many.FindFirst(); k; k = many.FindNext(Str(TextOf(k).c_str()).get()))
        walked.push_back(TextOf(k));
    EXPECT_EQ(walked, KeyTexts(many));
    std::vector<std::string> back;
    for (const RValue* k = many.FindLast(); k; k = many.FindPrevious(Str(TextOf(k).c_str()).get()))
        back.push_back(TextOf(k));
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, KeyTexts(many));
}

TEST_F(Map, UndefinedKeyIsItsOwnKey)
{
    CDS_Map m;
    m.Add(Undef().get(), Real(1).get());
    m.Add(Real(0).get(), Real(2).get());
    EXPECT_EQ(m.Size(), 2);
    m.Delete(Real(0).get());
    EXPECT_TRUE(m.Exists(Undef().get()));
}

TEST_F(Map, CountsBelowOneGetAStore)
{
    for (int buckets : {0, -5}) {
        CDS_Map m(buckets);
        EXPECT_GE(m.BucketCount(), 1);
        m.Add(Str("a").get(), Real(1).get());
        m.Add(Str("b").get(), Real(2).get());
        EXPECT_EQ(KeyTexts(m), (std::vector<std::string>{"a", "b"}));
    }
}

TEST_F(Map, AssignCopiesInOrderUnderItsOwnBuckets)
{
    CDS_Map src;
    for (int i = 0; i < 20; ++i) src.Add(Real(i).get(), Str("v").get());
    CDS_Map dest(1);
    dest.Add(Str("gone").get(), Real(0).get());
    dest.Assign(&src);
    EXPECT_EQ(dest.Size(), 20);
    EXPECT_FALSE(dest.Exists(Str("gone").get()));
    std::vector<double> order;
    for (CDS_MapNode* n = dest.FirstNode(); n; n = dest.NextNode(n)) order.push_back(n->key.val);
    std::vector<double> srcOrder;
    for (CDS_MapNode* n = src.FirstNode(); n; n = src.NextNode(n)) srcOrder.push_back(n->key.val);
    EXPECT_EQ(order, srcOrder);
}

TEST_F(Map, NestedFlagsAreNotWritten)
{
    CDS_Map m;
    RValue tagged = MakeReal(0);
    tagged.kind = DS_FLAG_MAP;
    m.Add(Str("child").get(), &tagged);
    char* text = m.WriteToString();
    CDS_Map back;
    ASSERT_TRUE(back.ReadFromString(text));
    VXFree(text);
    EXPECT_EQ(back.Find(Str("child").get())->value.kind, (uint32_t)VALUE_REAL);
}

}  // namespace
