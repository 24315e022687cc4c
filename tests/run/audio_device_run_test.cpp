// labels: runner audio_device
// The runner process brings its output device up at start-up and closes it at the end: through
// SDL's disk driver the mix lands in a file, an unknown driver leaves it on the silent device,
// and -noaudio opens nothing.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;

const char kFallback[] = "Could not initialize audio output device.  Falling back to use dummy output.";

std::string Game(const std::string& env, const std::string& args = "")
{
    return env + " " VX_MAINLOOP_GAME_EXE " -game \"" VX_MAINLOOP_GAME_FILE "\" -headless " + args + " 2>&1";
}

}  // namespace

TEST(AudioDeviceRun, DiskDriverReceivesTheMix)
{
    std::string file = std::string(::testing::TempDir()) + "vx_runner_audio.raw";
    std::remove(file.c_str());
    ProcessRun r = RunProcess(Game("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE=" + file));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find(kFallback), std::string::npos) << r.out;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << r.out;
    EXPECT_GT(st.st_size, 0);
    EXPECT_EQ(st.st_size % 8, 0) << "stereo float frames";
    std::remove(file.c_str());
}

TEST(AudioDeviceRun, UnknownDriverFallsBackAndTheGameRunsOn)
{
    ProcessRun r = RunProcess(Game("SDL_AUDIODRIVER=no-such-driver"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(kFallback), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("trace: A begin step"), std::string::npos) << r.out;
}

TEST(AudioDeviceRun, NoAudioOpensNoDevice)
{
    ProcessRun r = RunProcess(Game("SDL_AUDIODRIVER=no-such-driver", "-noaudio"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find(kFallback), std::string::npos) << r.out;
}
