// labels: skeleton runner e2e gl
// The skeleton game run by the runner process on SDL's off-screen driver, with the collector on:
// skeleton sprites from the writer's skeleton block, walkers posed by their instances' frames,
// the animation-update and animation events raised on them, their bounding polygon in the
// collision tests, and the screen at three frames compared with the pictures stored from our
// own run (VX_UPDATE_SCREENS=1 stores them anew).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(SkeletonGame, WalkersAnimateRaiseTheirEventsCollideByTheirPolygonAndDrawAsStored)
{
    char folder[] = "/tmp/vx_skeleton_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 XDG_DATA_HOME=" + std::string(folder) + " " +
        std::string(VX_SKELETON_GAME_EXE) + " -game \"" + VX_SKELETON_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Spine Error"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        // At the game's 60 frames a second: 60 frames of the measured rate in a second's walk.
        "walker: walk of 60 frames, 1 bounding polygon",
        // The polygon from the feet (84) 44 up and 6 either side of x 50.
        "frame 8: box 44,40 to 56,84; meets the box 1; points on the body 100002, beside it -4",
        // The sprite's 30 frames a second at half a frame a step: 0.25 s in at step 15.
        "frame 15: 100003's event step, integer 1, track 0",
        "frame 15: 100002's event step, integer 1, track 0",
        "53 animation updates",
        // A new animation without a mix starts over from frame 0.
        "set stand: 1, now stand at frame 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const std::string dir = VX_SKELETON_GAME_PICTURES;
    for (const char* name : {"skeleton_walk_a.png", "skeleton_walk_b.png", "skeleton_walk_c.png"}) {
        const fs::path shot = saved_pictures::Find(folder, name);
        ASSERT_FALSE(shot.empty()) << "no " << name << " in " << folder;
        const saved_pictures::Picture p = saved_pictures::Decode(saved_pictures::ReadFile(shot));
        EXPECT_EQ(saved_pictures::CompareWithStored(p.rgba, p.w, p.h, dir + "/" + name, [](int, int) { return false; }),
                  0)
            << name << " differs from the stored picture; the shot is " << shot;
    }
    if (!HasFailure()) fs::remove_all(folder);
}
