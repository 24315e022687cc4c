// labels: input e2e runner
// The interaction game run by the runner process headless (real start-up, collector on, the
// build's sanitizers): every dialog comes back in a dialog event with a closed panel's answer, in
// the order they were opened, and a shown virtual key under the held pointer presses its key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(InteractionGame, HeadlessDialogsAnswerAndAVirtualKeyMovesTheInstance)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_INTERACTION_GAME_EXE) +
                                 " -game \"" + VX_INTERACTION_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "ids 0 1 2 3, get_string undefined 1, file ''",
        "virtual key 1",
        "dialog 0 status 1",
        "dialog 1 status 0 result '' value 0",
        "dialog 2 status 0 result '0' value 0",
        "dialog 3 status 0 username '' password ''",
        "dialog 4 status 1",
        "right pressed at frame 6",
        "right released at frame 9",
        // The room is 640 wide in a 128-pixel window, views off: the pointer is scaled to the room.
        "end at x 24, mouse 40, through view 0 8",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    // The modal message cannot wait for anyone: it is logged.
    EXPECT_NE(r.out.find("Korvane: a modal word"), std::string::npos) << r.out;
}
