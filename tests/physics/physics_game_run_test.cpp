// labels: physics runner e2e gl
// The physics game run by the runner process on SDL's off-screen driver, with the collector on: a
// room with a world from its room data, bodies from its objects' physics settings, a joint made by
// a built-in, a sensor's events, and the world's debug drawing saved twice and compared with the
// pictures stored from our own run (VX_UPDATE_SCREENS=1 stores them anew).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

namespace {

using saved_pictures::Decode;
using saved_pictures::Find;
using saved_pictures::Picture;
using saved_pictures::ReadFile;

// Channels further than a small tolerance from the stored picture (drivers may round lines).
int Off(const std::string& shot, const std::string& stored)
{
    if (std::getenv("VX_UPDATE_SCREENS")) fs::copy_file(shot, stored, fs::copy_options::overwrite_existing);
    const Picture got = Decode(ReadFile(shot));
    const Picture want = Decode(ReadFile(stored));
    if (want.rgba.empty() || got.w != want.w || got.h != want.h) return -1;
    int off = 0;
    for (size_t i = 0; i < want.rgba.size(); ++i) off += std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 8;
    return off;
}

}  // namespace

TEST(PhysicsGame, BoxesStackAPendulumSwingsThroughASensorAndTheWorldDrawsAsStored)
{
    char folder[] = "/tmp/vx_physics_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
                                 std::string(VX_PHYSICS_GAME_EXE) + " -game \"" + VX_PHYSICS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "joint 1 between the anchor and the bob",
        "ramp bound to the ground as fixture 1",
        // Three touching pairs (ground and bottom box, and the boxes above), one pair of events
        // each per step while awake; none once the stack sleeps.
        "frame 3: box events in the last step 6",
        "frame 10: box events in the last step 6",
        // A sensor raises its events once each time the overlap begins: each pass of the swing.
        "frame 46: the bob enters the sensor",
        "frame 60: box events in the last step 0",
        "frame 167: the bob enters the sensor",
        "the stack stands: bottom at (40, 74), top at (40, 42), top angle 0",
        "the bob is 38 pixels from the anchor; the sensor was entered on each pass",
        "joint anchor at (96, 10)",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const std::string dir = VX_PHYSICS_GAME_PICTURES;
    for (const char* name : {"physics_shot_start.png", "physics_shot_later.png"}) {
        const std::string shot = Find(folder, name);
        ASSERT_FALSE(shot.empty()) << "no " << name << " in " << folder;
        EXPECT_EQ(Off(shot, dir + "/" + name), 0) << name << " differs from the stored picture; the shot is " << shot;
    }
    if (!HasFailure()) fs::remove_all(folder);
}
