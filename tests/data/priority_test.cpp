// labels: ds
#include "runner/data/priority.h"
#include "tests/data/ds_test_util.h"

namespace {

// Min and Max answer an index, which ValueAt and PriorityAt turn into an entry; an index holds
// only until the next removal, since removing can move another entry.
class Priority : public DsTest {};

// Needs a filled queue: Min answers -1 on an empty one, which is no index for ValueAt.
std::string MinValue(const CDS_Priority& q) { return TextOf(q.ValueAt(q.Min())); }
std::string MaxValue(const CDS_Priority& q) { return TextOf(q.ValueAt(q.Max())); }

TEST_F(Priority, TiesGoToTheLowestIndexAndMoveAfterRemoval)
{
    CDS_Priority q;
    q.Add(Str("a").get(), Real(5).get());
    q.Add(Str("b").get(), Real(1).get());
    q.Add(Str("c").get(), Real(1).get());
    EXPECT_EQ(MinValue(q), "b");
    Val removed;
    q.RemoveAt(q.Min(), &removed.v);
    EXPECT_EQ(TextOf(removed.get()), "b");
    EXPECT_EQ(TextOf(q.ValueAt(1)), "c") << "the last entry moved into the freed slot";
    EXPECT_EQ(MinValue(q), "c");

    // Deleting a at index 0 moves c there from index 2, ahead of b at index 1, so the tie at 3 now
    // goes to c.
    CDS_Priority g;
    g.Add(Str("a").get(), Real(1).get());
    g.Add(Str("b").get(), Real(3).get());
    g.Add(Str("c").get(), Real(3).get());
    EXPECT_EQ(MaxValue(g), "b");
    g.Delete(Str("a").get());
    EXPECT_EQ(TextOf(g.ValueAt(0)), "c");
    EXPECT_EQ(MaxValue(g), "c");
}

TEST_F(Priority, MixedKindPrioritiesCompareByValue)
{
    CDS_Priority q;
    q.Add(Str("text").get(), Str("3").get());
    q.Add(Str("real").get(), Real(3).get());
    q.Add(Str("low").get(), Real(2).get());
    EXPECT_EQ(MinValue(q), "low");
    // low is the last entry, so nothing moves: text keeps index 0 and wins the tie over real at
    // index 1.
    q.Delete(Str("low").get());
    EXPECT_EQ(MaxValue(q), "text") << "the string 3 ties with the real 3";
}

TEST_F(Priority, ChangeFindAndEmptyQueue)
{
    CDS_Priority q;
    EXPECT_EQ(q.Min(), -1);
    q.Add(Str("v").get(), Real(1).get());
    q.Add(Str("v").get(), Real(2).get());
    q.Change(Str("v").get(), Real(9).get());
    EXPECT_EQ(q.PriorityAt(0)->val, 9.0);
    EXPECT_EQ(q.PriorityAt(1)->val, 2.0) << "only the first occurrence changes";
    EXPECT_EQ(q.Find(Str("w").get()), -1);
    q.Clear();
    EXPECT_EQ(q.Size(), 0);
    EXPECT_EQ(q.Max(), -1);
}

TEST_F(Priority, AssignCopiesBothArrays)
{
    CDS_Priority src;
    for (int i = 0; i < 20; ++i) src.Add(Real(i).get(), Real(-i).get());
    CDS_Priority dest;
    dest.Add(Str("x").get(), Real(0).get());
    // The 20 entries replace x rather than follow it. Priorities run from 0 down to -19, so the
    // minimum is at index 19, and finding the value 19 there shows that values and priorities
    // still match.
    dest.Assign(&src);
    EXPECT_EQ(dest.Size(), 20);
    EXPECT_EQ(dest.ValueAt(dest.Min())->val, 19.0);
}

}  // namespace
