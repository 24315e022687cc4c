// labels: ds
#include <algorithm>
#include <vector>

#include "runner/data/list.h"
#include "tests/data/ds_test_util.h"

namespace {

// Drives CDS_List through its own methods, covering growth, gaps, range checks, search, sorting,
// shuffling and copying. Values are passed as pointers into temporaries that end with the
// statement, so every later read depends on what the list itself kept. Shuffling draws from the
// global function pointer g_DsRandom, which one test swaps for a counting function and then puts
// back.
class List : public DsTest {};

// Reads val without looking at the kind, so use it only on lists that hold nothing but reals.
std::vector<double> Reals(const CDS_List& l)
{
    std::vector<double> out;
    for (int i = 0; i < l.Size(); ++i) out.push_back(l.GetValue(i)->val);
    return out;
}

TEST_F(List, AppendingGrowsBySixteenThenByAnEighth)
{
    CDS_List l;
    std::vector<int> capacities;
    for (int i = 0; i < 210; ++i) {
        int before = l.Capacity();
        l.Add(Real(i).get());
        if (l.Capacity() != before) capacities.push_back(l.Capacity());
    }
    // Each step adds the larger of 16 and an eighth of the capacity, rounded down: 128 + 16 = 144,
    // then 144 + 18 = 162, 162 + 20 = 182, 182 + 22 = 204 and 204 + 25 = 229.
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204, 229}));
}

TEST_F(List, SetBeyondTheCountKeepsWhatTheSlotsHeld)
{
    CDS_List fresh;
    fresh.Set(5, Str("x").get());
    ASSERT_EQ(fresh.Size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KIND_RValue(fresh.GetValue(i)), (uint32_t)VALUE_REAL);
        EXPECT_EQ(fresh.GetValue(i)->val, 0.0);
    }
    EXPECT_EQ(TextOf(fresh.GetValue(5)), "x");

    CDS_List cleared;
    for (int i = 0; i < 3; ++i) cleared.Add(Real(i + 1).get());
    cleared.Clear();
    // Raising the count from 0 to 3 brings slots 0 and 1 back into range without resetting them,
    // so they show the undefined left after Clear, not the real 0 of a fresh slot.
    cleared.Set(2, Str("x").get());
    ASSERT_EQ(cleared.Size(), 3);
    EXPECT_EQ(KIND_RValue(cleared.GetValue(0)), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(KIND_RValue(cleared.GetValue(1)), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(List, InsertReplaceDeleteRespectTheRange)
{
    CDS_List l;
    l.Add(Real(1).get());
    l.Add(Real(2).get());
    // An index equal to the count appends. The next two calls, at 4 with three entries and at -1,
    // are ignored.
    l.Insert(2, Real(3).get());
    l.Insert(4, Real(9).get());
    l.Insert(-1, Real(9).get());
    l.Insert(0, Real(0).get());
    EXPECT_EQ(Reals(l), (std::vector<double>{0, 1, 2, 3}));
    l.Replace(1, Real(10).get());
    // Unlike Insert, Replace ignores an index equal to the count, here 4.
    l.Replace(4, Real(9).get());
    l.Delete(0);
    l.Delete(7);
    EXPECT_EQ(Reals(l), (std::vector<double>{10, 2, 3}));
    EXPECT_EQ(l.Slot(3)->kind, (uint32_t)VALUE_REAL) << "the vacated slot holds the real 0";
}

TEST_F(List, FindUsesTheTolerantComparison)
{
    CDS_List l;
    l.Add(Str("a").get());
    l.Add(I32(1).get());
    l.Add(Real(1).get());
    // The int32 1 at index 1 comes before the real 1 at index 2, and the first match wins.
    EXPECT_EQ(l.Find(Real(1).get()), 1);
    EXPECT_EQ(l.Find(Str("1").get()), 1);
    EXPECT_EQ(l.Find(Real(1.000000001).get()), 1);
    EXPECT_EQ(l.Find(Str("b").get()), -1);
}

TEST_F(List, SortsEitherWayAndSurvivesMixedKinds)
{
    CDS_List l;
    for (double d : {1.0, 3.0, 2.0}) l.Add(Real(d).get());
    l.Sort(false);
    EXPECT_EQ(Reals(l), (std::vector<double>{3, 2, 1}));
    l.Sort(true);
    EXPECT_EQ(Reals(l), (std::vector<double>{1, 2, 3}));

    // The comparison is no total order across kinds: the sort must still keep every entry.
    CDS_List mixed;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0) mixed.Add(Str(i % 2 ? "q" : "7").get());
        else if (i % 3 == 1) mixed.Add(I32(200 - i).get());
        else mixed.Add(Undef().get());
    }
    mixed.Sort(true);
    EXPECT_EQ(mixed.Size(), 200);
    int strings = 0;
    for (int i = 0; i < mixed.Size(); ++i) strings += KIND_RValue(mixed.GetValue(i)) == VALUE_STRING;
    // Multiples of 3 from 0 to 198 make 67 strings.
    EXPECT_EQ(strings, 67);
}

TEST_F(List, SortThatRaisesLeavesTheEntriesIntact)
{
    CDS_List l;
    l.Add(Real(2).get());
    // Comparing an unset value raises an error, which must leave the list in its old order.
    Val unset(MakeUnset());
    l.Add(unset.get());
    l.Add(Real(1).get());
    EXPECT_THROW(l.Sort(true), VXKVLException);
    EXPECT_EQ(l.Size(), 3);
    EXPECT_EQ(l.GetValue(0)->val, 2.0);
    EXPECT_EQ(KIND_RValue(l.GetValue(1)), (uint32_t)VALUE_UNSET);
}

int g_draws = 0;
// Gives a repeatable result in the range 0 to n - 1 and counts the calls.
int CountingRandom(int n)
{
    ++g_draws;
    return (g_draws * 7) % n;
}

TEST_F(List, ShuffleDrawsTwiceForEachOfEightNSwaps)
{
    int (*saved)(int) = g_DsRandom;
    g_DsRandom = CountingRandom;
    CDS_List l;
    for (int i = 0; i < 10; ++i) l.Add(Real(i).get());
    g_draws = 0;
    l.Shuffle();
    g_DsRandom = saved;
    // Ten entries make 8 * 10 = 80 swaps, with two draws each.
    EXPECT_EQ(g_draws, 160);
    std::vector<double> sorted = Reals(l);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(List, AssignCopiesEverySlot)
{
    CDS_List src;
    for (int i = 0; i < 5; ++i) src.Add(Str("s").get());
    src.Delete(4);
    CDS_List dest;
    dest.Add(Real(1).get());
    dest.Assign(&src);
    EXPECT_EQ(dest.Size(), 4);
    // The copy takes over the source's capacity as well, not just room for its four entries.
    EXPECT_EQ(dest.Capacity(), src.Capacity());
    EXPECT_EQ(TextOf(dest.GetValue(3)), "s");
}

}  // namespace
