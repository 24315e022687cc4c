// labels: input gl
// links: EGL
// The shown virtual keys drawn over the frame on a real offscreen context: white where a shown
// key lies once the GUI is stretched over the window, nothing for hidden keys, and the frame's
// own transform back afterwards.
#include <cstring>

#include "runner/gfx/gl/transform.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/virtual_key_render.h"
#include "tests/gfx/draw_fixture.h"

namespace {

class VirtualKeyDraw : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        IO_Init();
        g_GUI_Width = g_GUI_Height = -1;
    }
    void TearDown() override
    {
        IO_Quit();
        g_GUI_Width = g_GUI_Height = -1;
        DrawWindow::TearDown();
    }
    SVirtualKeyDef& Key(int i, int x, int y, int w, int h, int16_t flags)
    {
        SVirtualKeyDef& k = g_pVirtualKeys[i];
        k = {flags, int16_t(i), x, y, x + w, y + h, w, h, 0, 0, 32, 0};
        return k;
    }
};

TEST_F(VirtualKeyDraw, ShownKeysAreWhiteRectanglesOnTheScreen)
{
    Key(0, 2, 2, 6, 4, kVirtualKeyInUse | kVirtualKeyShown);
    Key(1, 20, 20, 8, 8, kVirtualKeyInUse);  // in use but hidden
    IO_Render();
    struct Case {
        int x, y;
        bool lit;
    } cases[] = {
        {2, 2, true}, {7, 5, true}, {8, 3, false}, {4, 6, false}, {1, 1, false}, {24, 24, false},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y) == 0xFFFFFFFFu, c.lit) << c.x << "," << c.y;
}

TEST_F(VirtualKeyDraw, TheGuiIsStretchedOverTheWindow)
{
    // A GUI half the window's size: its keys cover twice the pixels.
    g_GUI_Width = g_GUI_Height = kSize / 2;
    Key(0, 4, 4, 4, 4, kVirtualKeyInUse | kVirtualKeyShown);
    IO_Render();
    EXPECT_EQ(At(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(At(15, 15), 0xFFFFFFFFu);
    EXPECT_FALSE(Lit(16, 16));
    EXPECT_FALSE(Lit(7, 7));
}

// Touches are hit-tested in GUI space through the transform the GUI was last drawn with, so a key
// is hit where it is drawn, whatever the window's size is to the GUI's.
TEST_F(VirtualKeyDraw, TouchesAreHitWhereTheKeysAreDrawn)
{
    // The window as the runner's display hook gives it: the drawable is the whole window.
    g_pfnWindowDisplay = [](SWindowDisplay* d) { *d = {kSize, kSize, kSize, kSize, kSize, kSize, false, false}; };
    g_GUI_Width = g_GUI_Height = kSize / 2;
    Calc_GUI_Scale();
    g_pfnWindowDisplay = nullptr;
    Key(0, 4, 4, 4, 4, kVirtualKeyInUse | kVirtualKeyShown);
    const struct {
        int x, y;  // on the screen
        bool hit;
    } cases[] = {{9, 9, true}, {15, 15, true}, {16, 16, false}, {7, 7, false}};
    for (const auto& c : cases) {
        IO_Clear();
        g_InputEvents[0] = {kTouchBegan, c.x, c.y, 0, 0};
        ProcessVirtualKeys();
        EXPECT_EQ(IO_KeyPressed[32], c.hit) << c.x << "," << c.y;
        // Let go, so the next case starts with the key up.
        ProcessVirtualKeys();
    }
}

TEST_F(VirtualKeyDraw, NothingShownDrawsNothingAndTheTransformIsKept)
{
    GR_D3D_Set_View_Area(100, 50, 16, 8, 0);
    float before[16], after[16];
    Graphics::GetMatrix(eMatrix_Projection, before);
    Key(0, 0, 0, 32, 32, kVirtualKeyInUse);
    IO_Render();
    EXPECT_EQ(LitCount(), 0);
    g_pVirtualKeys[0].flags |= kVirtualKeyShown;
    IO_Render();
    Graphics::GetMatrix(eMatrix_Projection, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(g_ViewAreaX, 100);
    EXPECT_EQ(g_ViewAreaW, 16);
    EXPECT_EQ(LitCount(), kSize * kSize);
}

}  // namespace
