// labels: shell graphics_builtins
// What scripts change of the main window, against the fake host: the caption reaches the title,
// size limits of 0 or less are none, cursor values pick the desktop's shapes or hide the pointer,
// and full screen is read back at once while the window waits for the display reset between
// frames, following the desktop's own switches.
#include <gtest/gtest.h>

#include "runner/gfx/gl/context.h"
#include "runner/platform/gl_view.h"
#include "runner/platform/main_window.h"
#include "runner/platform/shell_host_fake.h"
#include "runner/platform/window_control.h"

namespace {

struct WindowControl : ::testing::Test {
    FakeShellHost host;
    GLView view{host};
    void SetUp() override
    {
        MainWindow_ResetState();
        GR_Window_ResetState();
        host.CreateWindow("t", 100, 100, false);
        view.InitOpenGL();
        MainWindow_Bind(&host, &view);
    }
    void TearDown() override
    {
        MainWindow_Bind(nullptr, nullptr);
        GR_Window_ResetState();
    }
};

TEST_F(WindowControl, TheCaptionIsTheTitleAndReadsBackAsSet)
{
    PropagateGameName("\"Game\"");
    EXPECT_EQ(GR_Window_Get_Caption(), "Game");
    GR_Window_Set_Caption("\"Quoted\" caption", false);
    EXPECT_EQ(host.title, "\"Quoted\" caption");
    EXPECT_EQ(GR_Window_Get_Caption(), "\"Quoted\" caption");
    GR_Window_Set_Caption("", false);
    EXPECT_EQ(GR_Window_Get_Caption(), "");
}

TEST_F(WindowControl, SizeLimitsOfZeroOrLessAreNone)
{
    GR_Window_Set_Min_Width(200);
    GR_Window_Set_Max_Height(600);
    EXPECT_EQ(host.minW, 200);
    EXPECT_EQ(host.maxH, 600);
    EXPECT_EQ(host.minH, 0);
    GR_Window_Set_Min_Width(0);
    GR_Window_Set_Max_Height(-5);
    EXPECT_EQ(host.minW, 0);
    EXPECT_EQ(host.maxH, 0);
    EXPECT_EQ(g_WindowMinWidth, -1);
}

TEST_F(WindowControl, CursorValuesPickShapesOrHideThePointer)
{
    struct Row {
        int cursor;
        ShellCursor shape;
    } rows[] = {
        {0, ShellCursor::Arrow},   {-2, ShellCursor::Arrow},    {-3, ShellCursor::Cross},  {-4, ShellCursor::Beam},
        {-7, ShellCursor::SizeNS}, {-9, ShellCursor::SizeWE},   {-11, ShellCursor::Wait},  {-18, ShellCursor::No},
        {-21, ShellCursor::Hand},  {-22, ShellCursor::SizeAll}, {-99, ShellCursor::Arrow},
    };
    for (const Row& r : rows) {
        GR_Window_Set_Cursor(r.cursor);
        EXPECT_EQ(host.cursorShape, r.shape) << r.cursor;
        EXPECT_TRUE(host.cursorShown) << r.cursor;
        EXPECT_EQ(GR_Window_Get_Cursor(), r.cursor);
    }
    GR_Window_Set_Cursor(-1);
    EXPECT_FALSE(host.cursorShown);
    // Showing a shape again after none brings the pointer back.
    GR_Window_Set_Cursor(-4);
    EXPECT_TRUE(host.cursorShown);
}

TEST_F(WindowControl, FullScreenWaitsForTheResetBetweenFrames)
{
    g_WindowFlags |= kScreenFullScreenAllowed;
    GR_Window_Set_FullScreen(true);
    // The flag answers the wish at once; the window waits for the reset.
    EXPECT_FALSE(host.fullScreen);
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    EXPECT_TRUE(GR_Window_ApplyReset());
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    EXPECT_FALSE(GR_Window_ApplyReset());
    GR_Window_Set_FullScreen(false);
    Graphics::SetVSync(true);
    EXPECT_TRUE(GR_Window_ApplyReset());
    EXPECT_FALSE(host.fullScreen);
    EXPECT_EQ(host.swapInterval, 1);
    // Off, through the same reset; a reset nobody asked for changes nothing.
    Graphics::SetVSync(false);
    g_DoReset = 1;
    EXPECT_TRUE(GR_Window_ApplyReset());
    EXPECT_EQ(host.swapInterval, 0);
    Graphics::SetVSync(true);
    EXPECT_FALSE(GR_Window_ApplyReset());
    EXPECT_EQ(host.swapInterval, 0);
}

TEST_F(WindowControl, FullScreenStaysOffWhenTheGameForbidsIt)
{
    g_WindowFlags &= ~kScreenFullScreenAllowed;
    GR_Window_Set_FullScreen(true);
    GR_Window_ApplyReset();
    EXPECT_FALSE(host.fullScreen);
    // The refused wish is still what the game reads, and no later resize undoes it.
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    Window_FollowDesktopFullScreen();
    EXPECT_TRUE(GR_Window_Get_FullScreen());
}

TEST_F(WindowControl, TheFlagFollowsTheDesktopsOwnSwitch)
{
    g_WindowFlags |= kScreenFullScreenAllowed;
    // The desktop puts the window into full screen and back: the game reads each.
    host.fullScreen = true;
    Window_FollowDesktopFullScreen();
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    host.fullScreen = false;
    Window_FollowDesktopFullScreen();
    EXPECT_FALSE(GR_Window_Get_FullScreen());
    // A wish waiting for the reset outlives a resize of the unchanged window.
    GR_Window_Set_FullScreen(true);
    Window_FollowDesktopFullScreen();
    EXPECT_TRUE(GR_Window_Get_FullScreen());
    EXPECT_TRUE(GR_Window_ApplyReset());
    EXPECT_TRUE(host.fullScreen);
    // The runner's own switch is not taken for the desktop's.
    GR_Window_Set_FullScreen(false);
    Window_FollowDesktopFullScreen();
    EXPECT_FALSE(GR_Window_Get_FullScreen());
    EXPECT_TRUE(GR_Window_ApplyReset());
    EXPECT_FALSE(host.fullScreen);
}

}  // namespace
