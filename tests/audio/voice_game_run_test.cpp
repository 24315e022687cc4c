// labels: runner audio voices
// The voice game run by the real runner. On the pull device every step mixes exactly a 60th of a
// second, so the file shows each phase where the game's marks say: the sine at pitch 2 reads
// 2 kHz, a two-step stop leaves silence, a 1000 ms fade is at half amplitude half-way, and the
// voice on an emitter to the listener's right is louder on the right. Under SDL's disk driver the
// pitch shows too; under -noaudio every play leaves its result untouched and no device opens.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;

constexpr int kRate = 48000;
constexpr long kBlock = kRate / 60;

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::string TempFile(const char* name)
{
    return std::string(::testing::TempDir()) + "vx_" + name + "_" + std::to_string(getpid()) + ".raw";
}

test_process::Result RunGame(const std::string& env, const std::string& args = "")
{
    auto r = RunProcess("cd \"" + Folder(VX_VOICE_GAME_FILE) + "\" && " + env +
                        " " + VX_VOICE_GAME_EXE + " -game \"" + VX_VOICE_GAME_FILE + "\" -headless " + args + " 2>&1");
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    return r;
}

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// "mark <phase> <frames> voice yes" lines: the frames mixed when each phase began.
std::map<std::string, long> Marks(const std::string& out)
{
    std::map<std::string, long> marks;
    for (const std::string& line : test_process::TraceLines(out)) {
        std::istringstream in(line);
        std::string word, phase;
        long frames = 0;
        if (in >> word >> phase >> frames && word == "mark") marks[phase] = frames;
    }
    return marks;
}

// RMS of one channel of the stereo frames [from, to).
double Rms(const std::vector<float>& f, long from, long to, int channel)
{
    double sum = 0;
    for (long i = from; i < to; ++i) sum += double(f[size_t(2 * i + channel)]) * f[size_t(2 * i + channel)];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The frequency of the left channel over [from, to) from its sign changes.
double Frequency(const std::vector<float>& f, long from, long to, int rate)
{
    int crossings = 0;
    for (long i = from + 1; i < to; ++i)
        if ((f[size_t(2 * i)] >= 0) != (f[size_t(2 * (i - 1))] >= 0)) ++crossings;
    return crossings / 2.0 / (double(to - from) / rate);
}

}  // namespace

TEST(VoiceGameRun, PullDeviceShowsPitchStopFadeAndPosition)
{
    const std::string file = TempFile("voice_game_pull");
    std::remove(file.c_str());
    auto r = RunGame("VX_TEST_AUDIO=pull:" + file);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("trace: device rate 48000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stream play a voice, playing no"), std::string::npos)
        << "a streamed file that is not there still gives a voice id, which plays nothing\n"
        << r.out;
    EXPECT_NE(r.out.find("trace: stopped voice playing no"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("trace: plays: 400002 400003 400004"), std::string::npos)
        << "voice ids run from 400001 (the streamed play's) in the order of the plays\n"
        << r.out;
    auto marks = Marks(r.out);
    for (const char* phase : {"pitch", "stop", "fade", "right", "released"})
        ASSERT_GE(marks[phase], 0) << phase << r.out;
    EXPECT_EQ(marks["stop"] - marks["pitch"], 30 * kBlock) << "one 60th of a second per step";

    std::vector<float> f = ReadFloats(file);
    ASSERT_GE(long(f.size() / 2), marks["released"] + kBlock) << file;

    // The 1 kHz sine at pitch 2.
    EXPECT_NEAR(Frequency(f, marks["pitch"] + kBlock, marks["stop"], kRate), 2000.0, 20.0);
    EXPECT_GT(Rms(f, marks["pitch"], marks["stop"], 0), 0.1);
    // The stop's gain 0 fades out over the next block; silence from the block after it on.
    EXPECT_LT(std::fabs(f[size_t(2 * (marks["stop"] + kBlock - 1))]), 0.01f);
    EXPECT_EQ(Rms(f, marks["stop"] + kBlock, marks["fade"], 0), 0.0);
    EXPECT_EQ(Rms(f, marks["stop"] + kBlock, marks["fade"], 1), 0.0);

    // The fade: full at its start, half half-way (within one block's step of the gain), gone at
    // its end.
    const long f0 = marks["fade"];
    const double full = Rms(f, f0 + 100, f0 + kBlock, 0);
    ASSERT_GT(full, 0.1);
    const long half = f0 + kRate / 2;
    EXPECT_NEAR(Rms(f, half - kBlock / 2, half + kBlock / 2, 0) / full, 0.5, 0.03);
    EXPECT_LT(Rms(f, f0 + kRate + kBlock, f0 + kRate + 2 * kBlock, 0), 0.01 * full);

    // The emitter to the listener's right.
    const double left = Rms(f, marks["right"] + kBlock, marks["released"], 0);
    const double right = Rms(f, marks["right"] + kBlock, marks["released"], 1);
    EXPECT_GT(right, 0.05);
    EXPECT_GT(right, 2 * left) << left << " " << right;
    // Released, its voice stops in two steps.
    EXPECT_EQ(Rms(f, marks["released"] + 2 * kBlock, long(f.size() / 2), 1), 0.0);
    std::remove(file.c_str());
}

TEST(VoiceGameRun, DiskDriverPlaysTheSineAtPitchTwo)
{
    const std::string file = TempFile("voice_game_disk");
    std::remove(file.c_str());
    auto r = RunGame("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE=" + file);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("trace: stopped voice playing no"), std::string::npos) << r.out;
    int rate = 0;
    size_t at = r.out.find("trace: device rate ");
    ASSERT_NE(at, std::string::npos) << r.out;
    rate = std::atoi(r.out.c_str() + at + 19);
    ASSERT_GT(rate, 0);
    std::vector<float> f = ReadFloats(file);
    long onset = 0;
    const long frames = long(f.size() / 2);
    while (onset < frames && f[size_t(2 * onset)] == 0.0f) ++onset;
    // The sine plays for half a second of steps: a fifth of a second after its first block is
    // inside it however the device's blocks fall.
    const long from = onset + rate / 50, to = from + rate / 5;
    ASSERT_LT(to, frames) << file;
    EXPECT_NEAR(Frequency(f, from, to, rate), 2000.0, 40.0);
    std::remove(file.c_str());
}

TEST(VoiceGameRun, NoAudioPlaysNothingAndOpensNoDevice)
{
    const std::string file = TempFile("voice_game_noaudio");
    std::remove(file.c_str());
    auto r = RunGame("VX_TEST_AUDIO=pull:" + file, "-noaudio");
    ASSERT_EQ(r.code, 0) << r.out;
    // With audio off the play built-ins read nothing and leave their results as the caller set them.
    EXPECT_NE(r.out.find("trace: plays: untouched untouched untouched"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stream play untouched"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("trace: device rate 0"), std::string::npos) << r.out;
    struct stat st {};
    EXPECT_NE(stat(file.c_str(), &st), 0) << "no device wrote " << file;
}
