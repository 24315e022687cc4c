/*
 * Loads a song or menu description from JSON and checks it while filling a SongSource.
 * LoadSongSource reads and parses the text, then Read walks the tree in an order where instruments
 * come before parts, and parts and progressions before loops, because each stage looks up names
 * stored by the one before. Helpers report a problem by throwing through Fail with the place it
 * was found, and LoadSongSource turns that into an error text. The caller's song is written only
 * after the whole source has passed, so scoring can look up instruments, parts, progressions and
 * chords by name without testing for them.
 */
#include "tools/songrender/song_source.h"

#include <json-c/json.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace songrender {

namespace {

// A type of its own lets LoadSongSource catch source mistakes alone; other exceptions, such as a
// failed allocation, pass through to the caller.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using JsonPtr = std::unique_ptr<json_object, decltype(&json_object_put)>;

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw SourceError(where + ": " + what); }

// The pointer is borrowed from the tree and must not be released. json-c represents a JSON null as
// a null pointer, so a key set to null counts as missing and takes the default where there is one.
json_object* Member(json_object* obj, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(obj, key, &v) ? v : nullptr;
}

// Returns nullptr only for an absent optional member; a member of the wrong type fails even when
// it is optional.
json_object* Object(json_object* obj, const char* key, const std::string& where, bool required = true)
{
    json_object* v = Member(obj, key);
    if (!v) {
        if (required) Fail(where, std::string("missing \"") + key + "\"");
        return nullptr;
    }
    if (!json_object_is_type(v, json_type_object)) Fail(where, std::string("\"") + key + "\" must be an object");
    return v;
}

// A null fallback makes the member required, whereas an empty string is a valid fallback, as
// ReadLoop uses for "next".
std::string String(json_object* obj, const char* key, const std::string& where, const char* fallback = nullptr)
{
    json_object* v = Member(obj, key);
    if (!v) {
        if (!fallback) Fail(where, std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!json_object_is_type(v, json_type_string)) Fail(where, std::string("\"") + key + "\" must be a string");
    return json_object_get_string(v);
}

// Both bounds are inclusive and apply to values from the source only. The fallback is returned
// unchecked, so it may lie outside the range; without one the member is required.
double Number(json_object* obj, const char* key, const std::string& where, double lo, double hi, const double* fallback)
{
    json_object* v = Member(obj, key);
    if (!v) {
        if (!fallback) Fail(where, std::string("missing \"") + key + "\"");
        return *fallback;
    }
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        Fail(where, std::string("\"") + key + "\" must be a number");
    double d = json_object_get_double(v);
    // The finite test is needed because a NaN would pass both comparisons.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream s;
        s << "\"" << key << "\" must lie in [" << lo << ", " << hi << "]";
        Fail(where, s.str());
    }
    return d;
}

// Accepts fractions and rounds them to the nearest whole number, so 3.5 becomes 4. The range test
// comes before rounding, and since the bounds are whole numbers the rounded value stays within
// them. The member is never required here: a caller that needs it must test for it.
int Int(json_object* obj, const char* key, const std::string& where, int lo, int hi, int fallback)
{
    double f = fallback;
    return int(std::lround(Number(obj, key, where, lo, hi, &f)));
}

// Each symbol is parsed once and kept in song->chords, and later uses return the stored entry.
// That store is also where ScoreLoop finds its chords, so every symbol of a progression has to
// pass through here.
const Chord& ChordOf(SongSource* song, const std::string& symbol, const std::string& where)
{
    auto it = song->chords.find(symbol);
    if (it != song->chords.end()) return it->second;
    Chord c;
    if (!ParseChord(symbol, &c)) Fail(where, "unknown chord \"" + symbol + "\"");
    return song->chords.emplace(symbol, c).first->second;
}

// Serves both the named instruments and the effects, which carry the same fields inline. The
// channel is left for the caller to decide, and for drums the program, bank and octave keep their
// defaults even if the source sets them.
Instrument ReadInstrument(json_object* v, const std::string& where)
{
    Instrument in;
    json_object* d = Member(v, "drums");
    in.drums = d && json_object_get_boolean(d);
    if (!in.drums) {
        in.program = Int(v, "program", where, 0, 127, 0);
        in.bank = Int(v, "bank", where, 0, 128, 0);
        in.octave = Int(v, "octave", where, 0, 8, 4);
    }
    in.volume = Int(v, "volume", where, 0, 127, 100);
    in.pan = Int(v, "pan", where, 0, 127, 64);
    in.reverb = Int(v, "reverb", where, 0, 127, 40);
    return in;
}

void ReadInstruments(json_object* root, const std::string& where, SongSource* song)
{
    json_object* all = Object(root, "instruments", where);
    int next_channel = 0;
    json_object_object_foreach(all, name, v)
    {
        std::string w = where + ": instrument \"" + name + "\"";
        if (!json_object_is_type(v, json_type_object)) Fail(w, "must be an object");
        Instrument in = ReadInstrument(v, w);
        if (in.drums) {
            // Every drum kit shares channel 9, the General MIDI percussion channel, and takes none
            // of the melodic ones.
            in.channel = 9;
        } else {
            // Melodic instruments get channels 0 to 8 and then 10 to 15 in the order of the
            // source: the ninth gets 8, the tenth 10, and a sixteenth fails.
            if (next_channel == 9) ++next_channel;
            if (next_channel > 15) Fail(w, "more than 15 melodic instruments");
            in.channel = next_channel++;
        }
        song->instruments[name] = in;
    }
}

// Gives the MIDI key of a drum's name, or -1, which no key uses, for an unknown one. Names are
// case-sensitive.
int DrumNote(const std::string& name)
{
    static const std::map<std::string, int> kDrums = {
        {"kick", 36},    {"rim", 37},    {"snare", 38},  {"clap", 39},      {"hat", 42},      {"pedal", 44},
        {"openhat", 46}, {"lowtom", 45}, {"midtom", 47}, {"crash", 49},     {"ride", 51},     {"tambourine", 54},
        {"cowbell", 56}, {"shaker", 70}, {"claves", 75}, {"woodblock", 76}, {"triangle", 81}, {"chimes", 84}};
    auto it = kDrums.find(name);
    return it == kDrums.end() ? -1 : it->second;
}

// Instruments must already be read, because the kind of instrument decides which member a part
// needs: "drums", an object with one line per drum, or "notes", a single pattern.
void ReadParts(json_object* root, const std::string& where, SongSource* song)
{
    json_object* all = Object(root, "parts", where);
    json_object_object_foreach(all, name, v)
    {
        std::string w = where + ": part \"" + name + "\"";
        if (!json_object_is_type(v, json_type_object)) Fail(w, "must be an object");
        Part p;
        p.instrument = String(v, "instrument", w);
        auto in = song->instruments.find(p.instrument);
        if (in == song->instruments.end()) Fail(w, "no instrument \"" + p.instrument + "\"");
        // Steps per beat: grid 4 over 8 beats makes 32 steps in ScoreLoop, and shorter patterns
        // repeat to fill them.
        p.grid = Int(v, "grid", w, 1, 12, 4);
        p.velocity = Int(v, "velocity", w, 1, 127, 90);
        // The share of its held steps that a note sounds; up to 4 is allowed, so notes can overlap
        // those after them.
        double gate = 0.95;
        p.gate = Number(v, "gate", w, 0.05, 4, &gate);
        p.octave = Int(v, "octave", w, -3, 3, 0);
        std::string error;
        if (in->second.drums) {
            json_object* lines = Object(v, "drums", w);
            json_object_object_foreach(lines, drum, line)
            {
                int note = DrumNote(drum);
                if (note < 0) Fail(w, std::string("unknown drum \"") + drum + "\"");
                if (!json_object_is_type(line, json_type_string)) Fail(w, "a drum line must be a string");
                // Lines are stored by key number and not by name, and the part's velocity is
                // handed to the parser, so it has to be read before them.
                if (!ParseDrumLine(json_object_get_string(line), p.velocity, &p.drum_lines[note], &error))
                    Fail(w + ": drum \"" + drum + "\"", error);
            }
            if (p.drum_lines.empty()) Fail(w, "no drum lines");
        } else {
            if (!ParsePattern(String(v, "notes", w), &p.steps, &error)) Fail(w, error);
        }
        song->parts[name] = std::move(p);
    }
}

void ReadProgressions(json_object* root, const std::string& where, SongSource* song)
{
    json_object* all = Object(root, "progressions", where);
    json_object_object_foreach(all, name, v)
    {
        std::string w = where + ": progression \"" + name + "\"";
        // The type is tested first, as the length may only be asked of an array.
        if (!json_object_is_type(v, json_type_array) || json_object_array_length(v) == 0 ||
            json_object_array_length(v) > 64)
            Fail(w, "must be an array of 1 to 64 chord symbols");
        std::vector<std::string> symbols;
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            json_object* c = json_object_array_get_idx(v, i);
            if (!json_object_is_type(c, json_type_string)) Fail(w, "a chord must be a string");
            symbols.push_back(json_object_get_string(c));
            // Called for its effect on song->chords; an unknown symbol fails here, with the
            // progression's name in the message, and not later while scoring.
            ChordOf(song, symbols.back(), w);
        }
        song->progressions[name] = std::move(symbols);
    }
}

// Needs the song's tempo, parts and progressions, and checks every name it refers to except
// "next", which may point to a loop not read yet and is left to CheckChain.
LoopSource ReadLoop(json_object* v, const std::string& name, const std::string& where, const SongSource& song)
{
    std::string w = where + ": loop \"" + name + "\"";
    if (!PlainName(name)) Fail(w, "a loop's name must be letters, digits, '_' and '-'");
    if (!json_object_is_type(v, json_type_object)) Fail(w, "must be an object");
    LoopSource loop;
    loop.name = name;
    // A loop without a tempo of its own takes the song's.
    loop.bpm = Number(v, "bpm", w, 20, 300, &song.bpm);
    loop.beats = Int(v, "beats", w, 1, 256, 0);
    // Int returned its fallback of 0 for a missing member without a range check; this test keeps
    // that 0, which would make a loop of no length, from getting through.
    if (!Member(v, "beats")) Fail(w, "missing \"beats\"");
    loop.progression = String(v, "progression", w);
    if (!song.progressions.count(loop.progression)) Fail(w, "no progression \"" + loop.progression + "\"");
    json_object* e = Member(v, "ending");
    loop.ending = e && json_object_get_boolean(e);
    loop.next = String(v, "next", w, "");
    json_object* parts = Member(v, "parts");
    if (!parts || !json_object_is_type(parts, json_type_array) || json_object_array_length(parts) == 0)
        Fail(w, "\"parts\" must be a non-empty array");
    for (size_t i = 0; i < json_object_array_length(parts); ++i) {
        json_object* p = json_object_array_get_idx(parts, i);
        if (!json_object_is_type(p, json_type_string)) Fail(w, "a part must be named by a string");
        std::string part = json_object_get_string(p);
        if (!song.parts.count(part)) Fail(w, "no part \"" + part + "\"");
        loop.parts.push_back(part);
    }
    return loop;
}

// With one_pattern "notes" is a single string, as for menu sounds; otherwise it is an array whose
// entries become the variants, in order, that ScoreEffect picks by index.
EffectSource ReadEffect(json_object* v, const std::string& w, bool one_pattern)
{
    if (!json_object_is_type(v, json_type_object)) Fail(w, "must be an object");
    EffectSource e;
    e.instrument = ReadInstrument(v, w);
    // ScoreEffect plays on channel 0 and takes its keys from pitches, which does not suit a drum
    // kit.
    if (e.instrument.drums) Fail(w, "an effect plays a melodic instrument");
    double step = 50;
    // Milliseconds in the source, seconds in the result: the default of 50 becomes 0.05.
    e.step_s = Number(v, "step_ms", w, 1, 2000, &step) / 1000.0;
    json_object* notes = Member(v, "notes");
    std::vector<std::string> texts;
    if (one_pattern) {
        texts.push_back(String(v, "notes", w));
    } else {
        if (!notes || !json_object_is_type(notes, json_type_array) || json_object_array_length(notes) == 0 ||
            json_object_array_length(notes) > 16)
            Fail(w, "\"notes\" must be an array of 1 to 16 patterns");
        for (size_t i = 0; i < json_object_array_length(notes); ++i) {
            json_object* n = json_object_array_get_idx(notes, i);
            if (!json_object_is_type(n, json_type_string)) Fail(w, "a pattern must be a string");
            texts.push_back(json_object_get_string(n));
        }
    }
    for (const std::string& t : texts) {
        std::string error;
        std::vector<Step> steps;
        if (!ParsePattern(t, &steps, &error)) Fail(w, error);
        e.variants.push_back(std::move(steps));
    }
    return e;
}

// All names are gathered before any link is tested, so a loop may lead to one further down or to
// itself. Only an ending may leave out "next", and if it gives one, that loop must exist too.
void CheckChain(const SongSource& song, const std::string& where)
{
    std::set<std::string> names;
    for (const LoopSource& l : song.loops) names.insert(l.name);
    for (const char* need : {"start", "middle", "outro", "end"})
        if (!names.count(need)) Fail(where, std::string("no loop \"") + need + "\"");
    for (const LoopSource& l : song.loops) {
        if (l.next.empty() && !l.ending) Fail(where + ": loop \"" + l.name + "\"", "missing \"next\"");
        if (!l.next.empty() && !names.count(l.next))
            Fail(where + ": loop \"" + l.name + "\"", "no loop \"" + l.next + "\"");
    }
}

// Fills the song in order of dependence: the tempo before the loops that fall back on it, and each
// table before the entries that name it. Moving a stage up would make valid names look unknown. On
// failure the song stays partly filled, which is why the caller passes a local one.
void Read(json_object* root, const std::string& where, bool menu, SongSource* song)
{
    if (!json_object_is_type(root, json_type_object)) Fail(where, "the source must be a JSON object");
    std::string key = String(root, "key", where);
    if (!ParseKey(key, &song->key)) Fail(where, "unknown key \"" + key + "\"");
    song->bpm = Number(root, "bpm", where, 20, 300, nullptr);
    ReadInstruments(root, where, song);
    ReadParts(root, where, song);
    ReadProgressions(root, where, song);
    // A menu has one loop under a fixed name and a set of single sounds. It returns before the
    // title, mode, effects, gain and cover, which keep their defaults, and its loop does not go
    // through CheckChain.
    if (menu) {
        json_object* loop = Member(root, "loop");
        if (!loop) Fail(where, "missing \"loop\"");
        song->loops.push_back(ReadLoop(loop, "menu_loop", where, *song));
        json_object* sounds = Object(root, "sounds", where);
        json_object_object_foreach(sounds, name, v)
        {
            std::string w = where + ": sound \"" + name + "\"";
            if (!PlainName(name)) Fail(w, "a sound's name must be letters, digits, '_' and '-'");
            SoundSource s;
            s.name = name;
            s.effect = ReadEffect(v, w, true);
            // Each sound names its own chord, while a pack's effects carry none and get theirs
            // when they are scored.
            s.chord = ChordOf(song, String(v, "chord", w), w);
            song->sounds.push_back(std::move(s));
        }
        std::set<std::string> have;
        for (const SoundSource& s : song->sounds) have.insert(s.name);
        // These sounds must be present; further ones are accepted as well.
        for (const char* need : {"menu_move", "menu_back", "menu_select_0", "menu_select_1", "menu_select_2",
                                 "menu_select_3", "menu_select_4", "fail_sfx"})
            if (!have.count(need)) Fail(where, std::string("no sound \"") + need + "\"");
        return;
    }
    song->title = String(root, "title", where);
    song->author = String(root, "author", where);
    song->mode = String(root, "mode", where);
    if (song->mode != "standard" && song->mode != "rush") Fail(where, "\"mode\" must be \"standard\" or \"rush\"");
    json_object* loops = Object(root, "loops", where);
    json_object_object_foreach(loops, name, v) song->loops.push_back(ReadLoop(v, name, where, *song));
    CheckChain(*song, where);
    json_object* effects = Object(root, "effects", where);
    struct Family {
        const char* name;
        size_t min, max;
    };
    // The bounds are inclusive. ReadEffect has already limited the patterns to between 1 and 16,
    // so here "drop" can only fail by having more than one, and "clear" and "combo" by not having
    // exactly three.
    for (Family f : {Family{"drop", 1, 1}, Family{"move", 1, 16}, Family{"clear", 3, 3}, Family{"combo", 3, 3}}) {
        std::string w = where + ": effect \"" + f.name + "\"";
        json_object* v = Member(effects, f.name);
        if (!v) Fail(where, std::string("missing effect \"") + f.name + "\"");
        EffectSource e = ReadEffect(v, w, false);
        if (e.variants.size() < f.min || e.variants.size() > f.max) {
            std::ostringstream s;
            s << "needs " << f.min << (f.min == f.max ? "" : " or more") << " patterns";
            Fail(w, s.str());
        }
        song->effects[f.name] = std::move(e);
    }
    if (json_object* gain = Object(root, "gain", where, false)) {
        json_object_object_foreach(gain, family, v)
        {
            static const std::set<std::string> kFamilies = {"master", "loop", "drop", "move", "clear", "combo"};
            // Refusing unknown names makes a misspelt family an error instead of a gain that
            // silently does nothing.
            if (!kFamilies.count(family)) Fail(where, std::string("unknown gain \"") + family + "\"");
            (void)v;
            // Looks the value up again by its name, to get the type and range checks of Number.
            // Families not listed get no entry in the map.
            song->gain[family] = Number(gain, family, where, 0, 4, nullptr);
        }
    }
    // Without this member the style and seed keep the defaults of SongSource; with it, a missing
    // style is "rings" and a missing seed 1.
    if (json_object* cover = Object(root, "cover", where, false)) {
        song->cover_style = String(cover, "style", where + ": cover", "rings");
        if (song->cover_style != "rings" && song->cover_style != "waves" && song->cover_style != "lattice")
            Fail(where + ": cover", "unknown style \"" + song->cover_style + "\"");
        song->cover_seed = Int(cover, "seed", where + ": cover", 0, 1 << 30, 1);
    }
}

}  // namespace

// Accepts 1 to 64 characters, so "menu_loop" passes while an empty name or one with a dot, slash
// or space does not.
bool PlainName(const std::string& s)
{
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Returns true with the song in *out, or false with a message in *error; *out is untouched on
// failure and *error on success.
bool LoadSongSource(const std::string& path, const std::string& name, bool menu, SongSource* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Exactly 1,048,576 bytes still pass. The limit also keeps the length within int for the
    // parser call below.
    if (text.str().size() > (1u << 20)) {
        *error = path + ": larger than 1 MiB";
        return false;
    }
    json_tokener* tok = json_tokener_new();
    // The root owns the whole tree, and the pointers used while reading are borrowed from it, so
    // it has to live until Read returns. Text that breaks off early gives an error code other than
    // success and is refused below.
    JsonPtr root(json_tokener_parse_ex(tok, text.str().c_str(), int(text.str().size())), json_object_put);
    // The error must be taken before the tokener is freed.
    json_tokener_error jerr = json_tokener_get_error(tok);
    json_tokener_free(tok);
    if (!root || jerr != json_tokener_success) {
        *error = path + ": not JSON (" + json_tokener_error_desc(jerr) + ")";
        return false;
    }
    // Filled locally and moved out at the end, so a source that fails halfway leaves nothing
    // behind in the caller's song.
    SongSource song;
    song.name = name;
    try {
        Read(root.get(), path, menu, &song);
    } catch (const SourceError& e) {
        *error = e.what();
        return false;
    }
    *out = std::move(song);
    return true;
}

}  // namespace songrender
