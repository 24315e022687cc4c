// labels: shell
// The main window against injected displays: the game's size fitted into the usable area,
// resize limits, size changes, the pointer warp, the visible parts of the monitors, their
// description and the title.
#include <gtest/gtest.h>

#include "runner/platform/gl_view.h"
#include "runner/platform/main_window.h"
#include "runner/platform/service_hooks.h"
#include "runner/platform/shell_host_fake.h"

namespace {

struct WindowCase : ::testing::Test {
    FakeShellHost host;
    GLView view{host};
    void SetUp() override
    {
        MainWindow_ResetState();
        host.CreateWindow("t", 100, 100, false);
        view.InitOpenGL();
        MainWindow_Bind(&host, &view);
    }
    void TearDown() override { MainWindow_Bind(nullptr, nullptr); }
};

TEST_F(WindowCase, ContentFitsTheUsableAreaKeepingTheAspect)
{
    struct Row {
        int gameW, gameH, usableW, usableH;
        float w, h;
    } rows[] = {
        {640, 480, 1920, 1040, 640, 480},  // fits as it is
        {3840, 1080, 1920, 1040, 1920, 540},  // too wide: scaled to the width
        {1000, 2000, 1920, 1040, 520, 1040},  // too tall: scaled to the height
        {4000, 4000, 1920, 1040, 1040, 1040},  // both: the width first, then the height
    };
    for (const Row& r : rows) {
        float w, h;
        Window_FitContent(r.gameW, r.gameH, r.usableW, r.usableH, &w, &h);
        EXPECT_FLOAT_EQ(w, r.w) << r.gameW << "x" << r.gameH;
        EXPECT_FLOAT_EQ(h, r.h) << r.gameW << "x" << r.gameH;
    }
}

TEST_F(WindowCase, SetContentSizeUsesTheWindowsDisplay)
{
    host.displays = {ShellDisplay{{0, 0, 1280, 800}, {0, 30, 1280, 740}, 60}};
    g_InitialScreenSizeX = 1480;
    g_InitialScreenSizeY = 740;
    SetContentSize();
    EXPECT_EQ(host.contentW, 1280);
    EXPECT_EQ(host.contentH, 640);
}

TEST_F(WindowCase, ResizeLimits)
{
    struct Row {
        int minW, minH, maxW, maxH;
        uint32_t flags;
        bool applied;
        int propW, propH, w, h;
    } rows[] = {
        {-1, -1, -1, -1, 0x40, true, 900, 700, 900, 700},  // no limits
        {320, 240, 800, 600, 0x40, true, 100, 100, 320, 240},  // below the minimum
        {320, 240, 800, 600, 0x40, true, 2000, 2000, 800, 600},  // above the maximum
        {320, 240, 0, 0, 0x40, true, 2000, 2000, 2000, 2000},  // a maximum of 0 is none
        {-1, -1, -1, -1, 0, true, 900, 700, 100, 100},  // not resizable: the current size
        {320, 240, 800, 600, 0, false, 100, 900, 320, 600},  // before the options only the limits
    };
    for (const Row& r : rows) {
        Window_SetSizeLimits(r.minW, r.minH, r.maxW, r.maxH);
        g_WindowFlags = r.flags;
        PassedInitialSetup = r.applied;
        host.contentW = host.contentH = 100;
        int w, h;
        Window_LimitResize(r.propW, r.propH, &w, &h);
        EXPECT_EQ(w, r.w) << r.propW;
        EXPECT_EQ(h, r.h) << r.propH;
    }
    // The desktop enforces the same limits; "none" reaches it as 0.
    Window_SetSizeLimits(320, -1, 800, -1);
    EXPECT_EQ(host.minW, 320);
    EXPECT_EQ(host.minH, 0);
    EXPECT_EQ(host.maxW, 800);
    EXPECT_EQ(host.maxH, 0);
}

TEST_F(WindowCase, SetWindowSizeRefitsAndTakesWhatTheWindowGot)
{
    host.displays = {ShellDisplay{{0, 0, 1024, 768}, {0, 0, 1024, 700}, 60}};
    SetWindowSize(2048, 700);
    // The display holds 1024 wide: the window got half, and the size globals say so.
    EXPECT_EQ(host.contentW, 1024);
    EXPECT_EQ(g_WindowWidth, 1024);
    EXPECT_EQ(g_WindowHeight, 350);
    EXPECT_EQ(wind_regionwidth, 1024);
    EXPECT_EQ(view.RenderWidth(), 2048);  // the game still draws at its own size
    EXPECT_FALSE(g_NeedsResizeAfterFullScreen);
    host.fullScreen = true;
    SetWindowSize(800, 600);
    EXPECT_TRUE(g_NeedsResizeAfterFullScreen);
}

TEST_F(WindowCase, OptionsApplyCursorVsyncAndResizing)
{
    SetWindowOptions(0x40 | 0x2);
    EXPECT_FALSE(host.cursorShown);  // bit 5 clear hides it
    EXPECT_TRUE(host.resizable);
    EXPECT_EQ(host.swapInterval, 1);
    EXPECT_TRUE(PassedInitialSetup);
    SetWindowOptions(0x20);
    EXPECT_FALSE(host.resizable);
    EXPECT_EQ(host.swapInterval, 0);
}

TEST_F(WindowCase, FullScreenOnlyWhenAllowedAndLeftForAnError)
{
    g_WindowFlags = 0;
    EXPECT_FALSE(SafeToggleFullScreen());
    EXPECT_FALSE(host.fullScreen);
    g_WindowFlags = kScreenFullScreenAllowed;
    EXPECT_TRUE(SafeToggleFullScreen());
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(wind_fullscreen);
    g_WindowFlags = 0;
    Window_ExitFullScreen();
    EXPECT_FALSE(host.fullScreen);
    EXPECT_FALSE(wind_fullscreen);
}

TEST_F(WindowCase, PointerWarpsOnlyWithFocus)
{
    host.focus = false;
    SetMousePosition(10, 20);
    EXPECT_EQ(host.warps, 0);
    host.focus = true;
    SetMousePosition(10, 20);
    EXPECT_EQ(host.warps, 1);
    EXPECT_EQ(host.warpX, 10);
    EXPECT_EQ(host.warpY, 20);
}

TEST_F(WindowCase, VisibleRectsOfTwoMonitors)
{
    host.displays = {ShellDisplay{{0, 0, 1920, 1080}, {}, 60}, ShellDisplay{{1920, 0, 1280, 1024}, {}, 60}};
    double* v = nullptr;
    ASSERT_EQ(Display_Get_Visible_Rects(1800, 100, 2000, 200, &v), 2);
    const double expected[16] = {1800, 100, 1920, 200, 0, 0, 1920, 1080, 1920, 100, 2000, 200, 1920, 0, 3200, 1024};
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]) << i;
    delete[] v;
    // A query that only touches an edge overlaps nothing.
    ASSERT_EQ(Display_Get_Visible_Rects(3200, 0, 3300, 10, &v), 2);
    for (int i : {8, 9, 10, 11}) EXPECT_EQ(v[i], 0) << i;
    delete[] v;
    host.displays.clear();
    v = nullptr;
    EXPECT_EQ(Display_Get_Visible_Rects(0, 0, 1, 1, &v), 0);
    EXPECT_EQ(v, nullptr);
}

TEST_F(WindowCase, TitleDropsOnePairOfQuotes)
{
    struct Row {
        const char *in, *out;
    } rows[] = {{"\"Blocks\"", "Blocks"}, {"Blocks", "Blocks"}, {"\"", ""}, {"\"a", ""}, {"a\"", "a\""}};
    for (const Row& r : rows) EXPECT_EQ(RemoveBeginingAndEndQuotes(r.in), r.out) << r.in;
    EXPECT_EQ(RemoveBeginingAndEndQuotes(std::string(600, 'x')).size(), 519u);
    PropagateGameName("\"Falling\"");
    EXPECT_EQ(host.title, "Falling");
    EXPECT_EQ(DisplayedGameName, "Falling");
}

TEST_F(WindowCase, MonitorInfoCountsTheDisplaysAndDescribesEach)
{
    host.displays = {ShellDisplay{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 60.0f, 96.0f, 96.0f, 8},
                     ShellDisplay{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 75.0f, 120.5f, 110.0f, 10}};
    EXPECT_EQ(GetMonitorInfo(), "2,(8, 96, 96, 1920, 1080),(10, 120, 110, 1280, 1024)");
    host.displays.clear();
    EXPECT_EQ(GetMonitorInfo(), "0");
    MainWindow_Bind(nullptr, nullptr);
    EXPECT_EQ(GetMonitorInfo(), "0");
}

}  // namespace
