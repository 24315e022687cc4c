// labels: instance e2e runner
// The previous-position game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): among hundreds of standing instances, the previous
// position scripts read is, in every frame, the position at the frame's start, whether the
// instance moved by a script, by the motion pass or by an event of the frame's first walk, and
// a previous position a script wrote lasts until the next frame's start.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(PreviousGame, ScriptsSeeThePositionAtTheFrameStart)
{
    const std::string cmd =
        std::string(VX_PREVIOUS_GAME_EXE) + " -game \"" + VX_PREVIOUS_GAME_FILE + "\" -headless 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    // Each pair is x/xprevious; the writer's is x,y/xprevious,yprevious.
    const std::vector<std::string> expected = {
        "frame 1: walker 10/10, mover 0/0, writer 30,30/30,30, target 60/60",
        "frame 1: early 40/40, sleeper 50/50, made -1/-1",
        // The walk has passed the walker and not yet reached the target; the target moved by the
        // event has its new position stored when the walk reaches it.
        "animation end at the start of frame 2: walker 10/10, target 60/60",
        "frame 2: walker 15/10, mover 0/0, writer 30,30/99,30, target 70/70",
        "frame 2: early 40/40, sleeper 50/50, made -1/-1",
        "frame 3: walker 20/15, mover 2/0, writer 30,30/30,30, target 71/70",
        // The sleeper, off the active list, keeps the previous position it left with.
        "frame 3: early 43/40, sleeper 57/50, made -1/-1",
        "animation end at the start of frame 4: walker 20/20, target 71/70",
        "frame 4: walker 20/20, mover 4/2, writer 30,30/30,-7, target 81/81",
        "frame 4: early 43/43, sleeper 64/50, made -1/-1",
        "frame 5: walker 20/20, mover 4/4, writer 30,30/30,30, target 81/81",
        // Activated in this frame: back on the list at its end. Made here at 80, moved to 84.
        "frame 5: early 43/43, sleeper 65/50, made 84/80",
        "animation end at the start of frame 6: walker 20/20, target 81/81",
        // Moved by the event after the walk passed it: its previous position waits a frame.
        "frame 6: walker 120/20, mover 4/4, writer 30,30/30,30, target 81/81",
        "frame 6: early 43/43, sleeper 65/65, made 84/84",
        "frame 7: walker 120/120, mover 4/4, writer 30,30/30,30, target 81/81",
        "frame 7: early 43/43, sleeper 65/65, made 84/84",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
