// labels: sequences runner e2e gl
// The sequence drawing game run by the runner process on SDL's off-screen driver, collector on:
// a room sequence on an asset layer draws a sprite moving on a curve, a nested sequence turning
// a sprite, a nine-slice sprite stretched by its slices, a clip mask and the instance an instance
// track made; the window saved at three frames
// matches the pictures stored from our own run (VX_UPDATE_SCREENS=1 stores them anew). The
// sequence's create and step methods run with the sequence instance as self; the message
// keyframe reaches the room as broadcasts with their event data, the moment runs its script with
// the sequence instance as self, and the instance track places its instance only while its
// keyframe lasts; a sprite whose frames come from a sequence animates through it and raises its
// sequence's messages as sprite events.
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

}  // namespace

TEST(SequenceDrawRun, ARoomSequenceDrawsItsTracksAndRaisesItsEvents)
{
    char folder[] = "/tmp/vx_seqdraw_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
                                 VX_SEQDRAW_GAME_EXE + " -game \"" + VX_SEQDRAW_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        // The sequence's create method as the room builds the element, then its step method once
        // a step before the object instances' step events.
        "sequence method call 1 before step 1",
        "sequence method call 2 before step 1",
        "sequence method call 3 before step 2",
        // The instance track's keyframe runs from frame 10 to 50: its instance exists from the
        // first update, hidden until then, placed by the track and scaled by it while it lasts.
        "step 5 actors 1 at 0,0 scale 1 visible 0",
        // The message keyframe at 4 of the flipper's sequence, passed as the animation of steps 5
        // and 11 moves the place from 4 on, reaches the room after those steps' step events.
        "step 6 sprite event element 1 message flip",
        // The flipper's frames over its first seven steps, from its sprite's sequence of two
        // three-frame keyframes (frame 1, then 0) looping at one frame a step.
        "sequence frames 1100011",
        "step 12 sprite event element 1 message flip",
        "step 12 actors 1 at 56,8 scale 2 visible 1",
        // One message keyframe of two strings at frame 30: two broadcasts, each with its own event
        // data, in the update that moves the head from 30 on; the moment at 45 likewise.
        "step 31 sequence event element 2 message half",
        "step 31 sequence event element 2 message way",
        "sequence method call 41 before step 40",
        "step 46 moment, self is the sequence instance",
        "step 52 actors 1 at 56,8 scale 2 visible 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const bool update = std::getenv("VX_UPDATE_SCREENS") && std::string(std::getenv("VX_UPDATE_SCREENS")) == "1";
    bool allMatch = true;
    for (int frame : {5, 20, 40}) {
        const std::string name = "seqdraw_" + std::to_string(frame) + ".png";
        const fs::path shot = Find(folder, name);
        ASSERT_FALSE(shot.empty()) << "no " << name << " in " << folder;
        const fs::path stored = fs::path(VX_SEQDRAW_SCREENS) / name;
        if (update) fs::copy_file(shot, stored, fs::copy_options::overwrite_existing);
        const Picture got = Decode(ReadFile(shot)), want = Decode(ReadFile(stored));
        ASSERT_FALSE(want.rgba.empty()) << "no stored picture " << stored;
        ASSERT_EQ(got.w, want.w);
        ASSERT_EQ(got.h, want.h);
        // Within a small tolerance per channel: drivers may round blends and edges differently.
        int off = 0;
        for (size_t i = 0; i < want.rgba.size(); ++i) off += std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 8;
        EXPECT_EQ(off, 0) << "channels away from the stored picture at frame " << frame << "; the shot is " << shot;
        allMatch = allMatch && off == 0;
    }
    if (allMatch) fs::remove_all(folder);
}
