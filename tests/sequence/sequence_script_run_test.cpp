// labels: sequences runner
// A game builds a sequence from script (a track with a position sub-track and two keyframes of
// key data), gives it to the sequence instance on a room layer and reads the track's evaluation
// node each step as the runner plays it.
#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(SequenceScriptRun, AScriptBuiltSequencePlaysOnALayer)
{
    test_process::Result r =
        test_process::RunProcess(std::string(VX_SEQSCRIPT_GAME_EXE) + " -game \"" + VX_SEQSCRIPT_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0], "built seq_built length 40 subType 14 keyframes 2 channels 0,1");
    // The map's value is the keyframe's first channel key in table order: y was given first.
    EXPECT_EQ(lines[1], "keyframe 1 at 20 value 50");
    EXPECT_EQ(lines[2], "curve down index 1 at 0.3 7.000000");
    // The asset layer's one element (id 1) shows the instance.
    EXPECT_EQ(lines[3], "shown by element 1");
    // The head moves a frame a step from step 1, and x and y two pixels a frame up to frame 20.
    EXPECT_EQ(lines[4], "step 3 nodes 1 mover at 4,14 matrix x 4");
    EXPECT_EQ(lines[5], "step 12 nodes 1 mover at 22,32 matrix x 22");
    EXPECT_EQ(lines[6], "step 22 nodes 1 mover at 40,50 matrix x 40");
}
