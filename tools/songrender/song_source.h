// The song sources under game/assets/music: what each pack and the menu are composed of.
//
// A pack source (packs/<pack>.json):
//   "title", "author", "mode" ("standard" or "rush"), "key" ("D", "Em"), "bpm",
//   "instruments": {name: {"program", "bank", "volume", "pan", "reverb", "octave"} or {"drums": true}},
//   "parts":       {name: {"instrument", "grid" (steps a beat), "notes" | "drums": {drum: line},
//                          "velocity", "gate", "octave"}},
//   "progressions": {name: [chord symbol...]},
//   "loops":       {name: {"beats", "bpm", "progression", "next", "parts": [part...], "ending"}},
//   "effects":     {"drop" | "move" | "clear" | "combo": {"program", "bank", "volume", "octave",
//                          "step_ms", "notes": [pattern a sound...]}},
//   "gain":        the pack's gain factors, copied to its song description,
//   "cover":       {"style": "rings" | "waves" | "lattice", "seed"}.
// The menu source (menu.json) has "key", "bpm", "instruments", "parts", "progressions", one loop
// "loop", and "sounds": {file base: {effect fields, "chord", "notes": pattern}}.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/songrender/chord.h"
#include "tools/songrender/pattern.h"

namespace songrender {

struct Instrument {
    bool drums = false;
    int channel = 0;
    int program = 0;
    int bank = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int octave = 4;
};

struct Part {
    std::string instrument;
    int grid = 4;
    std::vector<Step> steps;  // melodic parts
    std::map<int, std::vector<int>> drum_lines;  // drum note -> velocity a step
    int velocity = 90;
    double gate = 0.95;
    int octave = 0;  // added to the instrument's octave
};

struct LoopSource {
    std::string name;
    double bpm = 0;
    int beats = 0;
    std::string progression;
    std::string next;
    std::vector<std::string> parts;
    bool ending = false;  // played once: the last chord rings out to silence
};

struct EffectSource {
    Instrument instrument;
    double step_s = 0.05;
    std::vector<std::vector<Step>> variants;
};

struct SoundSource {  // a menu sound: one variant of an effect over one chord
    std::string name;
    EffectSource effect;
    Chord chord;
};

struct SongSource {
    std::string name;  // pack folder, or "menu"
    std::string title;
    std::string author;
    std::string mode;
    Key key;
    double bpm = 120;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Part> parts;
    std::map<std::string, std::vector<std::string>> progressions;  // chord symbols
    std::map<std::string, Chord> chords;  // every symbol used
    std::vector<LoopSource> loops;  // in source order
    std::map<std::string, EffectSource> effects;  // drop, move, clear, combo
    std::map<std::string, double> gain;
    std::string cover_style = "rings";
    int cover_seed = 1;
    std::vector<SoundSource> sounds;  // the menu's
};

// A name that becomes part of a file name (a pack, a loop, a menu sound): 1 to 64 letters, digits,
// '_' and '-', so that no source can place a file outside its folder.
bool PlainName(const std::string& s);

// Reads and checks a pack source (menu false) or the menu source (menu true).
bool LoadSongSource(const std::string& path, const std::string& name, bool menu, SongSource* out, std::string* error);

}  // namespace songrender
