// Scoring: the timed notes of a loop or an effect, from its patterns and chords.
#pragma once

#include <vector>

#include "tools/songrender/song_source.h"

namespace songrender {

struct NoteEvent {
    double start = 0;  // seconds
    double length = 0;  // seconds
    int channel = 0;
    int key = 60;
    int velocity = 90;
};

struct ChannelSetup {
    int channel = 0;
    int program = 0;
    int bank = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    bool drums = false;
};

struct Performance {
    std::vector<ChannelSetup> channels;
    std::vector<NoteEvent> notes;
};

// One pass of the loop: every note starts inside [0, 60 / bpm x beats) and, unless the loop is an
// ending, ends before it.
Performance ScoreLoop(const SongSource& song, const LoopSource& loop);
// The loop's length in seconds.
double LoopSeconds(const LoopSource& loop);
// One sound of an effect family over a chord.
Performance ScoreEffect(const SongSource& song, const EffectSource& effect, const Chord& chord, size_t variant);
// The same notes `copies` times, each `period` seconds after the one before.
Performance Repeat(const Performance& p, int copies, double period);

}  // namespace songrender
