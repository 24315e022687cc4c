// labels: layers sequences e2e runner
// The layer sequence game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): a sequence element placed, moved, paused, played, sped
// up, run off both ends and started again, and removed, through the sequence element built-ins.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(LayerSequenceGame, ASequenceElementIsWorkedThroughItsBuiltins)
{
    const std::string cmd =
        std::string(VX_LAYER_SEQUENCE_GAME_EXE) + " -game \"" + VX_LAYER_SEQUENCE_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\nlayer_sequence_x() - invalid sequence element specified\n"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "created: on assets 1, seq_walk plays 1, seq_idle plays 0, length 60, at 10,20",
        "placed: 50,-8.5 angle 90 scale 2,0.5",
        "plays seq_walk, its instance shown by element 1",
        // The head moves a frame a step; paused, it stays; at twice the speed, two.
        "step 1: head 1 dir 1 paused 0 finished 0 speed 1",
        "step 5: head 5 dir 1 paused 0 finished 0",
        "paused: head 5 dir 1 paused 1 finished 0",
        "step 10: head 5 dir 1 paused 1 finished 0",
        "played at speed 2: head 5 dir 1 paused 0 finished 0",
        "step 15: head 15 dir 1 paused 0 finished 0",
        "head to -5: 0",
        "head to 1e9: 60",
        "direction 0 kept: 1",
        // From 55 at two frames a step it ran off the end; played, it starts at the front.
        "step 20: head 60 dir 1 paused 0 finished 1",
        "played again: head 0 dir 1 paused 0 finished 0",
        // Backwards it ran off the front at once; played, it starts at the last frame.
        "step 22: head 0 dir -1 paused 0 finished 1",
        "played again: head 59 dir -1 paused 0 finished 0",
        "step 23: head 57 dir -1 paused 0 finished 0",
        "destroyed: on assets 0, seq_walk plays 0, x -1, head -1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
