// labels: cameras
// Window, port and room coordinates through the view records: two views side by side and
// overlapping, views that draw into surfaces, views off, letterbox bars, and views through
// cameras both ways.
#include <gtest/gtest.h>

#include "runner/layer/camera_manager.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "tests/gfx/gl_fake.h"

namespace {

SWindowDisplay s_display;
bool s_roomRuns = true;

class WindowViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_CameraHooks = {};
        g_CameraHooks.roomSize = [](int* w, int* h) {
            *w = 1000;
            *h = 500;
            return s_roomRuns;
        };
        s_roomRuns = true;
        s_display = {640, 480, 640, 480, 640, 480, false, true};
        g_pfnWindowDisplay = [](SWindowDisplay* d) { *d = s_display; };
        g_ViewsThroughCameras = false;
        g_DisplayScaleX = g_DisplayScaleY = 1;
        GR_View_Undefine_All();
        g_CM.Clean();
    }
    void TearDown() override
    {
        g_pfnWindowDisplay = nullptr;
        g_CameraHooks = {};
        g_ViewsThroughCameras = false;
        g_DisplayScaleX = g_DisplayScaleY = 1;
        GR_View_Undefine_All();
        g_CM.Clean();
    }
};

TEST_F(WindowViewsTest, OneViewScalesItsPortOntoItsArea)
{
    GR_Window_View_Define(0, 0, 0, 640, 480, 100, 100, 320, 240, 0, -1, -1);
    int rx = -1, ry = -1;
    GR_Window_View_Convert(0, 640, 480, &rx, &ry);
    EXPECT_EQ(rx, 420);
    EXPECT_EQ(ry, 340);
    int wx = 0, wy = 0;
    GR_Window_View_Convert_World(0, 420, 340, &wx, &wy);
    EXPECT_EQ(wx, 640);
    EXPECT_EQ(wy, 480);
    // Undefined views, indices out of range and empty ports leave the outputs alone.
    rx = ry = 7;
    GR_Window_View_Convert(3, 10, 10, &rx, &ry);
    GR_Window_View_Convert(40, 10, 10, &rx, &ry);
    EXPECT_EQ(rx, 7);
    GR_Window_View_Convert_World(3, 12, 13, &wx, &wy);
    EXPECT_EQ(wx, 12);
    EXPECT_EQ(wy, 13);
}

TEST_F(WindowViewsTest, TwoViewsSideBySideAndOverlapping)
{
    // View 0 shows the room's left half in the left port, view 1 a zoomed area in the right.
    const SRoomViewIn views[8] = {
        {true, 0, 0, 320, 480, 0, 0, 320, 480, 0, -1, -1},
        {true, 500, 100, 160, 240, 320, 0, 320, 480, 0, -1, -1},
    };
    Window_DefineRoomViews(views, 640, 480);
    EXPECT_EQ(_views_count, 2);
    EXPECT_FLOAT_EQ(g_DisplayScaleX, 1);
    const struct {
        int wx, wy;
        int view;
        int rx, ry;
    } cases[] = {
        {10, 10, 0, 10, 10},     {318, 479, 0, 318, 479}, {320, 0, 1, 500, 100},
        {480, 240, 1, 580, 220}, {638, 478, 1, 659, 339},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(GR_Window_Views_Get_ID(k.wx, k.wy), k.view) << k.wx << "," << k.wy;
        int rx = 0, ry = 0;
        GR_Window_Views_Convert(k.wx, k.wy, &rx, &ry);
        EXPECT_EQ(rx, k.rx) << k.wx << "," << k.wy;
        EXPECT_EQ(ry, k.ry) << k.wx << "," << k.wy;
    }
    // Overlapping: a point inside both goes through the view drawn last.
    GR_Window_View_Define(1, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, -1);
    EXPECT_EQ(GR_Window_Views_Get_ID(100, 100), 1);
}

TEST_F(WindowViewsTest, SurfaceViewsNeverTakeTheMouse)
{
    GR_Window_View_Define(0, 0, 0, 640, 480, 0, 0, 320, 240, 0, -1, -1);
    GR_Window_View_Define(1, 0, 0, 640, 480, 300, 300, 640, 480, 0, 5, -1);
    EXPECT_EQ(GR_Window_Views_Get_ID(100, 100), 0);
    GR_Window_View_UnDefine(0);
    EXPECT_EQ(GR_Window_Views_Get_ID(100, 100), -1);
    // As if views were off: the window is scaled onto the room.
    int rx = 0, ry = 0;
    GR_Window_Views_Convert(320, 240, &rx, &ry);
    EXPECT_EQ(rx, 500);
    EXPECT_EQ(ry, 250);
    s_roomRuns = false;
    GR_Window_Views_Convert(320, 240, &rx, &ry);
    EXPECT_EQ(rx, 320) << "no room: the window point itself";
    EXPECT_EQ(GR_Window_Views_Get_ID(100, 100), -1);
}

TEST_F(WindowViewsTest, LetterboxBarsOfAKeptAspectRatio)
{
    const struct {
        int appW, appH, devW, devH;
        int ox, oy, left, top, right, bottom;
    } cases[] = {
        {640, 360, 1280, 1024, 0, 152, 0, 152, 1280, 872},
        {640, 480, 1280, 480, 320, 0, 320, 0, 960, 480},
        {640, 480, 640, 480, 0, 0, 0, 0, 640, 480},
    };
    for (const auto& k : cases) {
        s_display = {k.devW, k.devH, k.devW, k.devH, k.appW, k.appH, true, true};
        int ox, oy, l, t, r, b;
        Window_LetterboxOffsets(&ox, &oy);
        Get_FullScreenOffset(&l, &t, &r, &b);
        EXPECT_EQ(ox, k.ox);
        EXPECT_EQ(oy, k.oy);
        EXPECT_EQ(l, k.left);
        EXPECT_EQ(t, k.top);
        EXPECT_EQ(r, k.right);
        EXPECT_EQ(b, k.bottom);
    }
    s_display.keepAspect = false;
    int ox, oy;
    Window_LetterboxOffsets(&ox, &oy);
    EXPECT_EQ(oy, 0);
}

TEST_F(WindowViewsTest, ThePortUnionSetsTheDisplayScale)
{
    const SRoomViewIn views[8] = {
        {true, 0, 0, 100, 100, 0, 0, 160, 120, 0, -1, -1},
        {false, 0, 0, 100, 100, 0, 0, 5000, 5000, 0, -1, -1},
        {true, 0, 0, 100, 100, 160, 120, 160, 120, 0, -1, -1},
    };
    Window_DefineRoomViews(views, 640, 480);
    EXPECT_FLOAT_EQ(g_DisplayScaleX, 2);
    EXPECT_FLOAT_EQ(g_DisplayScaleY, 2);
    EXPECT_FALSE(_views[1].defined);
    const SRoomViewIn none[8] = {};
    Window_DefineRoomViews(none, 640, 480);
    EXPECT_FLOAT_EQ(g_DisplayScaleX, 2) << "no visible port keeps the scale";
    EXPECT_EQ(_views_count, 0);
}

TEST_F(WindowViewsTest, ThroughACameraThereAndBack)
{
    g_ViewsThroughCameras = true;
    CCamera* c = g_CM.CreateCamera();
    c->SetViewX(200);
    c->SetViewY(100);
    c->SetViewWidth(320);
    c->SetViewHeight(240);
    c->SetViewAngle(30);
    c->SetViewDirty();
    GR_Window_View_Define(0, 0, 0, 640, 480, 0, 0, 0, 0, 0, -1, c->GetID());
    // The centre of the port is the camera's centre, at any angle.
    int rx = 0, ry = 0;
    GR_Window_View_Convert(0, 320, 240, &rx, &ry);
    EXPECT_EQ(rx, 360);
    EXPECT_EQ(ry, 220);
    const int points[][2] = {{250, 150}, {400, 300}, {330, 210}};
    for (const auto& p : points) {
        _views[0].viewW = 320;
        _views[0].viewH = 240;
        int wx = 0, wy = 0, bx = 0, by = 0;
        GR_Window_View_Convert_World(0, p[0], p[1], &wx, &wy);
        GR_Window_View_Convert(0, wx, wy, &bx, &by);
        EXPECT_NEAR(bx, p[0], 2) << p[0] << "," << p[1];
        EXPECT_NEAR(by, p[1], 2) << p[0] << "," << p[1];
    }
    // Without its camera a view converts to the port only.
    GR_Window_View_Define(1, 100, 100, 200, 200, 0, 0, 10, 10, 0, -1, 55);
    GR_Window_View_Convert(1, 150, 130, &rx, &ry);
    EXPECT_EQ(rx, 50);
    EXPECT_EQ(ry, 30);
}

TEST_F(WindowViewsTest, AWindowWithNoAreaPointsAtThePortOrigin)
{
    // Zero-sized and minimised windows, bars wider than the window, and ports that set no scale:
    // every conversion lands on the view's origin (the port's origin) and no view is under the
    // point, never a number made of a division by zero.
    const struct {
        const char* name;
        SWindowDisplay display;
        float scale;
    } cases[] = {
        {"zero-sized", {0, 0, 0, 0, 640, 480, false, true}, 1},
        {"no height", {640, 0, 640, 0, 640, 480, false, true}, 1},
        {"minimised with bars", {0, 0, 640, 480, 320, 480, true, true}, 1},
        {"no scale", {640, 480, 640, 480, 640, 480, false, true}, 0},
    };
    for (const auto& c : cases) {
        for (bool cameras : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cameras ? ", through a camera" : ""));
            s_display = c.display;
            g_DisplayScaleX = g_DisplayScaleY = c.scale;
            g_ViewsThroughCameras = cameras;
            g_CM.Clean();
            CCamera* cam = g_CM.CreateCamera();
            cam->SetViewX(200);
            cam->SetViewY(100);
            cam->SetViewWidth(320);
            cam->SetViewHeight(240);
            cam->SetViewDirty();
            GR_View_Undefine_All();
            GR_Window_View_Define(0, 0, 0, 640, 480, 200, 100, 320, 240, 0, -1, cam->GetID());
            int rx = -1, ry = -1;
            GR_Window_View_Convert(0, 300, 200, &rx, &ry);
            EXPECT_EQ(rx, 200);
            EXPECT_EQ(ry, 100);
            EXPECT_EQ(GR_Window_Views_Get_ID(300, 200), cameras ? -1 : 0);
            rx = ry = -1;
            GR_Window_Views_Convert(300, 200, &rx, &ry);
            EXPECT_EQ(rx, 200);
            EXPECT_EQ(ry, 100);
            // Without views the room fills the window: its origin.
            GR_View_Undefine_All();
            rx = ry = -1;
            GR_Window_Views_Convert(300, 200, &rx, &ry);
            if (c.display.clientH == 0) {
                EXPECT_EQ(ry, 0);
            }
            if (c.display.clientW == 0) {
                EXPECT_EQ(rx, 0);
            }
        }
    }
}

}  // namespace
