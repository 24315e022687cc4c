// labels: motion
#include <cmath>

#include "instance_fixture.h"
#include "runner/core/gc.h"
#include "runner/draw/nine_slice.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {

// Checks how an instance moves and how its bounding box follows: velocity kept as speed and
// direction and as components, friction and gravity applied by Adapt_Speed, boxes from
// Compute_BoundingBox, and path following by Adapt_Path. SetUp gives each test a fresh instance
// and an initialised path table. A test sets the state through the setters, runs one of these
// steps, and reads the instance's fields or its path record. Assign_Path must come before
// Adapt_Path, which otherwise has nothing to follow.
class MotionTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        ASSERT_TRUE(PatchParents());
        inst = Spawn(0);
        Path_Init();
    }
    void TearDown() override
    {
        Path_Quit();
        Sprite_Init();
        InstanceTest::TearDown();
    }
    // A sprite with box 0..31 x 0..31 and origin (16, 16).
    int Sprite32(int maskKind = TEST_MASK_RECT)
    {
        CSprite* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 32;
        s->m_xorigin = s->m_yorigin = 16;
        // The edges are inclusive. With the origin at 16, an instance at 100 covers 100 - 16 = 84
        // through 100 + 31 - 16 = 115.
        s->m_bbox = {0, 0, 31, 31};
        SetCollisionKind(s, maskKind);
        return AddTestSprite(s);
    }
    CInstance* inst = nullptr;
};

TEST_F(MotionTest, BothFormsOfVelocityStayInStepAndSnap)
{
    inst->SetHspeed(3);
    inst->SetVspeed(-4);
    EXPECT_FLOAT_EQ(inst->i_speed, 5.0f);
    EXPECT_NEAR(inst->i_direction, 53.1301f, 1e-3);
    inst->SetSpeed(2);
    inst->SetDirection(90);
    EXPECT_EQ(inst->i_hspeed, 0.0f);  // cos 90 in single precision, snapped
    EXPECT_EQ(inst->i_vspeed, -2.0f);
    inst->SetDirection(-90);
    EXPECT_EQ(inst->i_direction, 270.0f);
    EXPECT_EQ(inst->i_vspeed, 2.0f);
    // The push adds (-2, 0) to the current (0, 2), giving (-2, 2), which points left and down at
    // 225 degrees.
    inst->AddTo_Speed(180, 2);
    EXPECT_EQ(inst->i_hspeed, -2.0f);
    EXPECT_EQ(inst->i_direction, 225.0f);
}

struct FrictionCase {
    float speed, friction, expect;
};

TEST_F(MotionTest, FrictionSlowsButNeverReverses)
{
    // Friction takes from the size of the speed, whatever its sign, so -3 becomes -2.5. Where it
    // exceeds the speed, as with 0.3 against 0.5, the result is 0 and not -0.2.
    const FrictionCase cases[] = {{0.3f, 0.5f, 0.0f}, {3.0f, 0.5f, 2.5f}, {-3.0f, 0.5f, -2.5f}, {-0.3f, 0.5f, 0.0f}};
    for (const FrictionCase& c : cases) {
        // At direction 0 the horizontal speed equals the signed speed, so one expected value
        // serves both checks.
        inst->SetDirection(0);
        inst->SetSpeed(c.speed);
        inst->SetFriction(c.friction);
        inst->Adapt_Speed();
        EXPECT_FLOAT_EQ(inst->i_speed, c.expect) << c.speed;
        EXPECT_FLOAT_EQ(inst->i_hspeed, c.expect) << c.speed;
    }
}

TEST_F(MotionTest, GravityAddsAlongItsDirection)
{
    inst->SetGravity(0.5f);
    inst->i_gravitydir = 270;
    // Each step adds 0.5 downward, so two give exactly 1. The exact comparisons also need the tiny
    // horizontal remainder of cos 270 to be snapped away.
    inst->Adapt_Speed();
    inst->Adapt_Speed();
    EXPECT_EQ(inst->i_vspeed, 1.0f);
    EXPECT_EQ(inst->i_direction, 270.0f);
}

struct BoxCase {
    float x, y, xscale, yscale, angle;
    SInstanceBBox box;
};

TEST_F(MotionTest, BoundingBoxTable)
{
    inst->SetSpriteIndex(Sprite32());
    // The far edge is scaled as 32, one past the box, and 1 is taken off after rounding. At scale
    // 2 the right edge is 100 + 16 * 2 - 1 = 131. At 101.5 the left edge 85.5 rounds to 86, and
    // the right is 117.5, rounded to 118, less 1. At 45 degrees a corner reaches 22.63, so the box
    // runs from 77 to 123 - 1 = 122.
    const BoxCase cases[] = {
        {100, 100, 1, 1, 0, {84, 84, 115, 115}},
        {100, 100, -1, 1, 0, {84, 84, 115, 115}},  // mirrored: swapped, same box
        {100, 100, 2, 0.5f, 0, {68, 92, 131, 107}},
        {100.5f, 100, 1, 1, 0, {84, 84, 115, 115}},  // 84.5 rounds to even
        {101.5f, 100, 1, 1, 0, {86, 84, 117, 115}},
        {100, 100, 1, 1, 90, {84, 84, 115, 115}},
        {100, 100, 1, 1, 45, {77, 77, 122, 122}},
    };
    // One instance serves the whole table, so each row sets position, scales and angle. Each row
    // also differs from the one before it, which is why the box must be out of date at the ASSERT.
    for (const BoxCase& c : cases) {
        inst->SetPosition(c.x, c.y);
        inst->SetImageScaleX(c.xscale);
        inst->SetImageScaleY(c.yscale);
        inst->SetImageAngle(c.angle);
        ASSERT_TRUE(inst->i_flags & INSTF_BBOX_DIRTY);
        inst->Compute_BoundingBox(true);
        EXPECT_FALSE(inst->i_flags & INSTF_BBOX_DIRTY);
        EXPECT_EQ(inst->i_bbox.left, c.box.left) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(inst->i_bbox.top, c.box.top) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(inst->i_bbox.right, c.box.right) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(inst->i_bbox.bottom, c.box.bottom) << c.x << " " << c.xscale << " " << c.angle;
    }
}

TEST_F(MotionTest, BoxWithoutSpriteIsThePointTruncatedAndPreciseFollowsTheMask)
{
    inst->SetPosition(-3.7f, 8.9f);
    inst->Compute_BoundingBox(true);
    // Truncation goes toward zero, so -3.7 gives -3 where flooring would give -4.
    EXPECT_EQ(inst->i_bbox.left, -3);
    EXPECT_EQ(inst->i_bbox.bottom, 8);
    inst->SetSpriteIndex(Sprite32(TEST_MASK_PRECISE));
    inst->Compute_BoundingBox(true);
    EXPECT_TRUE(inst->i_flags & INSTF_PRECISE);
    // The mask sprite takes the place of the drawn sprite for collisions, so its rectangular mask
    // clears the precise flag.
    inst->Set_MaskIndex(Sprite32());
    inst->Compute_BoundingBox(true);
    EXPECT_FALSE(inst->i_flags & INSTF_PRECISE);
}

TEST_F(MotionTest, NineSliceBoxUsesTheScaledBox)
{
    int s = Sprite32();
    // Without the collector the sprite owns its nine-slice object and frees it.
    const bool collecting = g_fGarbageCollection;
    g_fGarbageCollection = false;
    auto* nine = new CNineSliceData();
    nine->m_enabled = true;
    nine->m_left = nine->m_top = nine->m_right = nine->m_bottom = 8;
    Sprite_Data(s)->Set_NineSliceData(nine);
    inst->SetSpriteIndex(s);
    inst->SetPosition(100, 100);
    inst->SetImageScaleX(2);
    inst->Compute_BoundingBox(true);
    // The expected edges come from the sprite's own scaled box at the same factors, 2 across and 1
    // down, to which the instance's position is added.
    SSpriteRect r = Sprite_Data(s)->GetScaledBoundingBox(2, 1);
    EXPECT_EQ(inst->i_bbox.left, 100 + r.left);
    EXPECT_EQ(inst->i_bbox.right, 100 + r.right);
    EXPECT_EQ(inst->i_bbox.top, 100 + r.top);
    // Detached while collection is still off, so that the sprite frees the object itself; the
    // setting is restored only afterwards.
    Sprite_Data(s)->Set_NineSliceData(nullptr);
    g_fGarbageCollection = collecting;
}

// A straight path from (0, 0) to (100, 0), length 100.
int Line100()
{
    int p = Path_Add();
    // Left open, since a closed path would also run back from the last point to the first and be
    // longer than 100.
    Path_Data(p)->SetClosed(false);
    Path_Data(p)->AddPoint(0, 0, 100);
    Path_Data(p)->AddPoint(100, 0, 100);
    return p;
}

TEST_F(MotionTest, PathStartedBackwardsStopsAtTheStart)
{
    int p = Line100();
    // A negative speed starts at the far end: position 1, where x is 100. Each step then moves 4 /
    // 100 = 0.04 back.
    inst->Assign_Path(p, -4, 1, 0, false, 0);
    EXPECT_EQ(inst->i_pathstate->pathPosition, 1.0f);
    EXPECT_EQ(inst->i_x, 100.0f);
    int steps = 0;
    bool ended = false;
    // The bound of 100 steps turns a path that never ends into a failed check instead of a hang.
    while (!ended && steps < 100) {
        ended = inst->Adapt_Path();
        ++steps;
    }
    EXPECT_GE(steps, 25);  // 25 steps of 0.04, give or take the rounding of their sum
    EXPECT_LE(steps, 26);
    EXPECT_EQ(inst->i_pathstate->pathIndex, -1);
    EXPECT_EQ(inst->i_pathstate->pathPosition, 0.0f);
    EXPECT_EQ(inst->i_speed, 0.0f);
    EXPECT_FLOAT_EQ(inst->i_x, 0.0f);
}

// One end action and the state expected once the path has run out.
struct EndCase {
    int action;
    int index;  // path index after the end; -1 stopped
    float position;  // path position after the end
    float pathSpeed;
    float x;  // where the instance stands
    float xstart;
};

TEST_F(MotionTest, EndActionTable)
{
    int p = Line100();
    // Action 0 stops, 1 jumps back to the start, 2 goes on from where the instance stands, so the
    // path's start moves to 100, and 3 turns round with the speed negated. The unknown 9 acts like
    // 0.
    const EndCase cases[] = {
        {0, -1, 1.0f, 50, 100, 0}, {1, p, 0.0f, 50, 0, 0},    {2, p, 0.0f, 50, 100, 100},
        {3, p, 1.0f, -50, 100, 0}, {9, -1, 1.0f, 50, 100, 0},
    };
    for (const EndCase& c : cases) {
        inst->SetPosition(0, 0);
        inst->Assign_Path(p, 50, 1, 0, false, c.action);
        // Speed 50 on a length of 100 reaches 0.5 in the first step and 1 in the second, so only
        // the second call reports the end.
        EXPECT_FALSE(inst->Adapt_Path()) << c.action;
        EXPECT_TRUE(inst->Adapt_Path()) << c.action;
        SInstancePathState* ps = inst->i_pathstate;
        EXPECT_EQ(ps->pathIndex, c.index) << c.action;
        EXPECT_FLOAT_EQ(ps->pathPosition, c.position) << c.action;
        EXPECT_FLOAT_EQ(ps->pathSpeed, c.pathSpeed) << c.action;
        EXPECT_FLOAT_EQ(inst->i_x, c.x) << c.action;
        EXPECT_FLOAT_EQ(ps->pathXStart, c.xstart) << c.action;
    }
}

TEST_F(MotionTest, RelativePathIsScaledAndTurnedAboutItsStart)
{
    int p = Line100();
    inst->SetPosition(10, 10);
    inst->Assign_Path(p, 10, 2, 90, true, 0);
    inst->Adapt_Path();  // position 10 / (1 * 2) / 100 = 0.05
    EXPECT_FLOAT_EQ(inst->i_pathstate->pathPosition, 0.05f);
    // Position 0.05 is 5 units along the line. Scaled by 2 that is 10, and turned 90 degrees it
    // points up, so from (10, 10) the instance comes to (10, 0).
    EXPECT_NEAR(inst->i_x, 10.0f, 1e-4);
    EXPECT_NEAR(inst->i_y, 0.0f, 1e-4);  // 90 degrees: up the screen
    EXPECT_NEAR(inst->i_direction, 90.0f, 1e-3);
}

TEST_F(MotionTest, PathRefusedForMissingEmptyOrNegativeScale)
{
    int empty = Path_Add();
    inst->Assign_Path(empty, 1, 1, 0, true, 0);
    // A refused path still leaves a record behind, with index -1; the checks here read through it.
    EXPECT_EQ(inst->i_pathstate->pathIndex, -1);
    inst->Assign_Path(Line100(), 1, -1, 0, true, 0);
    EXPECT_EQ(inst->i_pathstate->pathIndex, -1);
    inst->Assign_Path(42, 1, 1, 0, true, 0);
    EXPECT_EQ(inst->i_pathstate->pathIndex, -1);
    EXPECT_FALSE(inst->Adapt_Path());
    // The clamp to 1 applies even with no path assigned.
    inst->SetPathPosition(1.5f);
    EXPECT_EQ(inst->i_pathstate->pathPosition, 1.0f);
}

}  // namespace
