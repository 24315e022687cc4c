// labels: motion
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {

// Checks paths on their own first, then the global path table. MakePath sets kind and closed
// before adding the points, and the caller deletes the result; the tests then compare the control
// points with the computed points, length, position and speed derived from them. The table tests
// run between Path_Init and Path_Quit, so each starts with a fresh table. They fill it either from
// a small file image built by hand or through Path_Add, Path_Duplicate and Path_Assign.
CPath* MakePath(int kind, bool closed, std::initializer_list<SPathPoint> pts)
{
    CPath* p = new CPath();
    p->SetKind(kind);
    p->SetClosed(closed);
    for (const SPathPoint& q : pts) p->AddPoint(q.x, q.y, q.speed);
    return p;
}

TEST(Path, NewPathHasNoPointsAndAnswersTheOrigin)
{
    for (int kind : {0, 1}) {
        CPath p;
        p.SetKind(kind);
        float x, y, s;
        p.GetPosition(0.5f, &x, &y, &s);
        EXPECT_EQ(p.GetComputedCount(), 0);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        EXPECT_EQ(s, 100.0f);
    }
}

TEST(Path, ClosedStraightSquareHasFiveComputedPointsAndTheClosingLeg)
{
    CPath* p = MakePath(0, true, {{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}});
    // Four corners plus the start repeated at index 4 give five points, and four legs of 10 make
    // 40.
    ASSERT_EQ(p->GetComputedCount(), 5);
    EXPECT_EQ(p->GetComputed(4).x, 0.0f);
    EXPECT_EQ(p->GetComputed(4).y, 0.0f);
    EXPECT_FLOAT_EQ(p->GetPathLength(), 40.0f);
    delete p;
}

struct PosCase {
    float t, x, y, speed;
};

TEST(Path, PositionInterpolatesOnDistanceAndClampsT)
{
    CPath* p = MakePath(0, false, {{0, 0, 100}, {10, 0, 50}, {10, 30, 200}});  // length 40
    const PosCase cases[] = {
        {0.0f, 0, 0, 100},     {-1.0f, 0, 0, 100},  {0.125f, 5, 0, 75},  {0.25f, 10, 0, 50},
        {0.625f, 10, 15, 125}, {1.0f, 10, 30, 200}, {1.5f, 10, 30, 200},
    };
    // At t = 0.625 the distance is 25 of 40. The first leg takes 10, so the point is 15 into the
    // second leg of 30, and the speed is halfway from 50 to 200, which is 125. A t outside 0 to 1
    // answers the nearer end.
    for (const PosCase& c : cases) {
        float x, y, s;
        p->GetPosition(c.t, &x, &y, &s);
        EXPECT_FLOAT_EQ(x, c.x) << c.t;
        EXPECT_FLOAT_EQ(y, c.y) << c.t;
        EXPECT_FLOAT_EQ(s, c.speed) << c.t;
    }
    delete p;
}

TEST(Path, SmoothSubdivisionCounts)
{
    // One control point: two computed points, length 0. Two: the straight leg.
    CPath* one = MakePath(1, false, {{5, 5, 100}});
    EXPECT_EQ(one->GetComputedCount(), 2);
    EXPECT_EQ(one->GetPathLength(), 0.0f);
    CPath* two = MakePath(1, false, {{0, 0, 100}, {30, 40, 100}});
    EXPECT_FLOAT_EQ(two->GetPathLength(), 50.0f);
    // Legs of at most 4 pixels: one computed point per piece whatever the precision.
    CPath* tiny = MakePath(1, false, {{0, 0, 100}, {2, 0, 100}, {4, 0, 100}, {6, 0, 100}});
    tiny->SetPrecision(8);
    // Four open control points make two pieces, one for each inner point, and the path's two end
    // points come on top.
    EXPECT_EQ(tiny->GetComputedCount(), 2 + 2);
    // Long legs: each piece adds at most 2^precision - 1 points.
    CPath* big = MakePath(1, false, {{0, 0, 100}, {1000, 0, 100}, {1000, 1000, 100}});
    big->SetPrecision(3);
    // One inner point makes one piece, and at precision 3 it adds 2^3 - 1 = 7 points.
    EXPECT_EQ(big->GetComputedCount(), 2 + 7);
    // Precision 0: open keeps its end points, closed keeps nothing.
    big->SetPrecision(0);
    EXPECT_EQ(big->GetComputedCount(), 2);
    big->SetClosed(true);
    EXPECT_EQ(big->GetComputedCount(), 0);
    EXPECT_EQ(big->GetPathLength(), 0.0f);
    delete one;
    delete two;
    delete tiny;
    delete big;
}

TEST(Path, SettersClampAndPointEditsRespectTheirRanges)
{
    CPath p;
    p.SetPrecision(12);
    EXPECT_EQ(p.GetPrecision(), 8);
    p.SetPrecision(-3);
    EXPECT_EQ(p.GetPrecision(), 0);
    for (int k : {5, -1}) {
        // An unknown kind turns into 0; 5 is not clamped down to 1.
        p.SetKind(k);
        EXPECT_EQ(p.GetKind(), 0);
    }
    p.AddPoint(1, 1, 100);
    p.InsertPoint(1, 2, 2, 100);  // count: appends
    p.InsertPoint(3, 9, 9, 100);  // count + 1: nothing
    p.InsertPoint(0, 0, 0, 100);
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetPoint(0).x, 0.0f);
    EXPECT_EQ(p.GetPoint(2).x, 2.0f);
    EXPECT_EQ(p.GetPoint(3).speed, 1.0f);  // out of range: the fixed way point
    p.DeletePoint(3);
    p.DeletePoint(0);
    EXPECT_EQ(p.GetCount(), 2);
    // The x values 1, 2 become 1, 2, 1, 2, so the append must stop at the count it started with
    // instead of chasing the end it extends.
    p.Append(&p);
    EXPECT_EQ(p.GetCount(), 4);
    EXPECT_EQ(p.GetPoint(3).x, 2.0f);
}

TEST(Path, TransformsWorkAboutTheBoxCentre)
{
    // The box runs from (0, 0) to (10, 20), and its centre (5, 10) stays put through every
    // transform. Point 0 goes to (10, 0), (10, 20), (15, 30) and then (-5, -10).
    CPath* p = MakePath(0, false, {{0, 0, 100}, {10, 20, 50}});
    p->Mirror();
    EXPECT_FLOAT_EQ(p->GetPoint(0).x, 10.0f);
    p->Flip();
    EXPECT_FLOAT_EQ(p->GetPoint(0).y, 20.0f);
    p->Scale(2, 2);
    EXPECT_FLOAT_EQ(p->GetPoint(0).x, 15.0f);
    EXPECT_FLOAT_EQ(p->GetPoint(1).y, -10.0f);
    p->Rotate(180);
    EXPECT_NEAR(p->GetPoint(0).x, -5.0f, 1e-4);
    EXPECT_NEAR(p->GetPoint(0).y, -10.0f, 1e-4);
    EXPECT_EQ(p->GetPoint(1).speed, 50.0f);
    p->Reverse();
    EXPECT_EQ(p->GetPoint(0).speed, 50.0f);
    delete p;
}

class PathTableTest : public ::testing::Test {
protected:
    void SetUp() override { Path_Init(); }
    void TearDown() override { Path_Quit(); }
};

// A PATH chunk inside a small file: slot 0 named "pth_a" with two points, slot 1 empty.
std::vector<uint8_t> MakeFile(uint32_t* chunkAt)
{
    std::vector<uint8_t> f(256, 0);
    auto put = [&](size_t at, const void* v, size_t n) { std::memcpy(f.data() + at, v, n); };
    uint32_t nameLen = 5;
    put(12, &nameLen, 4);
    put(16, "pth_a", 6);
    uint32_t rec = 32;
    // The name offset 16 leads to the characters, whose length sits in the 4 bytes before them.
    // Then come kind 1, 0 for open and, last, the count of the points that follow this 20 byte
    // header.
    uint32_t hdr[] = {16, 1, 0, 4, 2};
    put(rec, hdr, sizeof hdr);
    float pts[] = {0, 0, 100, 30, 40, 100};
    put(rec + 20, pts, sizeof pts);
    *chunkAt = 128;
    // The slot count comes first, then one record offset for each slot; offset 0 marks an empty
    // slot.
    uint32_t chunk[] = {2, rec, 0};
    put(128, chunk, sizeof chunk);
    return f;
}

TEST_F(PathTableTest, LoadReadsSlotsAndNames)
{
    uint32_t at;
    std::vector<uint8_t> f = MakeFile(&at);
    ASSERT_TRUE(Path_Load(f.data() + at, 12, f.data()));
    EXPECT_EQ(Path_Number(), 2);
    // Path_Number counts slots, while CountPaths counts only the filled ones.
    EXPECT_EQ(CountPaths(), 1);
    ASSERT_TRUE(Path_Exists(0));
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_STREQ(Path_Name(0), "pth_a");
    EXPECT_STREQ(Path_Name(1), "<undefined>");
    EXPECT_EQ(Path_Data(0)->GetKind(), 1);
    EXPECT_FALSE(Path_Data(0)->GetClosed());
    EXPECT_FLOAT_EQ(Path_Data(0)->GetPathLength(), 50.0f);
    EXPECT_EQ(Path_Find("pth_a"), 0);
    EXPECT_EQ(Path_Find("PTH_A"), -1);
}

TEST_F(PathTableTest, AddDuplicateDeleteAndAssign)
{
    int a = Path_Add();
    EXPECT_STREQ(Path_Name(a), "__newpath0");
    Path_Data(a)->AddPoint(1, 2, 100);
    int d = Path_Duplicate(a);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(Path_Data(d)->GetCount(), 1);
    EXPECT_EQ(Path_Duplicate(7), -1);
    EXPECT_TRUE(Path_Delete(a));
    EXPECT_FALSE(Path_Delete(a));
    EXPECT_EQ(Path_Find("__newpath0"), -1);  // an emptied slot is never found
    EXPECT_EQ(Path_Add(), 2);  // and never reused
    // Assigning into the emptied slot makes a path there, named so lookups stay sound.
    EXPECT_TRUE(Path_Assign(a, d));
    EXPECT_EQ(Path_Data(a)->GetCount(), 1);
    EXPECT_EQ(Path_Find(Path_Name(a)), a);
    // Slot 9 does not exist, so there is nothing to copy and the call fails.
    EXPECT_FALSE(Path_Assign(a, 9));
}

TEST_F(PathTableTest, AssignToItselfIsAnErrorAndChangesNothing)
{
    int a = Path_Add();
    Path_Data(a)->AddPoint(1, 2, 100);
    bool saved = g_fSuppressErrors;
    // Assigning a path to itself reports an error. The switch is global, so its old value is put
    // back for the tests that follow.
    g_fSuppressErrors = true;
    EXPECT_FALSE(Path_Assign(a, a));
    g_fSuppressErrors = saved;
    EXPECT_EQ(Path_Data(a)->GetCount(), 1);
}

}  // namespace
