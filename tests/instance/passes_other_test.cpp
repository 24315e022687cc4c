// labels: passes instance
#include "tests/instance/passes_fixture.h"

namespace {

// Moves an instance about a room of 100 by 100 and checks which outside, boundary and view events
// HandleOther raises. The pass learns the room size and the views through g_pfnPassRoomInfo, which
// here hands out a copy of g_info, so a test edits g_info before it runs the pass. Run returns the
// events of a single pass, and consecutive runs show what an instance remembers between passes.
SPassRoomInfo g_info;
bool RoomInfo(SPassRoomInfo* out)
{
    *out = g_info;
    return true;
}

class OtherPass : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        g_info = SPassRoomInfo{};
        g_info.width = 100;
        g_info.height = 100;
        g_pfnPassRoomInfo = RoomInfo;
        MakeObject(0);
        Log(0, ev_other, 0, "outside");
        Log(0, ev_other, 1, "boundary");
        Log(0, ev_other, 40, "outview0");
        Log(0, ev_other, 50, "edgeview0");
        Lists();
        spr = Square();
    }
    void TearDown() override
    {
        g_pfnPassRoomInfo = nullptr;
        PassTest::TearDown();
    }
    std::string Run()
    {
        log.clear();
        HandleOther();
        return Joined();
    }
    void Move(CInstance* i, float x, float y)
    {
        i->SetPosition(x, y);
        // Marks the bounding box as stale, so that the pass tests the box at the new position and
        // not at the old one.
        i->i_flags |= INSTF_BBOX_DIRTY;
    }
    int spr = -1;
};

TEST_F(OtherPass, OutsideRoomOncePerExcursionBoundaryEveryStep)
{
    // The box covers x to x + 9. Outside needs all of it beyond the room, boundary only a part.
    CInstance* box = SpawnAt(0, 50, 50, spr);
    box->i_id = 1;
    struct Step {
        float x, y;
        const char* expect;
    } steps[] = {
        {50, 50, ""},
        {95, 50, "boundary:1"},  // right edge 104 beyond 100
        {150, 50, "outside:1 boundary:1"},
        {160, 50, "boundary:1"},  // still outside: no second outside event
        {50, 50, ""},
        {-20, 50, "outside:1 boundary:1"},  // out again after being back
    };
    for (const Step& s : steps) {
        Move(box, s.x, s.y);
        EXPECT_EQ(Run(), s.expect) << s.x << "," << s.y;
    }
}

TEST_F(OtherPass, InstanceWithoutShapeUsesItsPosition)
{
    CInstance* dot = SpawnAt(0, 100, 100);
    dot->i_id = 2;
    EXPECT_EQ(Run(), "");  // on the edge counts as inside
    // The edge at 100 still counts as inside, so half a unit more is enough. A point cannot
    // straddle the edge, so both events come together.
    Move(dot, 100.5f, 50);
    EXPECT_EQ(Run(), "outside:2 boundary:2");
}

TEST_F(OtherPass, ViewEventsForAnUnrotatedView)
{
    g_info.viewsEnabled = true;
    // The view spans 0 to 40. At 35 the box reaches 44 and straddles the edge; at 60 it is wholly
    // out, and unlike the room event this one repeats on each pass.
    g_info.views[0] = {true, 0, 0, 40, 40, 0, -1};
    CInstance* box = SpawnAt(0, 10, 10, spr);
    box->i_id = 3;
    struct Step {
        float x, y;
        const char* expect;
    } steps[] = {
        {10, 10, ""},
        {35, 10, "edgeview0:3"},
        {60, 10, "outview0:3"},
        {60, 10, "outview0:3"},
    };
    for (const Step& s : steps) {
        Move(box, s.x, s.y);
        EXPECT_EQ(Run(), s.expect) << s.x;
    }
}

TEST_F(OtherPass, RotatedViewTestsTheQuadEdges)
{
    g_info.viewsEnabled = true;
    // The diamond reaches about 28.3 from its centre, measured as |x - 70| + |y - 70|. The box at
    // 45 comes closest with its corner (54, 54), at 16 + 16 = 32, so it is out. At 55 its corners
    // lie at 30 and 12, one on each side. At 65 no corner is farther than 10.
    g_info.views[0] = {true, 50, 50, 40, 40, 45, -1};  // a diamond around (70, 70)
    CInstance* box = SpawnAt(0, 45, 45, spr);  // inside the bounds, wholly beyond one diamond edge
    box->i_id = 4;
    EXPECT_EQ(Run(), "outview0:4");
    Move(box, 55, 55);  // straddles that edge
    EXPECT_EQ(Run(), "edgeview0:4");
    Move(box, 65, 65);
    EXPECT_EQ(Run(), "");
}

TEST_F(OtherPass, HiddenViewsAndNoRoomRaiseNothing)
{
    g_info.viewsEnabled = true;
    g_info.views[0] = {false, 0, 0, 40, 40, 0, -1};
    SpawnAt(0, 60, 60, spr);
    EXPECT_EQ(Run(), "");
    g_pRunInstances = nullptr;
    // In a room this position would raise the outside event.
    Move(instances[0], 500, 500);
    EXPECT_EQ(Run(), "");
    // Put back before TearDown runs.
    g_pRunInstances = &room;
}

}  // namespace
