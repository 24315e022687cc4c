// labels: runner audio gl e2e
// The mixer page game run by the runner process on SDL's off-screen driver with the collector on,
// its sound on the pull device, so that every step mixes exactly a 60th of a second: the overlay's
// audio page over two playing voices, a paused and a stopped one and a play queue of three
// buffers (each row's source, buffer, counts, gain, name and position, the queue's boxes with
// the play marker) is the stored picture.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(MixerPageRun, TheAudioPageOverPlayingVoicesIsTheStoredPicture)
{
    char folder[] = "/tmp/vx_mixer_page_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string mixed = std::string(folder) + "/mixed.raw";
    const test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " VX_TEST_AUDIO=pull:" + mixed +
        " " + VX_MIXER_PAGE_GAME_EXE + " -game \"" + VX_MIXER_PAGE_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(test_process::SanitizerReport(r.out), "") << r.out;
    const std::vector<std::string> expected = {"queue plays yes", "shot saved"};
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    const fs::path shot = saved_pictures::Find(folder, "mixer_page_shot.png");
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << folder;
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(shot));
    ASSERT_GT(got.w, 0);
    const int off = saved_pictures::CompareWithStored(got.rgba, got.w, got.h, VX_MIXER_PAGE_EXPECTED_PNG,
                                                      [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "channels away from the stored picture (-1: none of that size); the shot is " << shot;
    if (off == 0) fs::remove_all(folder);
}
