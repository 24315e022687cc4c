// The step patterns of the song sources. A melodic pattern is a line of space-separated steps:
//   "."      rest            "-"      hold the previous step's notes one step longer
//   "0"      chord tone 0 (the root), "1" the next tone up, ... wrapping into the next octave
//   "s5"     scale degree 5 of the song's key (s1 the tonic)
//   "'" / "," after a tone raise or lower it an octave; "+" stacks tones ("0+1+2");
//   "!" / "?" at the end of a step play it louder or softer.
// A drum line is one character a step: "x" hit, "X" accent, "o" soft, "." rest.
#pragma once

#include <string>
#include <vector>

namespace songrender {

struct Pitch {
    bool scale = false;  // a scale degree, else a chord tone
    int index = 0;
    int octave = 0;
};

struct Step {
    enum Kind { kRest, kHold, kNotes };
    Kind kind = kRest;
    std::vector<Pitch> pitches;
    int accent = 0;  // added to the velocity
};

bool ParsePattern(const std::string& text, std::vector<Step>* out, std::string* error);
// Velocities a step, 0 for a rest.
bool ParseDrumLine(const std::string& text, int velocity, std::vector<int>* out, std::string* error);

}  // namespace songrender
