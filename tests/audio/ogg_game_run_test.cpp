// labels: runner audio ogg
// The Ogg game run by the real runner. A sound decoded on load, one decoded from memory and a
// streamed loop reach the device's file as the library's own decode of their fixtures, the loop
// joining exactly at each round, and a sync group of two loops is their sum sample by sample.
// Under SDL's disk driver the device is paced as hardware is, so the threads keep ahead of it (a
// source a starved thread let run dry shows as silence, and plays on exactly after it); on the
// pull device no thread runs and the same game writes the same file every time, exact throughout.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/audio/device_file.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_audio::FindPhase;
using test_audio::Left;
using test_audio::MismatchesAcrossGaps;
using test_audio::ReadBytes;
using test_process::RunProcess;

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::string TempFile(const char* name)
{
    return std::string(::testing::TempDir()) + "vx_" + name + "_" + std::to_string(getpid()) + ".raw";
}

test_process::Result RunGame(const std::string& env)
{
    auto r = RunProcess("cd \"" + Folder(VX_OGG_GAME_FILE) + "\" && " + env +
                        " " + VX_OGG_GAME_EXE + " -game \"" + VX_OGG_GAME_FILE + "\" -headless 2>&1");
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    return r;
}

// The library's own whole decode of a fixture.
std::vector<int16_t> Reference(const char* name)
{
    return test_audio::Reference(std::string(VX_OGG_FIXTURES) + "/" + name);
}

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

long FirstSound(const std::vector<int32_t>& f, long from)
{
    while (from < long(f.size()) && f[size_t(from)] == 0) ++from;
    return from;
}

int32_t Clip(int32_t v);

// Frames of [at, at + count) that differ from the expectation; the first is kept in `first`.
template <class F>
long Mismatches(const std::vector<int32_t>& f, long at, long count, F expected, long* first)
{
    long bad = 0;
    *first = -1;
    for (long i = 0; i < count; ++i) {
        const bool off = at + i >= long(f.size()) || f[size_t(at + i)] != expected(i);
        if (off && bad++ == 0) *first = i;
    }
    return bad;
}

int32_t Clip(int32_t v) { return v > 32767 ? 32767 : (v < -32767 ? -32767 : v); }

struct Onsets {
    long whole, memory, stream, sync;
};

// Each phase against its reference. The mixer ends a one-shot a frame before its last one.
void CheckPhases(const std::vector<int32_t>& f, const Onsets& at, bool paced)
{
    const std::vector<int16_t> whole = Reference("whole.ogg"), memory = Reference("memory.ogg"),
                               loop = Reference("stream_loop.ogg"), longer = Reference("sync_long.ogg"),
                               shorter = Reference("sync_short.ogg");
    ASSERT_EQ(whole.size(), 14400u);
    ASSERT_EQ(loop.size(), 9600u);
    struct Phase {
        const char* what;
        long at, count;
        bool threaded;
        std::function<int32_t(long)> expected;
    };
    const Phase phases[] = {
        {"decoded on load", at.whole, long(whole.size()) - 1, false, [&](long i) { return int32_t(whole[size_t(i)]); }},
        {"decoded from memory", at.memory, long(memory.size()) - 1, true,
         [&](long i) { return int32_t(memory[size_t(i)]); }},
        {"the streamed loop over three rounds", at.stream, 3 * long(loop.size()), true,
         [&](long i) { return int32_t(loop[size_t(i) % loop.size()]); }},
        {"the sync group over two seconds", at.sync, 96000, true,
         [&](long i) {
             return Clip(int32_t(longer[size_t(i) % longer.size()]) + shorter[size_t(i) % shorter.size()]);
         }},
    };
    for (const Phase& p : phases) {
        long first = 0, gaps = 0;
        const long bad = paced && p.threaded ? MismatchesAcrossGaps(f, p.at, p.count, p.expected, &first, &gaps)
                                             : Mismatches(f, p.at, p.count, p.expected, &first);
        EXPECT_EQ(bad, 0) << p.what << " from " << p.at << ": first at " << first;
        if (gaps > 0) std::printf("%s: %ld frames of underrun\n", p.what, gaps);
    }
    EXPECT_EQ(f[size_t(at.whole + 14400)], 0) << "silence after the sound decoded on load";
}

}  // namespace

TEST(OggGameRun, PullDeviceWritesTheReferencesAndTheSameFileTwice)
{
    std::vector<std::vector<char>> files;
    for (int run = 0; run < 2; ++run) {
        const std::string file = TempFile(run ? "ogg_game_pull_b" : "ogg_game_pull_a");
        std::remove(file.c_str());
        auto r = RunGame("VX_TEST_AUDIO=pull:" + file);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("trace: decoded on load yes"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("trace: sync group 0 channels 0 1"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("trace: stream playing no, group playing no"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("ThreadIndex"), std::string::npos) << r.out;
        files.push_back(ReadBytes(file));
        std::remove(file.c_str());
        if (run == 0) {
            auto marks = Marks(r.out);
            for (const char* phase : {"whole", "memory", "stream", "sync", "end"}) ASSERT_GT(marks[phase], 0) << phase;
            CheckPhases(Left(files[0]), {marks["whole"], marks["memory"], marks["stream"], marks["sync"]}, false);
        }
    }
    ASSERT_GT(files[0].size(), 48000u * 8);
    EXPECT_TRUE(files[0] == files[1]) << "the mix depends on the frame count alone";
}

TEST(OggGameRun, DiskDriverPacedAsHardware)
{
    const std::string file = TempFile("ogg_game_disk");
    std::remove(file.c_str());
    // 1024 frames a callback at 48 kHz: a callback every 21 ms, as a sound card asks.
    auto r = RunGame("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=21 SDL_DISKAUDIOFILE=" + file);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("trace: device rate 48000"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ThreadIndex"), std::string::npos) << r.out;
    const std::vector<int32_t> f = Left(ReadBytes(file));
    std::remove(file.c_str());
    // Each phase is found by its first 64 samples: a loaded machine may run the game's steps, and
    // with them the gaps between phases, late.
    const std::vector<int16_t> memory = Reference("memory.ogg"), loop = Reference("stream_loop.ogg"),
                               longer = Reference("sync_long.ogg"), shorter = Reference("sync_short.ogg");
    Onsets at{};
    at.whole = FirstSound(f, 0);
    at.memory = FindPhase(f, at.whole + 14400, [&](long i) { return int32_t(memory[size_t(i)]); });
    at.stream = FindPhase(f, at.memory + 12000, [&](long i) { return int32_t(loop[size_t(i)]); });
    at.sync = FindPhase(f, at.stream + 3 * 9600,
                        [&](long i) { return Clip(int32_t(longer[size_t(i)]) + shorter[size_t(i)]); });
    ASSERT_LT(at.sync + 96000, long(f.size())) << "the file holds every phase";
    CheckPhases(f, at, true);
}
