// labels: runner audio sounds
// The stream game run by the real runner, every step a 60th of a second: the streamed loop's
// position rises a step at a time and wraps at its length, moves where it is set, the fade ends
// silent, and a destroyed stream still exists as an id yet no longer plays. A file of the same name
// in the save folder wins over the game's own. A buffer sound and a play queue made from buffer
// writes play, the queue's buffers reported back in order. On the pull device and under SDL's disk
// driver alike, the device's file holds each sound's samples in the order the game played them.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/audio/device_file.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;

constexpr double kStep = 1.0 / 60;
// The game's sounds are mono, panned to the centre: each channel carries them at cos 45°.
constexpr double kCentre = 0.70710678118654752;

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::string StreamTempFile(const char* name)
{
    return std::string(::testing::TempDir()) + "vx_" + name + "_" + std::to_string(getpid()) + ".raw";
}

std::string SaveHome() { return std::string(::testing::TempDir()) + "vx_stream_home_" + std::to_string(getpid()); }

test_process::Result RunStreamGame(const std::string& env)
{
    auto r = RunProcess("cd \"" + FolderOf(VX_STREAM_GAME_FILE) + "\" && XDG_DATA_HOME=\"" + SaveHome() + "\" " + env +
                        " " + VX_STREAM_GAME_EXE + " -game \"" + VX_STREAM_GAME_FILE + "\" -headless 2>&1");
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    return r;
}

// "pos <step> <seconds> <runner clock>" lines: the loop's position at each step, and the runner's
// clock in seconds as the step read it.
struct Reading {
    double seconds = 0;
    double at = 0;
};

std::map<int, Reading> Readings(const std::string& out)
{
    std::map<int, Reading> pos;
    for (const std::string& line : test_process::TraceLines(out)) {
        std::istringstream in(line);
        std::string word;
        int step = 0;
        Reading r;
        if (in >> word >> step >> r.seconds >> r.at && word == "pos") pos[step] = r;
    }
    return pos;
}

std::map<int, double> Positions(const std::map<int, Reading>& readings)
{
    std::map<int, double> pos;
    for (const auto& [step, r] : readings) pos[step] = r.seconds;
    return pos;
}

// What the game said, on any device: the stream's answers, the destroyed stream's, the buffer
// sound's and the queue's. The status event comes once, in the first steps; the queue's three
// buffers come back in the order they were queued, none as shut down.
void CheckSaid(const std::string& out)
{
    const char* said[] = {
        "create stream 300000\n",
        "audio_create_stream : could not file file '../stream_outside.ogg'\n",
        "trace: stream 300000 type 1, outside -1, voice yes, length 0.2000",
        "trace: faded gain 0.000",
        "trace: stopped playing 0",
        "trace: again a voice",
        "trace: destroy 1 exists 1",
        "Error: no sound exists for soundid 300000\n",
        "audio_destroy_stream : Invalid stream id: 250000\n",
        "trace: after destroy: voice playing 0, play 0, destroy again -1, destroy 250000 -1",
        "trace: buffer sound 100000 length 0.100",
        "trace: buffer sound plays yes",
        "create queue 200000\n",
        "trace: queue 200000 plays yes",
    };
    for (const char* text : said) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;

    std::vector<std::string> status, queued, events;
    for (const std::string& line : test_process::TraceLines(out)) {
        if (line.rfind("status event", 0) == 0) status.push_back(line);
        if (line.rfind("queued buffer", 0) == 0) queued.push_back(line.substr(14, line.find(' ', 14) - 14));
        if (line.rfind("queue event", 0) == 0) events.push_back(line);
    }
    ASSERT_EQ(status.size(), 1u) << out;
    EXPECT_TRUE(status[0] == "status event at step 0: available" || status[0] == "status event at step 1: available")
        << status[0];
    ASSERT_EQ(queued.size(), 3u) << out;
    ASSERT_EQ(events.size(), 3u) << out;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(events[i], "queue event queue 200000 buffer " + queued[i] + " shutdown 0") << out;
}

// The game's u8 ramp from `from` on, as the raw values about 0 the mixer reads.
std::vector<int> Ramp(int bytes, int from)
{
    std::vector<int> raw(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i) raw[size_t(i)] = (from + i) % 256 - 128;
    return raw;
}

// Whether frame k of a 16 kHz sound mixed at 48 kHz lies between the source samples about k / 3:
// the mixer interpolates between neighbours, so anything outside them is another sound's sample.
bool Between(const std::vector<int>& source, long k, float value)
{
    const long j = k / 3;
    int lo = source[size_t(j)], hi = lo;
    for (long n : {j - 1, j + 1}) {
        if (n < 0 || n >= long(source.size())) continue;
        lo = std::min(lo, source[size_t(n)]);
        hi = std::max(hi, source[size_t(n)]);
    }
    const float raw = float(double(value) * 128.0 / kCentre);
    return raw >= float(lo) - 0.01f && raw <= float(hi) + 0.01f;
}

// The first frame from `from` on where a 16 kHz sound of `source` begins: its first sample exactly,
// then 64 frames between their neighbours.
long FindRamp(const std::vector<float>& left, long from, const std::vector<int>& source)
{
    for (long p = from; p + 64 <= long(left.size()); ++p) {
        if (std::fabs(double(left[size_t(p)]) * 128.0 / kCentre - source[0]) > 0.01) continue;
        long k = 1;
        while (k < 64 && Between(source, k, left[size_t(p + k)])) ++k;
        if (k == 64) return p;
    }
    return long(left.size());
}

// Each sound the game played, found in the device's file in the order played and followed sample
// by sample: the streamed loop's first round and its join into the next (a paced device may let a
// starved thread run it dry: silence, then on exactly); the stream played again after its stop,
// after silence; the buffer sound's 1600 samples alone, the stream's voice gone; then the queue's
// three buffers one after another. A one-shot's last frames are left out: the mixer ends it a frame
// before its last one.
void CheckSoundsInOrder(const std::string& file, bool paced)
{
    const std::vector<char> bytes = test_audio::ReadBytes(file);
    const std::vector<int32_t> f = test_audio::Left(bytes, kCentre);
    const std::vector<float> left = test_audio::LeftFloats(bytes);
    const std::vector<int16_t> loop = test_audio::Reference(std::string(VX_OGG_FIXTURES) + "/stream_loop.ogg");
    ASSERT_EQ(loop.size(), 9600u);
    const auto looped = [&](long i) { return int32_t(loop[size_t(i) % loop.size()]); };

    const long stream = test_audio::FindPhase(f, 0, looped);
    ASSERT_LT(stream, long(f.size())) << "the streamed loop";
    long first = 0, gaps = 0;
    EXPECT_EQ(test_audio::MismatchesAcrossGaps(f, stream, 12000, looped, &first, &gaps), 0)
        << "the streamed loop from " << stream << ": first at " << first;
    if (!paced) {
        EXPECT_EQ(gaps, 0) << "no thread runs dry on the pull device";
    }

    const std::vector<int> buffer = Ramp(1600, 0);
    std::vector<int> queue = Ramp(800, 0);
    for (int from : {64, 128}) {
        const std::vector<int> more = Ramp(800, from);
        queue.insert(queue.end(), more.begin(), more.end());
    }
    const long played = FindRamp(left, stream + 12000, buffer);
    ASSERT_LT(played, long(left.size())) << "the buffer sound";

    // A round of either play begins after the loop's last sample; the replay after the fade and the
    // stop, whatever number of rounds it plays before the stream's destroy stops it.
    long replay = test_audio::FindPhase(f, stream + 12000, looped);
    while (replay < played && f[size_t(replay - 1)] == looped(9599))
        replay = test_audio::FindPhase(f, replay + 1, looped);
    ASSERT_LT(replay, played) << "the stream played again";
    // The pull device mixes a frame's worth a step, so the steps between stop and replay are silent.
    if (!paced) {
        for (long p = replay - 800; p < replay; ++p) ASSERT_EQ(f[size_t(p)], 0) << "silent before the replay, at " << p;
    }

    struct Sound {
        const char* what;
        long at;
        const std::vector<int>& source;
    };
    const long queued = FindRamp(left, played + 3 * long(buffer.size()) - 6, queue);
    ASSERT_LT(queued, long(left.size())) << "the queue";
    for (const Sound& s : {Sound{"the buffer sound", played, buffer}, Sound{"the queue", queued, queue}}) {
        const long count = 3 * long(s.source.size()) - 6;
        long bad = 0, at = -1;
        for (long k = 0; k < count; ++k)
            if (s.at + k >= long(left.size()) || !Between(s.source, k, left[size_t(s.at + k)])) {
                if (bad++ == 0) at = k;
            }
        EXPECT_EQ(bad, 0) << s.what << " from " << s.at << ": first at " << at;
    }
}

// Runs the game, checks what it said, and answers the loop's position at each step.
std::map<int, Reading> RunTraced(const std::string& env)
{
    auto r = RunStreamGame(env);
    EXPECT_EQ(r.code, 0) << r.out;
    CheckSaid(r.out);
    std::map<int, Reading> pos = Readings(r.out);
    EXPECT_EQ(pos.size(), 40u) << r.out;
    return pos;
}

class StreamGameRun : public ::testing::Test {
protected:
    // A stream file beside the game's folder, which a name climbing out of it would reach.
    void SetUp() override
    {
        std::filesystem::remove_all(SaveHome());
        std::filesystem::copy_file(std::string(VX_OGG_FIXTURES) + "/stream_loop.ogg", Outside(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(SaveHome());
        std::filesystem::remove(Outside());
    }
    static std::string Outside() { return FolderOf(FolderOf(VX_STREAM_GAME_FILE)) + "/stream_outside.ogg"; }
};

TEST_F(StreamGameRun, PlaysLoopsSetsFadesStopsAndDestroys)
{
    const std::string file = StreamTempFile("stream_game_pull");
    std::remove(file.c_str());
    std::map<int, double> pos = Positions(RunTraced("VX_TEST_AUDIO=pull:" + file));
    ASSERT_EQ(pos.size(), 40u);

    // A step moves the loop on by a 60th of a second, wrapping at its 0.2 s length, but where it
    // was set to 0.05 s at step 25.
    int wraps = 0;
    for (int step = 3; step <= 40; ++step) {
        double moved = pos[step] - (step == 26 ? 0.05 : pos[step - 1]);
        if (moved < 0) {
            moved += 0.2;
            ++wraps;
        }
        EXPECT_NEAR(moved, kStep, 0.004) << "step " << step;
        EXPECT_LE(pos[step], 0.2 + 1e-4) << "step " << step;
    }
    EXPECT_GE(wraps, 2);

    CheckSoundsInOrder(file, false);
    std::remove(file.c_str());
}

// SDL's disk driver paces the device as a sound card does, 1024 frames a callback and at least
// the 21 ms asked for between callbacks, so a position moves by whole callbacks and a step may see
// none: each step's reading still lies in the loop, never falls but where it wraps or is set, and
// the loop wraps. A fall is a wrap only where the callbacks that fit in the time since the last
// reading could carry the position past the loop's end; a loaded machine stretches the steps, and
// with them the wraps the device may make.
TEST_F(StreamGameRun, UnderTheDiskDriver)
{
    const std::string file = StreamTempFile("stream_game_disk");
    std::remove(file.c_str());
    std::map<int, Reading> pos = RunTraced("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=21 SDL_DISKAUDIOFILE=" + file);
    ASSERT_EQ(pos.size(), 40u);

    constexpr double kCallback = 1024.0 / 48000, kCallbackGap = 0.021;
    int wraps = 0, rises = 0;
    for (int step = 2; step <= 40; ++step) {
        const double before = step == 26 ? 0.05 : pos[step - 1].seconds;
        const double moved = pos[step].seconds - before;
        EXPECT_GE(pos[step].seconds, 0.0) << "step " << step;
        EXPECT_LE(pos[step].seconds, 0.2 + 1e-4) << "step " << step;
        if (moved < -1e-4) {
            ++wraps;
            const double callbacks = std::floor((pos[step].at - pos[step - 1].at) / kCallbackGap) + 1;
            EXPECT_GE(before + callbacks * kCallback, 0.2 - 1e-4)
                << "step " << step << " fell from " << before << " to " << pos[step].seconds << " in "
                << pos[step].at - pos[step - 1].at << " s, too soon to have wrapped";
        } else if (moved > 1e-4) {
            ++rises;
        }
    }
    EXPECT_GE(wraps, 1);
    EXPECT_GE(rises, 10);

    CheckSoundsInOrder(file, true);
    std::remove(file.c_str());
}

TEST_F(StreamGameRun, TheSaveFolderWinsOverTheGamesFiles)
{
    std::filesystem::create_directories(SaveHome() + "/stream_game");
    std::filesystem::copy_file(std::string(VX_OGG_FIXTURES) + "/whole.ogg", SaveHome() + "/stream_game/stream_game_loop.ogg");
    auto r = RunStreamGame("VX_TEST_AUDIO=pull");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("trace: stream 300000 type 1, outside -1, voice yes, length 0.3000"), std::string::npos)
        << r.out;
}

}  // namespace
