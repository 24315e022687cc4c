// labels: cameras e2e runner
// The camera game run by the runner process as a player starts it (real start-up, collector on,
// sanitizers of the build): the room's view camera made from the game data, cloned at room
// start, following its target every frame, and the camera built-ins as compiled code calls them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(CameraGame, TheViewCameraFollowsThePlayerAcrossTheRoom)
{
    const std::string cmd = std::string(VX_CAMERA_GAME_EXE) + " -game \"" + VX_CAMERA_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected = {
        "frame 1: player x 150, view camera x 0 y 0, panned x 0",
        "view camera width 320, border 64, target 0, port width 320",
        "own camera: speed -1, border 0, target -1, matrix is an array 1, moved to 30",
        "destroyed: x -1, default camera 0, a new camera reuses its id 1",
    };
    // The cameras move after each frame's step, so a frame reads where the last one left them:
    // once the player is past 320 - 64 the first view keeps it 64 inside, until the room ends at
    // 680; the second view's script moves it 10 a frame and it never follows its target.
    for (int f = 2; f <= 20; ++f) {
        const int before = 100 + 50 * (f - 1);
        int x = before + 64 > 320 ? before + 64 - 320 : 0;
        if (x > 680) x = 680;
        expected.push_back("frame " + std::to_string(f) + ": player x " + std::to_string(100 + 50 * f) +
                           ", view camera x " + std::to_string(x) + " y 0, panned x " + std::to_string(10 * (f - 1)));
        if (f == 2) expected.push_back("active camera between frames -1");
    }
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
