// labels: input cameras
// links: vx_run
// The virtual-key built-ins over the key table, and the per-view mouse getters over the view
// records with two views.
#include "runner/builtins/virtual_key_builtins.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/functions/graphic_functions.h"
#include "tests/builtins/builtin_call.h"

namespace {

class VirtualKeyBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) {
            InitVirtualKeyFunctions();
            InitWindowFunctions();
        }
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        IO_Init();
    }
    void TearDown() override
    {
        IO_Quit();
        BuiltinCall::TearDown();
    }
};

TEST_F(VirtualKeyBuiltins, AddShowHideDelete)
{
    g_pVirtualKeys[0].flags = kVirtualKeyInUse;
    g_pVirtualKeys[1].flags = kVirtualKeyInUse;
    // The first free record is index 2: its handle is 3.
    ASSERT_EQ(Num("virtual_key_add", {10, 20, 30, 40, 65}), 3);
    const SVirtualKeyDef& k = g_pVirtualKeys[2];
    EXPECT_EQ(k.flags, kVirtualKeyInUse);
    EXPECT_EQ(k.right, 40);
    EXPECT_EQ(k.bottom, 60);
    EXPECT_EQ(k.key, 65);
    EXPECT_EQ(k.button, 0);
    Num("virtual_key_show", {3});
    EXPECT_EQ(k.flags, kVirtualKeyInUse | kVirtualKeyShown);
    Num("virtual_key_hide", {3});
    EXPECT_EQ(k.flags, kVirtualKeyInUse);
    Num("virtual_key_delete", {3});
    EXPECT_EQ(k.flags, 0);
    // A code outside the key arrays makes a key that presses nothing.
    ASSERT_EQ(Num("virtual_key_add", {0, 0, 8, 8, 300}), 3);
    EXPECT_EQ(k.key, 0);
    EXPECT_EQ(k.button, 0);
}

TEST_F(VirtualKeyBuiltins, HandlesOutsideTheTableAreRefused)
{
    for (int handle : {0, -1, kVirtualKeyCapacity + 1})
        for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"})
            EXPECT_NE(ErrorOf(name, {handle}).find("Illegal virtual key handle"), std::string::npos)
                << name << " " << handle;
    EXPECT_EQ(ErrorOf("virtual_key_show", {kVirtualKeyCapacity}), "");
}

TEST_F(VirtualKeyBuiltins, AFullTableAddsNothing)
{
    for (int i = 0; i < kVirtualKeyCapacity; ++i) g_pVirtualKeys[i].flags = kVirtualKeyInUse;
    EXPECT_EQ(Num("virtual_key_add", {0, 0, 8, 8, 65}), -1);
}

class ViewMouse : public VirtualKeyBuiltins {
protected:
    void SetUp() override
    {
        VirtualKeyBuiltins::SetUp();
        g_CameraHooks = {};
        g_CameraHooks.roomSize = [](int* w, int* h) {
            *w = 2000;
            *h = 1000;
            return true;
        };
        g_pfnWindowDisplay = [](SWindowDisplay* d) { *d = {640, 240, 640, 240, 640, 240, false, true}; };
        // What the runner's wiring gives the input layer: the pointer through the views.
        g_pfnWindowToRoom = [](float wx, float wy, float* rx, float* ry) {
            int x = 0, y = 0;
            GR_Window_Views_Convert(int(wx), int(wy), &x, &y);
            *rx = float(x);
            *ry = float(y);
        };
        g_ViewsThroughCameras = false;
        // View 0 shows the room's corner 1:1 on the left; view 1 a half-size area on the right.
        const SRoomViewIn views[8] = {
            {true, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1, -1},
            {true, 1000, 500, 160, 120, 320, 0, 320, 240, 0, -1, -1},
        };
        Window_DefineRoomViews(views, 640, 240);
    }
    void TearDown() override
    {
        GR_View_Undefine_All();
        g_pfnWindowToRoom = nullptr;
        g_pfnWindowDisplay = nullptr;
        g_CameraHooks = {};
        g_DisplayScaleX = g_DisplayScaleY = 1;
        VirtualKeyBuiltins::TearDown();
    }
};

TEST_F(ViewMouse, ThePointerThroughOneViewOrTheViewUnderIt)
{
    struct Case {
        int wx, wy;
        double view0x, view0y, view1x, view1y, underX, underY;
    } cases[] = {
        // Over the left port: view 1 sees it left of its port, scaled by a half.
        {100, 60, 100, 60, 1000 - 110, 530, 100, 60},
        // Over the right port.
        {400, 60, 400, 60, 1040, 530, 1040, 530},
        {638, 238, 638, 238, 1159, 619, 1159, 619},
        // Half-way points round to even: 1159.5 is 1160, outside view 1, so view 0 takes it.
        {639, 239, 639, 239, 1160, 620, 639, 239},
    };
    for (const Case& c : cases) {
        g_MousePosX[0] = c.wx;
        g_MousePosY[0] = c.wy;
        EXPECT_EQ(Num("window_view_mouse_get_x", {0}), c.view0x) << c.wx;
        EXPECT_EQ(Num("window_view_mouse_get_y", {0}), c.view0y) << c.wx;
        EXPECT_EQ(Num("window_view_mouse_get_x", {1}), c.view1x) << c.wx;
        EXPECT_EQ(Num("window_view_mouse_get_y", {1}), c.view1y) << c.wx;
        EXPECT_EQ(Num("window_views_mouse_get_x", {}), c.underX) << c.wx;
        EXPECT_EQ(Num("window_views_mouse_get_y", {}), c.underY) << c.wx;
    }
    // Another device's pointer is never read by the view getters.
    g_MousePosX[0] = 10;
    g_MousePosY[0] = 20;
    g_MousePosX[1] = 500;
    EXPECT_EQ(Num("window_view_mouse_get_x", {1}), 1000 + 5 - 160);
    EXPECT_EQ(Num("window_views_mouse_get_x", {}), 10);
    // A view that converts nothing leaves the pointer where the window has it.
    EXPECT_EQ(Num("window_view_mouse_get_x", {5}), 10);
    EXPECT_EQ(Num("window_view_mouse_get_y", {40}), 20);
}

}  // namespace
