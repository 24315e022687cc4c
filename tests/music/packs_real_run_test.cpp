// labels: packs
// The chord-fitted effects and the menu loop in the real game, run by the real runner as a process
// with the music driver in its room. Under SDL's disk driver, paced: the menu loop reaches the
// device's file from the point its start was seeded to, fading in; then the first built-in song,
// its loops silenced, and the four effects called every two seconds: each reaches the file, and
// the loudest pitch at its onset is a note of the chord the loop plays then, as the song's source
// names it. On the pull device, a fixture pack of one pure tone a sound: each effect is exactly
// the tone of its chord and slot.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/music/music_tones.h"
#include "tests/music/real_run.h"
#include "tests/support/tree_path.h"

namespace {

using music_real::GameRun;
using music_real::RunGame;
using music_real::Said;

constexpr int kPacksRate = 48000;
// Above the effects' highest note: a move sounds up to the root an octave over its octave-5 chord
// (B6, 1976 Hz), as the loop's second is in its last quarter when the effect is called.
constexpr double kHighestNote = 2100;

struct Effect {
    std::string kind, group;
    int arg = 0;
    double at = 0, len = 0;  // seconds into the loop, of its length
};

std::vector<Effect> Effects(const GameRun& run, double* menuAt = nullptr)
{
    std::vector<Effect> out;
    for (const std::string& line : Said(run.out)) {
        std::istringstream in(line);
        std::string word, skip;
        in >> word;
        if (word == "menu" && menuAt) in >> skip >> *menuAt;
        if (word != "effect") continue;
        Effect e;
        in >> e.kind >> e.arg >> skip >> e.group >> skip >> e.at >> skip >> e.len;
        out.push_back(e);
    }
    return out;
}

// Where each sound begins, in order, at most `count` of them: a 10 ms window at least four times
// as loud as the loudest of the 100 ms before it (a sound may still ring when the next one starts;
// the loops are silenced), at least half a second after the last onset.
std::vector<long> Onsets(const std::vector<float>& mix, long from, size_t count)
{
    constexpr long kWindow = kPacksRate / 100;
    std::vector<double> level;
    for (long at = std::max(0L, from); at + kWindow <= long(mix.size()); at += kWindow)
        level.push_back(music_tones::Rms(mix, at, kWindow));
    std::vector<long> out;
    long last = -kPacksRate;
    for (size_t w = 10; w < level.size() && out.size() < count; ++w) {
        double before = 0;
        for (size_t k = w - 10; k < w; ++k) before = std::max(before, level[k]);
        const long at = std::max(0L, from) + long(w) * kWindow;
        if (level[w] > 1e-3 && level[w] > 4 * before && at - last >= kPacksRate / 2) {
            out.push_back(at);
            last = at;
        }
    }
    return out;
}

// The pitch classes (C = 0) of a chord symbol: a root letter, "#" or "b", then "m" for minor.
std::vector<int> ChordNotes(const std::string& symbol)
{
    static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G') return {};
    int root = kLetters[symbol[0] - 'A'];
    size_t at = 1;
    if (at < symbol.size() && symbol[at] == '#') root += 1, ++at;
    else if (at < symbol.size() && symbol[at] == 'b') root += 11, ++at;
    const bool minor = at < symbol.size() && symbol[at] == 'm';
    return {root % 12, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12};
}

int PitchClass(double hz) { return ((int(std::lround(12 * std::log2(hz / 440))) + 9) % 12 + 12) % 12; }

TEST(PacksRealRun, EffectsSoundTheirChordAndTheMenuLoopFadesInFromItsSeededPoint)
{
    const GameRun run = RunGame(VX_MUSIC_REAL_FILE, "effects");
    double menuAt = -1;
    const std::vector<Effect> effects = Effects(run, &menuAt);
    ASSERT_EQ(effects.size(), 8u) << run.out;
    ASSERT_GE(menuAt, 0) << run.out;
    const std::vector<float>& mix = run.left;

    // The menu loop: its own samples from the seeded point, louder second by second while it fades
    // in over 2.5 s.
    const std::vector<float> whole = music_real::Reference(std::string(VX_GAME_DATA_DIR) + "/audio/menu_loop.ogg");
    ASSERT_GT(whole.size(), size_t(kPacksRate));
    // The loop as it plays from the seeded point (the printed point is rounded to 10 ms), round
    // past its end as often as the checks below reach.
    const long start = long(menuAt * kPacksRate) % long(whole.size());
    std::vector<float> played(whole.begin() + start, whole.end());
    while (played.size() < size_t(4 * kPacksRate + music_real::kMatch))
        played.insert(played.end(), whole.begin(), whole.end());
    // Matched a second in, where the fade barely changes over the match, a second past the first
    // sound.
    const std::vector<float> loop(played.begin() + kPacksRate, played.end());
    long first = 0;
    while (first < long(mix.size()) && std::fabs(mix[size_t(first)]) < 1e-6f) ++first;
    auto [at, likeness] = music_real::Find(mix, first + kPacksRate - 4096, first + kPacksRate + 8192, loop);
    EXPECT_GT(likeness, 0.9) << "the menu loop from " << menuAt << " s not found";
    at -= kPacksRate;
    // The fade's gain at a time: the mix's level over the loop's own level at the same samples, so
    // that the music's own quiet and loud passages do not pass for the fade.
    const auto gain = [&](long t) {
        return music_tones::Rms(mix, at + t, kPacksRate / 2) /
               std::max(1e-9, music_tones::Rms(played, t, kPacksRate / 2));
    };
    const double early = gain(0), later = gain(kPacksRate), full = gain(3 * kPacksRate);
    EXPECT_LT(early * 2, later);
    EXPECT_LT(later * 1.2, full);

    // The effects, after the menu loop's fade-out and stop.
    const std::vector<long> onsets = Onsets(mix, at + 7 * kPacksRate, effects.size());
    ASSERT_EQ(onsets.size(), effects.size()) << "each effect reaches the file";
    for (size_t i = 0; i < effects.size(); ++i) {
        const Effect& e = effects[i];
        const std::vector<int> notes = ChordNotes(e.group);
        ASSERT_EQ(notes.size(), 3u) << e.group;
        const double hz = music_tones::Peak(mix, onsets[i] + kPacksRate / 50, kPacksRate / 10, 100, kHighestNote);
        const int pc = PitchClass(hz);
        EXPECT_NE(std::find(notes.begin(), notes.end(), pc), notes.end())
            << e.kind << " " << e.arg << " under " << e.group << " at " << e.at << " s: " << hz << " Hz";
    }
}

TEST(PacksRealRun, EachEffectOfAPackOfPureTonesIsExactlyItsTone)
{
    const GameRun run = RunGame(VX_MUSIC_LOSS_FILE, "effects", true, "VX_MUSIC_TRACK=1");
    const std::vector<Effect> effects = Effects(run);
    ASSERT_EQ(effects.size(), 8u) << run.out;
    const std::vector<long> onsets = Onsets(run.left, 0, effects.size());
    ASSERT_EQ(onsets.size(), effects.size());
    for (size_t i = 0; i < effects.size(); ++i) {
        const Effect& e = effects[i];
        const int chord = std::min(int(std::floor(2 * e.at / e.len)), 1);
        double want = 0;
        if (e.kind == "drop") want = 330;
        if (e.kind == "clear") want = std::vector<double>{784, 880, 988}[size_t(e.arg)];
        if (e.kind == "combo") want = std::vector<double>{1047, 1175, 1319}[size_t(e.arg)];
        if (e.kind == "move") {
            EXPECT_EQ(e.group, chord ? "m1" : "m0") << e.at;
            const int slot = int(std::floor(2 * (e.at - std::floor(e.at))));
            want = chord ? (slot ? 698 : 659) : (slot ? 587 : 523);
        }
        const double hz = music_tones::Peak(run.left, onsets[i] + kPacksRate / 50, kPacksRate / 10, 200, 1500);
        EXPECT_NEAR(hz, want, 2) << e.kind << " " << e.arg << " at " << e.at << " s";
    }
}

}  // namespace
