/*
 * Turns patterns, chords and instruments into notes timed in seconds. ScoreLoop walks each part
 * step by step, repeating its pattern to the loop's end and picking the chord by position, while
 * ScoreEffect plays one pattern once over a given chord. Both resolve pitches through NoteOf and
 * set up a channel before adding its notes. Nothing here is random or kept between calls, so equal
 * sources give equal notes, on which the render cache's digests depend.
 */
#include "tools/songrender/score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace songrender {

namespace {

// A small deterministic spread of velocities, so that repeated steps do not all strike alike.
int Humanize(uint32_t a, uint32_t b)
{
    // Unsigned arithmetic wraps, so the result is the same on each run; the remainder 0 to 8
    // becomes an offset of -4 to 4.
    uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h % 9) - 4;
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

ChannelSetup SetupOf(const Instrument& in)
{
    return ChannelSetup{in.channel, in.program, in.bank, in.volume, in.pan, in.reverb, in.drums};
}

// A pitch is either a degree of the song's key or a tone of the current chord; its own octave adds
// to the caller's. Results outside 12 to 120 are clamped, not shifted by octaves.
int NoteOf(const SongSource& song, const Pitch& p, const Chord& chord, int octave)
{
    int key = p.scale ? ScaleDegreeNote(song.key, p.index, octave + p.octave)
                      : ChordToneNote(chord, p.index, octave + p.octave);
    return Clamp(key, 12, 120);
}

// Steps held after step `s` of a pattern that repeats, counting at most `limit` steps.
int HoldsAfter(const std::vector<Step>& steps, int s, int limit)
{
    // The index wraps, so holds at the pattern's start lengthen a note at its end; the limit stops
    // the count at the loop's end.
    int n = 0;
    while (n < limit && steps[size_t(s + 1 + n) % steps.size()].kind == Step::kHold) ++n;
    return n;
}

}  // namespace

double LoopSeconds(const LoopSource& loop) { return 60.0 / loop.bpm * loop.beats; }

Performance ScoreLoop(const SongSource& song, const LoopSource& loop)
{
    Performance perf;
    const std::vector<std::string>& progression = song.progressions.at(loop.progression);
    const double beat_s = 60.0 / loop.bpm;
    const double loop_s = LoopSeconds(loop);
    std::vector<int> used;
    for (size_t pi = 0; pi < loop.parts.size(); ++pi) {
        const Part& part = song.parts.at(loop.parts[pi]);
        const Instrument& in = song.instruments.at(part.instrument);
        // Instruments may share a channel, as drum kits do; the first part to use it decides its
        // setup.
        if (std::find(used.begin(), used.end(), in.channel) == used.end()) {
            used.push_back(in.channel);
            perf.channels.push_back(SetupOf(in));
        }
        const int total = loop.beats * part.grid;
        const double step_s = beat_s / part.grid;
        if (in.drums) {
            for (const auto& [note, line] : part.drum_lines) {
                for (int s = 0; s < total; ++s) {
                    // Shorter lines start over: with 16 steps, step 20 reads entry 4. Zero is a
                    // rest.
                    int v = line[size_t(s) % line.size()];
                    if (v <= 0) continue;
                    perf.notes.push_back(NoteEvent{s * step_s, std::min(0.2, step_s), in.channel, note,
                                                   Clamp(v + Humanize(uint32_t(s), uint32_t(note)), 1, 127)});
                }
            }
            continue;
        }
        for (int s = 0; s < total; ++s) {
            const Step& step = part.steps[size_t(s) % part.steps.size()];
            if (step.kind != Step::kNotes) continue;
            const double start = s * step_s;
            // Chords share the loop evenly: with 64 steps and 4 chords, step 31 gives 1.94 and so
            // chord 1. The min keeps the index inside the list.
            size_t ci = std::min(progression.size() - 1, size_t(double(s) / total * double(progression.size())));
            const Chord& chord = song.chords.at(progression[ci]);
            int held = 1 + HoldsAfter(part.steps, s, total - s - 1);
            // At 120 bpm and grid 4 a step lasts 0.125 s, so a note held 4 steps at gate 0.95
            // sounds 0.475 s. A gate above 1 overlaps the following steps.
            double length = held * step_s * part.gate;
            // Ends the note 4 ms before the loop's end at the latest; an ending may ring on past
            // it.
            if (!loop.ending) length = std::min(length, loop_s - start - 0.004);
            // Very short notes are dropped: one step at 300 bpm, grid 12 and gate 0.05 is about
            // 0.0008 s.
            if (length <= 0.001) continue;
            for (const Pitch& p : step.pitches) {
                int key = NoteOf(song, p, chord, in.octave + part.octave);
                // The part's position enters the hash, so two parts striking the same key on the
                // same step can differ in velocity.
                int vel = Clamp(part.velocity + step.accent + Humanize(uint32_t(s), uint32_t(key + 128 * pi)), 1, 127);
                perf.notes.push_back(NoteEvent{start, length, in.channel, key, vel});
            }
        }
    }
    return perf;
}

Performance ScoreEffect(const SongSource& song, const EffectSource& effect, const Chord& chord, size_t variant)
{
    Performance perf;
    Instrument in = effect.instrument;
    // An effect is scored alone, so it uses channel 0 whatever the instrument says.
    in.channel = 0;
    perf.channels.push_back(SetupOf(in));
    const std::vector<Step>& steps = effect.variants.at(variant);
    const int total = int(steps.size());
    for (int s = 0; s < total; ++s) {
        const Step& step = steps[size_t(s)];
        if (step.kind != Step::kNotes) continue;
        // Holds do not wrap here, and neither gate nor velocity spread applies. With steps of 0.05
        // s, a note at step 2 with two holds starts at 0.1 s and lasts 0.15 s.
        int held = 1;
        while (s + held < total && steps[size_t(s + held)].kind == Step::kHold) ++held;
        for (const Pitch& p : step.pitches) {
            int key = NoteOf(song, p, chord, in.octave);
            perf.notes.push_back(
                NoteEvent{s * effect.step_s, held * effect.step_s, 0, key, Clamp(100 + step.accent, 1, 127)});
        }
    }
    return perf;
}

// Notes of one copy may run into the next, since only the starts are shifted. Zero copies leave
// the channels without notes.
Performance Repeat(const Performance& p, int copies, double period)
{
    Performance out;
    out.channels = p.channels;
    for (int c = 0; c < copies; ++c)
        for (NoteEvent n : p.notes) {
            n.start += c * period;
            out.notes.push_back(n);
        }
    return out;
}

}  // namespace songrender
