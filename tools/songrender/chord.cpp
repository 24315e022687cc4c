/*
 * Reads chord and key symbols and turns positions within them into note numbers. ParseChord and
 * ParseKey share ReadPitchClass, which gives semitones above C and where the suffix starts.
 * ChordToneNote and ScaleDegreeNote then use FloorDiv to carry positions outside one octave up or
 * down.
 */
#include "tools/songrender/chord.h"

#include <cstddef>

namespace songrender {

namespace {

// Reads a note name (letter with an optional sharp or flat) from the front of `s`.
bool ReadPitchClass(const std::string& s, size_t* pos, int* pc)
{
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return false;
    // An accidental can take this to -1 or 12, hence the wrap below: "Cb" gives 11 and "B#" gives
    // 0.
    int v = kLetters[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        ++v;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        --v;
        ++i;
    }
    *pc = (v + 12) % 12;
    *pos = i;
    return true;
}

// Rounds down for a positive b, where plain division rounds towards zero: -1 by 3 gives -1, and -4
// gives -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

bool ParseChord(const std::string& symbol, Chord* out)
{
    size_t pos = 0;
    int root = 0;
    if (!ReadPitchClass(symbol, &pos, &root)) return false;
    struct Quality {
        const char* suffix;
        std::vector<int> intervals;
    };
    static const Quality kQualities[] = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}},     {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},   {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}}, {"6", {0, 4, 7, 9}}, {"madd9", {0, 3, 7, 14}},
    };
    std::string rest = symbol.substr(pos);
    for (const Quality& q : kQualities) {
        // The whole suffix has to match, so the table's order does not matter; `out` is untouched
        // when none does.
        if (rest == q.suffix) {
            out->root = root;
            out->intervals = q.intervals;
            return true;
        }
    }
    return false;
}

bool ParseKey(const std::string& symbol, Key* out)
{
    size_t pos = 0;
    int tonic = 0;
    if (!ReadPitchClass(symbol, &pos, &tonic)) return false;
    std::string rest = symbol.substr(pos);
    if (rest != "" && rest != "m") return false;
    out->tonic = tonic;
    out->minor = rest == "m";
    return true;
}

// Needs at least one interval, as n divides. For C major in octave 4, index 0 is 60, index 3 is 72
// and index -1 is 55.
int ChordToneNote(const Chord& chord, int index, int octave)
{
    int n = int(chord.intervals.size());
    int up = FloorDiv(index, n);
    int tone = index - up * n;
    return (octave + 1) * 12 + chord.root + chord.intervals[size_t(tone)] + 12 * up;
}

// Degrees count from 1: in C major, octave 4, degree 8 is 72 and degree 0 is 59, the seventh below
// the tonic.
int ScaleDegreeNote(const Key& key, int degree, int octave)
{
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    int d = degree - 1;
    int up = FloorDiv(d, 7);
    int step = d - up * 7;
    return (octave + 1) * 12 + key.tonic + (key.minor ? kMinor : kMajor)[step] + 12 * up;
}

}  // namespace songrender
