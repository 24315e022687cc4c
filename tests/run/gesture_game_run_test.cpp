// labels: gestures e2e runner
// Touches scripted into a whole run of the runner (headless, through SDL's own finger events):
// a tap on the hand and elsewhere, a drag that ends in a flick, a double tap, a pinch and a turn
// of two fingers, each heard by the gesture game as the events with their maps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

std::string Touches()
{
    std::string s =
        // A tap on the hand.
        "5:1:d:40:40,6:1:u:40:40,"
        // A drag of 20 pixels a step, let go while moving: a flick.
        "20:1:d:20:80,21:1:m:40:80,22:1:m:60:80,23:1:u:60:80,"
        // Two quick taps off the hand.
        "40:1:d:100:40,41:1:u:100:40,42:1:d:100:40,43:1:u:100:40,"
        // One finger still, the other moving away from it.
        "60:1:d:60:100,60:2:d:100:100,61:2:m:110:100,62:2:m:120:100,63:2:m:130:100,64:1:u:60:100,64:2:u:130:100";
    // One finger still, the other turning about it by 3 degrees a step.
    s += ",80:1:d:80:60";
    for (int i = 0; i <= 16; ++i) {
        const double a = (30 + 3 * i) * 3.14159265358979 / 180;
        const int x = 80 + int(std::lround(40 * std::sin(a))), y = 60 + int(std::lround(40 * std::cos(a)));
        s += "," + std::to_string(80 + i) + ":2:" + (i == 0 ? "d" : "m") + ":" + std::to_string(x) + ":" +
             std::to_string(y);
    }
    s += ",97:1:u:80:60,97:2:u:80:60";
    return s;
}

}  // namespace

TEST(GestureGame, ScriptedTouchesBecomeGestureEvents)
{
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_CLOCK=16667 VX_TEST_COLLECT=1 "
        "VX_TEST_TOUCH='" +
        Touches() + "' " + VX_GESTURE_GAME_EXE + " -game \"" + VX_GESTURE_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "drag time 0.5, tap count 1, event data outside an event -1",
        "step 6: the hand was tapped at 40,40",
        "step 6: tap at 40,40, count 1",
        "step 21: drag start at 20,80",
        "step 22: dragging at 60,80 by 20",
        "step 23: drag end at 60,80, flick 1",
        "step 23: flick at 60,80",
        "step 41: tap at 100,40, count 1",
        "step 43: tap at 100,40, count 2",
        "step 43: double tap at 100,40",
        "step 61: drag start at 100,100",
        "step 62: dragging at 120,100 by 10",
        "step 62: pinch start at 90,100",
        "step 63: dragging at 130,100 by 10",
        "step 63: pinch out, growing",
        "step 64: drag end at 130,100, flick 1",
        "step 64: flick at 130,100",
        "step 64: pinch end",
        "step 64: tap at 60,100, count 1",
        "step 90: drag start at 80,60",
        "step 90: drag start at 100,95",
        "step 91: dragging at 116,78 by 1",
        "step 91: rotate start at 98,69",
        "step 92: dragging at 117,76 by 1",
        "step 92: rotating, angle growing",
        "step 93: dragging at 117,74 by 0",
        "step 93: rotating, angle growing",
        "step 94: dragging at 118,72 by 1",
        "step 94: rotating, angle growing",
        "step 95: dragging at 119,70 by 1",
        "step 95: rotating, angle growing",
        "step 96: dragging at 119,68 by 0",
        "step 96: rotating, angle growing",
        "step 97: drag end at 80,60, flick 0",
        "step 97: drag end at 119,68, flick 0",
        "step 97: rotate end, total 14",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
