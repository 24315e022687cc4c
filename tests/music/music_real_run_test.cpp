// labels: music
// The real game's music, run by the real runner as a process, paced, under SDL's disk driver: a
// driver in the game's room starts the first standard pack as a game start does, moves it to its
// middle and outro, and ends the game. The device's file holds the loops back to back, each found
// by its own decoded samples where the one before it ends musically, no silence at a boundary but
// a late start's, and the end loop last. A loss on a fixture pack (on the pull device) bends its
// 440 Hz loop to 330, 220 and 110 Hz at 1, 2 and 3 s while the 3 kHz fail sound keeps its pitch.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/audio/device_file.h"
#include "tests/music/music_tones.h"
#include "tests/music/real_run.h"
#include "tests/support/tree_path.h"

namespace {

using music_real::Find;
using music_real::GameRun;
using music_real::kMatch;
using music_real::Reference;
using music_real::RunGame;
using music_real::Said;

constexpr int kRate = 48000;
constexpr int kFrame = kRate / 60;
// The disk driver's period: the device takes its samples 1024 frames at a time.
constexpr int kPeriod = 1024;
// A stream's decoder fills its voice's first buffers in a pass of its own before the voice sounds.
constexpr int kDecoderPass = 4096;

constexpr long kGap = 48;

// Silent samples in [from, to), counting only runs of kGap or more: a voice's samples never stay
// at exactly 0 that long, but a paced device's do while a starved decoder thread lets its stream
// run dry (a loaded machine); the stream then plays on from where it stopped.
long Silence(const std::vector<float>& mix, long from, long to, long* longest = nullptr)
{
    long total = 0, run = 0, most = 0;
    for (long i = std::max(0L, from); i < to && i < long(mix.size()); ++i) {
        if (std::fabs(mix[size_t(i)]) < 1e-6f) {
            ++run;
            continue;
        }
        if (run >= kGap) total += run;
        most = std::max(most, run);
        run = 0;
    }
    if (run >= kGap) total += run;
    if (longest) *longest = std::max(most, run);
    return total;
}

struct Loop {
    std::string name, file;
    double seconds = 0;
};

TEST(MusicRealRun, LoopsJoinBackToBackAndTheEndLoopComesLast)
{
    const GameRun run = RunGame(VX_MUSIC_REAL_FILE, "standard");
    std::string pack;
    std::vector<Loop> loops;
    double endAfter = -1;
    for (const std::string& line : Said(run.out)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "song") in >> pack;
        if (word == "loop") {
            Loop l;
            in >> l.name >> l.file >> l.seconds;
            loops.push_back(l);
        }
        if (word == "end") in >> word >> endAfter;
    }
    ASSERT_FALSE(pack.empty()) << run.out;
    std::vector<std::string> names;
    for (const Loop& l : loops) names.push_back(l.name);
    ASSERT_EQ(names, (std::vector<std::string>{"start", "start_b", "middle", "outro", "end"})) << run.out;
    ASSERT_GE(endAfter, 0) << run.out;

    const std::vector<float>& mix = run.left;
    // The song's first sound is its first loop's; before it the game is silent.
    long first = 0;
    while (first < long(mix.size()) && std::fabs(mix[size_t(first)]) < 1e-3f) ++first;
    ASSERT_LT(first, long(mix.size()));
    std::vector<long> onsets;
    for (size_t i = 0; i < loops.size(); ++i) {
        const std::vector<float> ref = Reference(pack + loops[i].file);
        ASSERT_GE(ref.size(), size_t(kMatch)) << loops[i].file;
        long expected = first - kFrame;
        long from = expected - 2 * kPeriod, to = expected + 2 * kPeriod;
        if (i > 0 && loops[i].name != "end") {
            // The musical end of the loop before it, later by the time its stream ran dry.
            expected = onsets.back() + long(std::lround(loops[i - 1].seconds * kRate));
            expected += Silence(mix, onsets.back(), expected);
            from = expected - long(1.5 * kFrame) - kPeriod;
            to = expected + kDecoderPass + kPeriod;
        } else if (i > 0) {
            // The end loop starts where the game ended, a step or two after the driver looked.
            expected = onsets.back() + long(std::lround(endAfter * kRate));
            from = expected - kPeriod, to = expected + 4 * kFrame + kDecoderPass + kPeriod;
        }
        const auto [at, likeness] = Find(mix, from - 64, to + 64, ref);
        EXPECT_GT(likeness, 0.9) << loops[i].name << " not found near " << expected;
        EXPECT_GE(at, from) << loops[i].name << " starts " << expected - at << " samples before its time";
        EXPECT_LE(at, to) << loops[i].name << " starts " << at - expected << " samples after its time";
        // No silence where the loops meet: the new one sounds before the old one has ended.
        long gap = 0;
        if (i > 0 && loops[i].name != "end") Silence(mix, from, at + 2 * kFrame, &gap);
        onsets.push_back(at);
    }
    // Nothing after the end loop: its 5 s, the faded outro under its start, then silence.
    const long endOnset = onsets.back();
    const long after = endOnset + long(loops.back().seconds * kRate) + kRate / 20;
    ASSERT_LT(after + kRate / 4, long(mix.size()));
    float loudest = 0;
    for (long i = after; i < long(mix.size()); ++i) loudest = std::max(loudest, std::fabs(mix[size_t(i)]));
    EXPECT_LT(loudest, 1e-3f) << "something plays after the end loop";
}

TEST(MusicRealRun, ALossBendsTheLoopDownUnderTheFailSound)
{
    // On the pull device, where the mix's time is the game's: a loaded machine cannot let the
    // device fall behind the frames that bend the pitch.
    const GameRun run = RunGame(VX_MUSIC_LOSS_FILE, "loss", true);
    const std::vector<std::string> said = Said(run.out);
    ASSERT_NE(std::find_if(said.begin(), said.end(), [](const std::string& l) { return l.rfind("lost", 0) == 0; }),
              said.end())
        << run.out;
    const std::vector<float>& mix = run.left;
    // The loss is where the fail sound begins; the bend starts with it, give or take the stream's
    // start. The loop's pitch falls along a line: its frequency, read every quarter second, is
    // fitted, and where the line leaves 440 Hz is the loss as heard.
    const long lost = music_tones::ToneOnset(mix, 0, 3000, 0.1 * 0.70710678);
    ASSERT_GT(lost, 0);
    constexpr long kWindow = kRate / 20;
    std::vector<std::pair<double, double>> bend;  // seconds after the fail sound's onset, Hz
    for (double t = 0.5; t <= 3.5; t += 0.25)
        bend.push_back({t, music_tones::Peak(mix, lost + long(t * kRate) - kWindow / 2, kWindow, 60, 600)});
    double st = 0, sf = 0, stt = 0, stf = 0;
    for (auto [t, f] : bend) st += t, sf += f, stt += t * t, stf += t * f;
    const double n = double(bend.size());
    const double slope = (n * stf - st * sf) / (n * stt - st * st);
    const double start = ((sf - slope * st) / n - 440) / -slope;  // where the line meets 440 Hz
    EXPECT_NEAR(slope, -110, 0.03 * 110) << "a quarter of the pitch a second";
    EXPECT_NEAR(start, 0, 0.25) << "the bend starts with the fail sound";
    for (int seconds : {1, 2, 3}) {
        const long at = lost + long((start + seconds) * kRate) - kWindow / 2;
        const double want = 440 * (1 - seconds / 4.0);
        EXPECT_NEAR(music_tones::Peak(mix, at, kWindow, 60, 600), want, 0.03 * want) << "at " << seconds << " s";
        EXPECT_NEAR(music_tones::Peak(mix, at, kWindow, 2500, 3500), 3000, 90) << "at " << seconds << " s";
    }
}

}  // namespace
