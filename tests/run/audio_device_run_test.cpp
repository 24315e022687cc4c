// labels: runner audio_device
// The runner process brings its output device up at start-up and closes it at the end: through
// SDL's disk driver the mix lands in a file, an unknown driver leaves it on the silent device,
// and -noaudio opens nothing. The sound game plays sounds of its data file and of an audio group.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;

const char kFallback[] = "Could not initialize audio output device.  Falling back to use dummy output.";

std::string Game(const std::string& env, const std::string& args = "")
{
    return env + " " + VX_MAINLOOP_GAME_EXE + " -game \"" + VX_MAINLOOP_GAME_FILE + "\" -headless " + args + " 2>&1";
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Where the run of `count` mono samples (pattern(i) / 32768, one gain for all, the same on both
// channels) starts among the stereo frames at or after `from`, or npos. The resampler has no
// sample after a sound's last one, so that last frame is not compared.
size_t FindSound(const std::vector<float>& frames, size_t from, size_t count, int (*pattern)(size_t))
{
    // Every start is tried, so whatever the device wrote before the sound (a slow machine can
    // hand it other frames first) does not hide the sound.
    for (size_t at = from; at + 2 * count <= frames.size(); at += 2) {
        if (frames[at] == 0.0f) continue;
        float gain = frames[at] / (pattern(0) / 32768.0f);
        if (gain < 0.1f) continue;
        size_t k = 0;
        for (; k + 1 < count; ++k) {
            float want = gain * pattern(k) / 32768.0f;
            if (std::fabs(frames[at + 2 * k] - want) > 1e-4f || std::fabs(frames[at + 2 * k + 1] - want) > 1e-4f) break;
        }
        if (k + 1 >= count) return at;
    }
    return std::string::npos;
}

int Tone(size_t i) { return int(i % 97 + 1) * 300; }
int Chime(size_t i) { return -int(i % 53 + 1) * 400; }

}  // namespace

// The sound game's tone lies in its game data file, its chime in audiogroup1.dat beside it: the
// runner prepares the tone at load, loads the group on its thread when the game asks, and the
// group's event lets the game play the chime. Both reach the disk driver's file, in order.
TEST(AudioDeviceRun, SoundsOfTheGameAndOfItsAudioGroupReachTheDevice)
{
    std::string file = std::string(::testing::TempDir()) + "vx_sound_game_" + std::to_string(getpid()) + ".raw";
    std::remove(file.c_str());
    ProcessRun r = RunProcess("cd \"" + Folder(VX_SOUND_GAME_FILE) +
                              "\" && SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 " + "SDL_DISKAUDIOFILE=" + file +
                              " " + VX_SOUND_GAME_EXE + " -game \"" + VX_SOUND_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const char* expected[] = {
        "trace: sounds 3 tone 0 chime 2 group audiogroup_chimes",
        "trace: tone prepared yes, chime prepared no",
        "Audio group 1 -> Loading...",
        "trace: load group 1: yes, again: no, group 0: no",
        "trace: group 1 loaded at once: no",
        "Audio group 1 -> Loaded",
        "trace: event 72 type audiogroup_load group_id 1 loaded yes progress 100",
        "trace: chime playing: yes",
        "trace: both sounds played",
    };
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
        at = found;
    }
    size_t events = 0;
    for (size_t p = r.out.find("trace: event 72"); p != std::string::npos; p = r.out.find("trace: event 72", p + 1))
        ++events;
    EXPECT_EQ(events, 1u);

    std::vector<float> frames = ReadFloats(file);
    // The game's sounds are made at 48000 Hz; a device at another rate resamples them.
    if (r.out.find("trace: device rate 48000") == std::string::npos) {
        float low = 0, high = 0;
        for (float f : frames) low = std::min(low, f), high = std::max(high, f);
        EXPECT_GT(high, 0.0f);
        EXPECT_LT(low, 0.0f);
    } else {
        size_t tone = FindSound(frames, 0, 97 * 50, Tone);
        ASSERT_NE(tone, std::string::npos) << "the tone is not in " << file;
        EXPECT_NE(FindSound(frames, tone + 2 * 97 * 50, 53 * 60, Chime), std::string::npos)
            << "the chime does not follow the tone in " << file;
    }
    std::remove(file.c_str());
}

TEST(AudioDeviceRun, DiskDriverReceivesTheMix)
{
    std::string file = std::string(::testing::TempDir()) + "vx_runner_audio_" + std::to_string(getpid()) + ".raw";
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

// A machine with no sound card: the sound library's own complaints stay quiet, and one line
// says that sound goes to the silent device.
TEST(AudioDeviceRun, NoSoundCardGivesOneLine)
{
    ProcessRun r = RunProcess(Game("SDL_AUDIODRIVER=alsa AUDIODEV=vx_no_such_device"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SDL_OpenAudioDevice failed"), std::string::npos) << r.out;
    const size_t at = r.out.find(kFallback);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kFallback, at + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("trace: A begin step"), std::string::npos) << r.out;
}

TEST(AudioDeviceRun, NoAudioOpensNoDevice)
{
    ProcessRun r = RunProcess(Game("SDL_AUDIODRIVER=no-such-driver", "-noaudio"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find(kFallback), std::string::npos) << r.out;
}
