// labels: e2e runner
// Input from a real X display: the window input game under a virtual X server of the test's own,
// with keys and clicks made by xdotool. Skipped, with the reason, where no X server can start.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/virtual_display.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::Found;
using test_process::VirtualDisplay;

TEST(WindowInput, TypingAfterADialogBothShiftsAndAControlClick)
{
    if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    test_process::Result r = test_process::RunProcess(
        "DISPLAY=" + display.Name() + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS + " " +
        std::string(VX_WINDOW_INPUT_GAME_EXE) + " -game \"" + VX_WINDOW_INPUT_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "dialog answered",
        "keyboard_string after the dialog: xyz",
        "right shift still held: shift 1, left 0, right 1",
        "both let go: shift 0, left 0, right 0",
        "control-click: button 2 pressed 1, button 1 pressed 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
