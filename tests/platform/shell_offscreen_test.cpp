// labels: shell gl room_draw
// The real shell on SDL's off-screen driver with a real GL context: it opens its window, a frame
// clears to a colour that reads back from the window's framebuffer, and the shell ends with 0.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/gfx/image_readers.h"
#include "tests/platform/shell_fixture.h"

TEST(ShellOffscreen, ClearsTheWindowAndReadsTheColourBack)
{
    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->Headless());
    FakeShellHost clock;  // the fake runner's notes only want a clock
    FakeRunner runner(clock);
    runner.width = 64;
    runner.height = 48;
    runner.framesToRun = 2;
    uint32_t seen = 0;
    runner.onFrame = [&] {
        GLFrame_Clear(1.0f, 0.5f, 0.0f, 1.0f);
        seen = GLFrame_ReadPixel(10, 10);
    };
    int code;
    {
        RunnerShell shell(*host, runner, true);
        code = shell.Run();
        EXPECT_TRUE(shell.View().ContextCreated());
    }
    host->Stop();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runner.frames, 2);
    EXPECT_EQ(seen, 0xFF0080FFu) << std::hex << seen;
}

// The splash from the working folder, fitted into the window: a 2:1 image in a square window
// fills the width and leaves black bars above and below.
TEST(ShellOffscreen, SplashIsDrawnLetterboxedFromTheWorkingFolder)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("vx_splash_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG32(pixels.data(), 4, 2, &png));
    {
        std::ofstream out(dir / "splash.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    fs::path before = fs::current_path();
    fs::current_path(dir);
    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->CreateWindow("splash", 64, 64, false));
    uint32_t inside = 0, bar = 0;
    {
        GLView view(*host);
        ASSERT_TRUE(view.InitOpenGL());
        EXPECT_EQ(view.SplashWidth(), 4);
        EXPECT_EQ(view.SplashHeight(), 2);
        view.BeginRender(true);
        inside = GLFrame_ReadPixel(32, 32);
        bar = GLFrame_ReadPixel(32, 4);
        view.SetSplashFile("no-such-splash.png");
        EXPECT_EQ(view.SplashWidth(), 0);
        view.BeginRender(true);  // nothing to draw, nothing fails
    }
    host->Stop();
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_EQ(inside, 0xFF0000FFu) << std::hex << inside;
    EXPECT_EQ(bar, 0xFF000000u) << std::hex << bar;
}

TEST(ShellOffscreen, SplashFitKeepsTheAspectRatio)
{
    struct Case {
        int tw, th, vw, vh;
        SplashQuad want;
    } cases[] = {
        {1000, 500, 800, 600, {-1, -2.0f / 3.0f, 1, 2.0f / 3.0f}},  // drawn 800 x 400, centred
        {500, 1000, 800, 600, {-0.375f, -1, 0.375f, 1}},
        {400, 300, 800, 600, {-1, -1, 1, 1}},
        {0, 0, 800, 600, {-1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        SplashQuad q = GLFrame_SplashFit(c.tw, c.th, c.vw, c.vh);
        EXPECT_FLOAT_EQ(q.x0, c.want.x0) << c.tw << "x" << c.th;
        EXPECT_FLOAT_EQ(q.y0, c.want.y0) << c.tw << "x" << c.th;
        EXPECT_FLOAT_EQ(q.x1, c.want.x1) << c.tw << "x" << c.th;
        EXPECT_FLOAT_EQ(q.y1, c.want.y1) << c.tw << "x" << c.th;
    }
}

// Every frame is drawn into the view's own target of the drawable's size and copied to the
// window at its end the right way up: the top half cleared red in the target is the window's
// top half. A frame begun inside another uses the same target and leaves the stack as it was.
TEST(ShellOffscreen, FramesGoThroughThePrimaryTargetAndArePresentedUpright)
{
    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->CreateWindow("target", 64, 48, false));
    uint32_t top = 0, bottom = 0;
    {
        GLView view(*host);
        ASSERT_TRUE(view.InitOpenGL());
        view.SetRenderSize(64, 48);
        int level = countRenderBufferStack();
        view.BeginRender(false);
        GLRenderTarget* target = view.PrimaryRenderTarget();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(int(target->width()), g_DeviceWidth);
        EXPECT_EQ(int(target->height()), g_DeviceHeight);
        EXPECT_EQ(g_CurrentFrameBuffer, int(target->renderBuffer()));
        view.BeginRender(false);
        EXPECT_EQ(countRenderBufferStack(), level + 1);
        view.EndRender(false, true, nullptr, 0);
        EXPECT_EQ(countRenderBufferStack(), level);
        EXPECT_EQ(g_CurrentFrameBuffer, 0);

        view.BeginRender(false);
        GLFrame_Clear(0, 0, 1, 1);
        Graphics::SetViewPort(0, 0, 64, 24);  // the top half, counted from the top
        GLFrame_Clear(1, 0, 0, 1);
        popRenderBufferStack();
        bindFBO(0, -1, -1);
        GLFrame_PresentTarget(target->renderBuffer(), g_DeviceWidth, g_DeviceHeight);
        top = GLFrame_ReadPixel(32, 40);
        bottom = GLFrame_ReadPixel(32, 8);
    }
    host->Stop();
    EXPECT_EQ(top, 0xFF0000FFu) << std::hex << top;
    EXPECT_EQ(bottom, 0xFFFF0000u) << std::hex << bottom;
}

// The window shows the view's target after every frame, whether or not the frame drew anything:
// a frame that leaves the target alone may skip its copy only while the window still holds the
// last one. Drawing into the window itself between frames, or a new target after a size change,
// makes the next frame copy again. A frame that copies nothing is not swapped either.
TEST(ShellOffscreen, TheWindowShowsTheTargetAfterFramesThatDrawNothing)
{
    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->CreateWindow("present", 64, 48, false));
    struct Step {
        const char* what;
        float before[3];  // cleared into the window before the frame; r < 0 for none
        float draw[3];  // cleared into the target during the frame; r < 0 for none
        int renderW;  // a render size set before the frame; 0 keeps it
        uint32_t window;  // the window's pixel after the frame
        bool swapped;  // the window is swapped: skipped only while it already shows the frame
    };
    const Step steps[] = {
        {"a frame that clears red", {-1, 0, 0}, {1, 0, 0}, 0, 0xFF0000FFu, true},
        {"a frame that draws nothing", {-1, 0, 0}, {-1, 0, 0}, 0, 0xFF0000FFu, false},
        {"another frame that draws nothing", {-1, 0, 0}, {-1, 0, 0}, 0, 0xFF0000FFu, false},
        {"the window drawn green between frames", {0, 1, 0}, {-1, 0, 0}, 0, 0xFF0000FFu, true},
        {"a frame that clears blue", {-1, 0, 0}, {0, 0, 1}, 0, 0xFFFF0000u, true},
        {"a new target, cleared black by its first frame", {-1, 0, 0}, {-1, 0, 0}, 32, 0xFF000000u, true},
        {"a frame that draws nothing on the new target", {0, 1, 0}, {-1, 0, 0}, 0, 0xFF000000u, true},
        {"and the next one", {-1, 0, 0}, {-1, 0, 0}, 0, 0xFF000000u, false},
    };
    std::vector<uint32_t> seen;
    std::vector<bool> swapped;
    {
        GLView view(*host);
        ASSERT_TRUE(view.InitOpenGL());
        ASSERT_TRUE(GLFrame_WindowKeepsFrames()) << "the off-screen window is single-buffered";
        view.SetRenderSize(64, 48);
        for (const Step& s : steps) {
            if (s.renderW) view.SetRenderSize(s.renderW, 48);
            if (s.before[0] >= 0) GLFrame_Clear(s.before[0], s.before[1], s.before[2], 1);
            view.BeginRender(false);
            if (s.draw[0] >= 0) GLFrame_Clear(s.draw[0], s.draw[1], s.draw[2], 1);
            swapped.push_back(view.EndRender(true, true, nullptr, 0));
            ASSERT_EQ(g_CurrentFrameBuffer, 0);
            seen.push_back(GLFrame_ReadPixel(20, 20));
        }
    }
    host->Stop();
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].window) << steps[i].what << ": " << std::hex << seen[i];
        EXPECT_EQ(swapped[i], steps[i].swapped) << steps[i].what;
    }
}
