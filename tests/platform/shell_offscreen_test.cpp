// labels: shell gl
// The real shell on SDL's off-screen driver with a real GL context: it opens its window, a frame
// clears to a colour that reads back from the window's framebuffer, and the shell ends with 0.
#include <gtest/gtest.h>

#include "runner/gfx/gl/view_frame.h"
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
