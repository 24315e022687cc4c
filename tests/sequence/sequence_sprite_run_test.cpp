// labels: sequences runner
// The sequence sprite game run by the real runner, headless, collector on. One sprite takes its
// frames from its own six-frame sequence (frame 1 for three places, then 0; a message at 4) and
// plays three ways: on a sprite layer element, which moves its head by the element's speed; in a
// graphic track of the room sequence, whose passed messages come as sprite events of the sequence
// instance; and on the instance an instance track drives, whose frame follows the image speed the
// track sets. A script then removes the room sequence: the sequence hears its destroy method
// before its clean-up, and nothing of it is left; one made by script plays at once and goes the
// same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(SequenceSpriteRun, ASpritePlayingItsSequenceAnimatesOnLayersTracksAndInstances)
{
    test_process::Result r = test_process::RunProcess(std::string(VX_SEQSPRITE_GAME_EXE) + " -game \"" +
                                                      VX_SEQSPRITE_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        // The graphic track plays the sprite's sequence at its own 1.5 places a frame of the room
        // sequence: the place passes 4 every fourth step from the third, each time a sprite event
        // of sequence instance 0.
        "step 3 sprite event element 0 message flip",
        // The layer element moves one place a step; it leaves 4 in step 5, then every lap of six.
        "step 5 sprite event element 1 message flip",
        // A second graphic track plays it at half that speed by its image speed: 0.75 places a
        // frame, past 4 in steps 6 and 14.
        "step 6 sprite event element 0 message flip",
        "step 7 sprite event element 0 message flip",
        "flag element 1 frames 11000111",
        // The track's image speed of 1 has advanced the instance by the head's frames; at 1.5
        // places a frame that is 1.5, 3, 4.5, 6 (0 again), ... in the sprite's sequence.
        "actor image speed 1 frames 10011001",
        "step 11 sprite event element 1 message flip",
        "step 11 sprite event element 0 message flip",
        "step 14 sprite event element 0 message flip",
        "step 15 sprite event element 0 message flip",
        "step 17 sprite event element 1 message flip",
        "step 19 sprite event element 0 message flip",
        // Removed by script: the destroy method, then the clean-up as the element goes with its
        // instance; a second removal finds nothing.
        "destroy method in step 20 on the sequence instance",
        "clean-up method in step 20 on the sequence instance",
        "destroyed element 2: result -1, sequence elements 0, sequence instances 0",
        "again: result -1",
        // One made by script plays at once: its instance comes with it, and goes with it.
        "created element 4: exists 1, sequence instances 1",
        "destroy method in step 21 on the sequence instance",
        "clean-up method in step 21 on the sequence instance",
        "destroyed element 4: result -1, exists 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
