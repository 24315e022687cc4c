// labels: gfx gl
// links: EGL vx_run
// The performance overlay: timing blocks and their limits, the hidden tap sequences and the
// panel's toggles, the printer's tab stops and centring over the built-in font; and one frame of
// the overlay (timing bars, ticks, frame-rate line and version panel) drawn on a real offscreen
// context on the fixed clock, compared with the stored picture with the frame-rate text masked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/timing.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/run/game_file/rom_disk.h"
#include "tests/gfx/gl_context.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace {

constexpr int kW = 256, kH = 128;

int s_mouseX = 0, s_mouseY = 0;
bool s_released = false;

void Pointer(int* x, int* y, bool* released) { *x = s_mouseX, *y = s_mouseY, *released = s_released; }
void Space(int* w, int* h) { *w = kW, *h = kH; }
bool Info(const char** name, int* major, int* minor)
{
    *name = "overlay_test";
    *major = 2, *minor = 5;
    return true;
}
bool Font(Texture** texture, const uint8_t** glyphs)
{
    *texture = RomDisk::LoadTexture(15);
    *glyphs = GeneralFontTable;
    return *texture != nullptr;
}

class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = kW, g_DeviceHeight = kH;
        g_GraphicsInitialised = true;
        RomDisk::Init(g_RomDiskTable, g_RomDiskTableSize);
        g_PerfHooks = {};
        g_PerfHooks.pointer = Pointer;
        g_PerfHooks.pointerSpace = Space;
        g_PerfHooks.regionSize = Space;
        g_PerfHooks.gameInfo = Info;
        g_PerfHooks.debugFont = Font;
        GraphicsPerf::Init();
        GraphicsPerf::ms_DisplayFlags = 0;
        g_PerfDebugCount = 0;
        s_released = false;
        Timing_SetFixedFrame(1000);
    }
    void TearDown() override
    {
        Timing_SetFixedFrame(0);
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        Graphics::FreeTexture(g_pDebugFont);
        g_pDebugFont = nullptr;
        g_PerfHooks = {};
        GraphicsPerf::ms_DisplayFlags = 0;
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        g_States.Reset();
        m_gl.Destroy();
    }

    // A release of the left button at room (x, y), read as the frame ends.
    void Tap(int x, int y)
    {
        s_mouseX = x, s_mouseY = y, s_released = true;
        GraphicsPerf::HandleInput();
        s_released = false;
    }
    // The middle of a cell of the 10 x 10 tap grid.
    void TapCell(int column, int row) { Tap(column * kW / 10 + kW / 20, row * kH / 10 + kH / 20); }

    std::vector<uint8_t> TopDown()
    {
        Graphics::Flush();
        return m_gl.TopDownPixels();
    }

    OffscreenGL m_gl;
};

TEST_F(Overlay, BlocksBeyondTheTableOrTheStackAreDropped)
{
    GraphicsPerf::BeginFrame();
    for (int i = 1; i < kPerfMaxBlocks; ++i) {
        GraphicsPerf::Push(0xFF00FF00, "block");
        GraphicsPerf::Pop();
    }
    EXPECT_EQ(g_PerfCurrentBlock, kPerfMaxBlocks);
    GraphicsPerf::Push(0xFF0000FF, "one too many");
    EXPECT_EQ(g_PerfCurrentBlock, kPerfMaxBlocks);
    // Its Pop closes the block then innermost: the frame's own.
    GraphicsPerf::Pop();
    EXPECT_EQ(SP, 0);
    GraphicsPerf::EndFrame();

    GraphicsPerf::BeginFrame();
    for (int i = 0; i < 30; ++i) GraphicsPerf::Push(0xFF00FF00, "nested");
    EXPECT_EQ(SP, kPerfMaxOpen);
    GraphicsPerf::EndFrame();
    EXPECT_EQ(SP, 0);
}

TEST_F(Overlay, TheFrameRateComesFromTheFramesOwnBlock)
{
    GraphicsPerf::BeginFrame();
    for (int i = 0; i < 20; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::EndFrame();
    EXPECT_FLOAT_EQ(GraphicsPerf::ms_rate, 50.0f);
}

TEST_F(Overlay, TheTapSequencesOpenThePanelAndUnlockItsToggles)
{
    // The seven-tap sequence; a tap off the grid (column 10) neither advances nor breaks it.
    const int opening[7][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {4, 4}, {0, 0}, {9, 9}};
    for (int i = 0; i < 7; ++i) {
        TapCell(opening[i][0], opening[i][1]);
        if (i == 2) Tap(kW, 10);
    }
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, uint32_t(kPerfVersionPanel));
    // Locked, the toggle's place does nothing; a wrong tap breaks the unlocking sequence.
    Tap(40, 20);
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, uint32_t(kPerfVersionPanel));
    const int unlocking[8][2] = {{4, 0}, {9, 4}, {4, 9}, {0, 4}, {0, 0}, {9, 0}, {9, 9}, {0, 9}};
    for (const auto& c : unlocking) TapCell(c[0], c[1]);
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, uint32_t(kPerfVersionPanel | kPerfTogglesUnlocked));

    Tap(40, 20);
    EXPECT_TRUE(GraphicsPerf::ms_DisplayFlags & kPerfTimingBars);
    Tap(40, 28);
    EXPECT_TRUE(GraphicsPerf::ms_DisplayFlags & kPerfTimingBars);
    EXPECT_FALSE(GraphicsPerf::ms_DisplayFlags & kPerfAudioDebug);
    Tap(40, 40);
    EXPECT_TRUE(GraphicsPerf::ms_DisplayFlags & kPerfAudioDebug);
    Tap(40, 20);
    EXPECT_FALSE(GraphicsPerf::ms_DisplayFlags & kPerfTimingBars);
    // CLOSE hides the panel and locks the toggles again.
    Tap(kW - 50, 88);
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, uint32_t(kPerfAudioDebug));
}

TEST_F(Overlay, ThePrinterStopsAtTabsAndCentres)
{
    const int a = GraphicsPerf::strwidth("a", 1), b = GraphicsPerf::strwidth("b", 1);
    ASSERT_GT(a, 0);
    EXPECT_EQ(GraphicsPerf::strwidth("abc", 2), a + b);
    EXPECT_EQ(GraphicsPerf::strwidth("abc", 0), 0);
    const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    // The b after a tab starts at the next multiple of 64.
    Graphics::Flush();
    EXPECT_EQ(GraphicsPerf::Print(0, 0, 1, 1, 0xFFFFFFFF, "a\tb", 10), 64 + b);
    v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    ASSERT_EQ(g_CurrentVertexCount, 12);  // the tab's room is handed back
    EXPECT_EQ(v[6].x, 64);
    // A text of width w in an area 100 wide starts at (101 - w) / 2.
    Graphics::Flush();
    const int w = GraphicsPerf::strwidth("Wide", 4);
    EXPECT_EQ(GraphicsPerf::cprintf(0, 100, 0xFFFFFFFF, "%s", "Wide"), w);
    v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    EXPECT_EQ(v[0].x, float(int(float(101 - w) * 0.5f)));
    Graphics::Flush();
}

// One frame's blocks on the fixed clock, a millisecond a tick.
void TimedFrame()
{
    GraphicsPerf::BeginFrame();
    Timing_AdvanceFixedFrame();
    GraphicsPerf::Push(0xFF0000FF, "Update");
    for (int i = 0; i < 5; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::Push(0xFF00FFFF, "Draw");
    for (int i = 0; i < 3; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::Pop();
    for (int i = 0; i < 2; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::Pop();
    GraphicsPerf::Push(0xFF808080, "Clear");
    for (int i = 0; i < 4; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::Pop();
    for (int i = 0; i < 2; ++i) Timing_AdvanceFixedFrame();
    GraphicsPerf::EndFrame();
}

TEST_F(Overlay, FramesOfTheOverlayMatchTheStoredPictures)
{
    // The frame-rate line shows times and counts: its text is not compared.
    const int textRight = 64 * 2 + GraphicsPerf::strwidth("(00)(00)", 8) + 2;
    const auto masked = [&](int x, int y) { return y < GraphicsPerf::ms_heightFont + 1 && x < textRight; };
    struct Case {
        uint32_t flags;
        const char* picture;
    };
    const Case cases[] = {
        {kPerfTimingBars, "/overlay_bars.png"},
        {kPerfTimingBars | kPerfVersionPanel | kPerfTogglesUnlocked, "/overlay_panel.png"},
    };
    for (const Case& c : cases) {
        m_gl.Clear(0.25f, 0.3f, 0.35f, 1);
        GraphicsPerf::ms_DisplayFlags = c.flags;
        TimedFrame();
        const int off =
            saved_pictures::CompareWithStored(TopDown(), kW, kH, std::string(VX_GFX_PICTURES) + c.picture, masked);
        EXPECT_EQ(off, 0) << "channels away from " << c.picture << " (the shot is in the temporary folder)";
        // The drawing set-up gave back every state it changed.
        EXPECT_EQ(g_States.StackDepth(), 0);
    }
}

}  // namespace
