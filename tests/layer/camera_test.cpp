// labels: cameras
// Cameras on their own: the built matrices against values worked by hand, the visible area the
// renderer is given, the projection's y sign on each target, and the follow rule with borders,
// speeds and the room's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/window_views.h"
#include "tests/gfx/gl_fake.h"

namespace {

// For view matrix entries. The projection checks use tighter bounds of their own, since a term
// such as 1 / 32000 would pass within this one even if it were zero.
constexpr float kEps = 1e-3f;

// The room and the followed instance as the camera hooks report them; a test changes the fields to
// move the target or resize the room.
struct FollowWorld {
    float x = 0, y = 0;
    bool live = true;
    int roomW = 1000, roomH = 1000;
    int scriptsRun = 0;
};
// The hook lambdas capture nothing, so they reach the running test's world through this pointer.
FollowWorld* s_world = nullptr;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_GraphicsInitialised = true;
        s_world = &world;
        g_CameraHooks = {};
        // Answers whole coordinates, so a target at 150.7 is followed as 150, and false once the
        // target is no longer live.
        g_CameraHooks.targetPoint = [](int, float* x, float* y) {
            if (!s_world->live) return false;
            *x = std::floor(s_world->x);
            *y = std::floor(s_world->y);
            return true;
        };
        g_CameraHooks.roomSize = [](int* w, int* h) {
            *w = s_world->roomW;
            *h = s_world->roomH;
            return true;
        };
        g_CameraHooks.runScript = [](const RValue*, CInstance*) {
            ++s_world->scriptsRun;
            return true;
        };
        g_RenderTargetActive = 1;
    }
    void TearDown() override
    {
        // The hooks read the fixture's world, which is gone after the test, so they must not stay
        // installed.
        g_CameraHooks = {};
        g_RenderTargetActive = 1;
        g_GraphicsInitialised = false;
    }
    FollowWorld world;
};

// Matrices are stored row after row: row 3 is entries 12 to 15 and holds the translation.
void ExpectRow(const vxMatrix& m, int row, float a, float b, float c, float d)
{
    EXPECT_NEAR(m.m[4 * row], a, kEps) << "row " << row;
    EXPECT_NEAR(m.m[4 * row + 1], b, kEps) << "row " << row;
    EXPECT_NEAR(m.m[4 * row + 2], c, kEps) << "row " << row;
    EXPECT_NEAR(m.m[4 * row + 3], d, kEps) << "row " << row;
}

TEST_F(CameraTest, ANewCameraOfNoSizeKeepsTheIdentityProjection)
{
    CCamera c;
    EXPECT_TRUE(c.IsOrthoProj());
    // The scale 2 / width has no value at width 0, so the projection is left as the identity, and
    // the view still counts as built.
    c.BuildView();
    vxMatrix id;
    id.SetIdentity();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c.GetProjMat().m[k], id.m[k]) << k;
    EXPECT_TRUE(c.Is2D());
    EXPECT_FALSE(c.IsViewDirty());
}

TEST_F(CameraTest, TwoDimensionalBuildAtAnAngle)
{
    CCamera c;
    // The position is the top left corner, so a view centred on 100, 50 starts half its size
    // before that.
    c.SetViewX(100 - 160);
    c.SetViewY(50 - 120);
    c.SetViewWidth(320);
    c.SetViewHeight(240);
    c.SetViewAngle(90);
    c.SetViewDirty();
    c.BuildView();
    const vxMatrix& v = c.GetViewMat();
    ExpectRow(v, 0, 0, -1, 0, 0);
    ExpectRow(v, 1, 1, 0, 0, 0);
    ExpectRow(v, 2, 0, 0, 1, 0);
    // The centre 100, 50 goes through the turn in the rows above: x is -(100 * 0 + 50 * 1) = -50
    // and y is -(100 * -1 + 50 * 0) = 100.
    ExpectRow(v, 3, -50, 100, 16000, 1);
    const vxMatrix& p = c.GetProjMat();
    EXPECT_NEAR(p.m[0], 2.0f / 320, 1e-7);
    EXPECT_NEAR(p.m[5], 2.0f / 240, 1e-7);
    EXPECT_NEAR(p.m[10], 1.0f / 32000, 1e-9);
    EXPECT_EQ(p.m[15], 1.0f);
    EXPECT_FALSE(c.IsViewDirty());
    // The inverse view-projection takes clip space back to the room: its centre is the view's.
    const float* m = c.GetInvViewProjMat().m;
    EXPECT_NEAR(m[12], 100, 0.01);
    EXPECT_NEAR(m[13], 50, 0.01);
}

TEST_F(CameraTest, TheVisibleAreaIsTheViewTurnedTheOtherWay)
{
    // The area's angle is the negative of the camera's, taken into 0 to 360: 30 gives 330 and -30
    // gives 30. Position and size stay those of the unturned view.
    const struct {
        float angle, areaAngle;
    } cases[] = {{0, 0}, {90, 270}, {30, 330}, {-30, 30}};
    for (const auto& k : cases) {
        CCamera c;
        c.SetViewX(10);
        c.SetViewY(20);
        c.SetViewWidth(320);
        c.SetViewHeight(240);
        c.SetViewAngle(k.angle);
        c.SetViewDirty();
        // Nothing has built the view yet, so applying has to do the pending rebuild first.
        c.ApplyMatrices();
        float a = std::fmod(g_ViewAreaA + 360.0f, 360.0f);
        EXPECT_NEAR(std::fmod(k.areaAngle + 360.0f, 360.0f), a, 0.05) << k.angle;
        EXPECT_NEAR(g_ViewAreaW, 320, 0.05) << k.angle;
        EXPECT_NEAR(g_ViewAreaH, 240, 0.05) << k.angle;
        EXPECT_NEAR(g_ViewAreaX, 10, 0.05) << k.angle;
        EXPECT_NEAR(g_ViewAreaY, 20, 0.05) << k.angle;
    }
}

TEST_F(CameraTest, PerspectiveCamerasSeeTheWholeRoom)
{
    CCamera c;
    vxMatrix p;
    vxMatrix::PerspectiveLH(&p, 1, -0.75f, 1, 32000);
    c.SetProjMat(p);
    EXPECT_FALSE(c.Is2D());
    world.roomW = 800;
    world.roomH = 600;
    // No flat rectangle describes what such a camera sees, so the area is the room's size from the
    // hook, starting at 0.
    c.ApplyMatrices();
    EXPECT_EQ(g_ViewAreaW, 800);
    EXPECT_EQ(g_ViewAreaH, 600);
    EXPECT_EQ(g_ViewAreaX, 0);
}

TEST_F(CameraTest, ATiltedViewMatrixIsNotTwoDimensional)
{
    CCamera c;
    vxMatrix m;
    m.SetIdentity();
    // Entry 2 lets x feed into depth, which tilts the view. Setting it back to 0 below shows that
    // the answer is worked out anew for each matrix.
    m.m[2] = 0.5f;
    c.SetViewMat(m);
    EXPECT_FALSE(c.Is2D());
    m.m[2] = 0;
    c.SetViewMat(m);
    EXPECT_TRUE(c.Is2D());
}

// The renderer's y sign: room y grows down the window, and the surfaces are drawn the other
// way up, as the ready-made orthographic projection of the frame code does it.
TEST_F(CameraTest, TheHandedProjectionFollowsTheRenderTargetSign)
{
    for (int sign : {1, -1}) {
        g_RenderTargetActive = sign;
        CCamera c;
        c.SetViewWidth(320);
        c.SetViewHeight(240);
        c.SetViewDirty();
        c.ApplyMatrices();
        // Read before the frame code writes its own projection into the same slot.
        float handed = m_CurrentMatrix[eMatrix_Projection].m[5];
        GR_3D_Projection_Ortho(0, 0, 320, 240, 0);
        float frame = m_CurrentMatrix[eMatrix_Projection].m[5];
        EXPECT_NEAR(handed, frame, 1e-7) << "sign " << sign;
        // Only the matrix handed to the renderer changes sign: for sign 1 its y scale is -2 / 240
        // while the camera keeps 2 / 240.
        EXPECT_GT(c.GetProjMat().m[5], 0) << "the stored projection stays as built";
        EXPECT_NEAR(m_CurrentMatrix[eMatrix_Projection].m[0], c.GetProjMat().m[0], 1e-7);
    }
}

TEST_F(CameraTest, FollowingKeepsTheTargetInsideTheBorder)
{
    // A speed of -1 goes all the way at once; otherwise the speed caps the step, so 10 away moves
    // 4 and 3 away moves 3. Near the right edge the border asks for 999 + 10 - 100 = 909, but the
    // room allows 1000 - 100 = 900. In a room of 200 with a view of 300 the same limit gives -100
    // and wins over the limit of 0 on the left.
    const struct {
        const char* what;
        float viewX, width, border, speed, targetX;
        int roomW;
        float expectX;
    } cases[] = {
        {"left the view on the right, border 0", 0, 100, 0, -1, 150.7f, 1000, 50},
        {"left the view on the left, border 0", 200, 100, 0, -1, 120, 1000, 120},
        {"inside: stays", 100, 100, 10, -1, 150, 1000, 100},
        {"border of half the view: centred", 0, 100, 50, -1, 300, 1000, 250},
        {"near the right edge", 800, 100, 10, -1, 999, 1000, 900},
        {"room narrower than the view", 0, 300, 10, -1, 150, 200, -100},
        {"never left of the room", 50, 100, 20, -1, 5, 1000, 0},
        {"speed 4, 10 away", 0, 100, 0, 4, 110, 1000, 4},
        {"speed 4, 3 away", 0, 100, 0, 4, 103, 1000, 3},
    };
    for (const auto& k : cases) {
        CCamera c;
        c.SetViewX(k.viewX);
        c.SetViewWidth(k.width);
        c.SetViewHeight(100);
        c.SetViewBorderX(k.border);
        c.SetViewSpeedX(k.speed);
        // Following is on for y too, but the target at y 50 lies inside the view's height of 100,
        // so only x moves.
        c.SetViewSpeedY(-1);
        c.SetTargetInstance(100001);
        world.x = k.targetX;
        world.y = 50;
        world.roomW = k.roomW;
        c.CameraUpdate();
        EXPECT_FLOAT_EQ(c.GetViewX(), k.expectX) << k.what;
        // The matrices are rebuilt around the new place at once.
        EXPECT_NEAR(c.GetInvViewMat().m[12], k.expectX + k.width / 2, 0.01) << k.what;
    }
}

TEST_F(CameraTest, AnUpdateScriptTakesOverTheFollowing)
{
    CCamera c;
    c.SetViewWidth(100);
    c.SetViewHeight(100);
    c.SetTargetInstance(100001);
    c.SetViewSpeedX(-1);
    c.SetViewSpeedY(-1);
    world.x = 500;
    RValue script = MakeReal(3);
    c.SetUpdateScript(&script);
    c.CameraUpdate();
    EXPECT_EQ(world.scriptsRun, 1);
    EXPECT_EQ(c.GetViewX(), 0) << "a camera with an update script does not follow";
    // A script value of -1 stands for no script, so following starts again and the count stays at
    // 1. The target at 500 then pulls the right edge of the 100 wide view along, to x 400.
    script = MakeReal(-1);
    c.SetUpdateScript(&script);
    c.CameraUpdate();
    EXPECT_EQ(world.scriptsRun, 1);
    EXPECT_EQ(c.GetViewX(), 400);
    world.live = false;
    // The target moves as well, so a camera that ignored the hook's false answer would be seen to
    // leave 400.
    world.x = 900;
    c.CameraUpdate();
    EXPECT_EQ(c.GetViewX(), 400) << "no live target: the camera stays";
}

TEST_F(CameraTest, TheGuiProjectionTakesItsSignFromTheFrameCode)
{
    for (int sign : {1, -1}) {
        g_RenderTargetActive = sign;
        vxMatrix gui;
        GUI_Projection(640, 480, g_RenderTargetActive, &gui);
        GR_3D_Projection_Ortho(0, 0, 640, 480, 0);
        EXPECT_NEAR(gui.m[5], m_CurrentMatrix[eMatrix_Projection].m[5], 1e-7) << sign;
        // Checked by value as well as against the frame code, so the two cannot agree on a wrong
        // matrix: sign 1 gives -2 / 480 and sign -1 gives 2 / 480, while the x scale keeps its
        // sign.
        EXPECT_NEAR(gui.m[5], -2.0f / 480 * float(sign), 1e-7) << "never the identity of a zero height";
        EXPECT_NEAR(gui.m[0], 2.0f / 640, 1e-7);
    }
}

}  // namespace
