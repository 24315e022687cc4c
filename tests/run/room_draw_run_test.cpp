// labels: room_draw runner gl
// The room drawing game run by the runner process: the frame's passes in their order across two
// views, the views' camera scripts around each view, and the window's pixels once presented.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

namespace {

// Both recorders, the later one first: equal depths draw the later instance first.
std::vector<std::string> Both(const std::string& pass, int view)
{
    std::string tail = " view " + std::to_string(view);
    return {pass + " 100002" + tail, pass + " 100001" + tail};
}

void Add(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

TEST(RoomDrawGame, OneFrameRunsEveryPassInOrderThroughBothViews)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_ROOM_DRAW_GAME_EXE) +
                                 " -game \"" + VX_ROOM_DRAW_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected = Both("pre-draw", 0);
    for (int view : {0, 1}) {
        expected.push_back("camera begin view " + std::to_string(view));
        Add(expected, Both("draw begin", view));
        Add(expected, Both("draw", view));
        Add(expected, Both("draw end", view));
        expected.push_back("camera end view " + std::to_string(view));
    }
    // The view loop leaves the last view's index until the frame is over.
    Add(expected, Both("post-draw", 7));
    Add(expected, Both("gui begin", 7));
    Add(expected, Both("gui", 7));
    Add(expected, Both("gui end", 7));
    // The recorder that reads the pixels ends the GUI pass.
    expected.push_back("port 0: room 000040 block ff0000 see-through 000040 hidden block 000040");
    expected.push_back("port 32: room 000040 block ff0000 see-through 000040 hidden block 000040");
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
