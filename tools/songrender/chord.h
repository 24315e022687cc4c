// Chord symbols and keys of the song sources: the pitches every pattern and effect is built from.
#pragma once

#include <string>
#include <vector>

namespace songrender {

struct Chord {
    int root = 0;  // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root, ascending, starting with 0
};

struct Key {
    int tonic = 0;  // pitch class
    bool minor = false;
};

// "C", "F#m", "Bb7", "Dmaj7", "Em7", "Asus2", "Gsus4", "Bdim", "Cadd9", "A6"; false on anything else.
bool ParseChord(const std::string& symbol, Chord* out);
// "D" (major) or "Em" (natural minor).
bool ParseKey(const std::string& symbol, Key* out);

// The MIDI note of chord tone `index` (0 the root, 1 the next tone up, ... wrapping into the next
// octave), the root placed in `octave` (MIDI octave numbering: C4 = 60).
int ChordToneNote(const Chord& chord, int index, int octave);
// The MIDI note of scale degree `degree` (1 the tonic; 8 the tonic an octave up) of the key.
int ScaleDegreeNote(const Key& key, int degree, int octave);

}  // namespace songrender
