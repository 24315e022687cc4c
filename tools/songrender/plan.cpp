/*
 * Turns parsed songs into a list of work: sounds to render, JSON texts and covers to write.
 * PlanPack and PlanMenu append to the plan through LoopJob and EffectJob, which score the music
 * and set how many frames to render and how to finish them. Sounds that must keep their balance
 * share a RenderGroup. File names are made once and used for both the job and the JSON, so the two
 * agree. Nothing is rendered or written here.
 */
#include "tools/songrender/plan.h"

#include <json-c/json.h>

#include <cctype>
#include <cmath>
#include <set>

namespace songrender {

namespace {

constexpr double kEffectTail = 1.6;  // seconds an effect may ring after its last note

std::string PackFile(const SongSource& song, const std::string& base) { return "music/" + song.name + "/" + base; }

// The chords of the pack in order of first use: every one gets its own sounds.
std::vector<std::string> ChordsInUse(const SongSource& song)
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const LoopSource& loop : song.loops)
        for (const std::string& c : song.progressions.at(loop.progression))
            if (seen.insert(c).second) out.push_back(c);
    return out;
}

// The chord, the progression and the effect are looked up with at(), here and in the callers, so
// the song must already be consistent.
RenderJob EffectJob(const SongSource& song, const EffectSource& e, const std::string& chord, size_t variant,
                    const std::string& file)
{
    RenderJob job;
    job.file = file;
    job.kind = RenderJob::kEffect;
    job.perf = ScoreEffect(song, e, song.chords.at(chord), variant);
    double end = 0;
    // The latest end counts, not that of the last note listed, as an earlier note may be held
    // longer.
    for (const NoteEvent& n : job.perf.notes) end = std::max(end, n.start + n.length);
    job.frames = size_t(std::ceil((end + kEffectTail) * kSampleRate));
    // If the notes end at 0.5 s, 2.1 s are rendered to catch the ringing, and this marks the first
    // 0.5 s as the part that trimming must keep.
    job.loop_frames = size_t(std::ceil(end * kSampleRate));
    job.quality = 0.3f;
    return job;
}

RenderJob LoopJob(const SongSource& song, const LoopSource& loop, const std::string& file, bool seamless)
{
    RenderJob job;
    job.file = file;
    job.loop_frames = LoopFrames(loop);
    Performance one = ScoreLoop(song, loop);
    // An ending is not followed by itself, so one pass is enough, and the seamless flag has no
    // effect on it.
    if (loop.ending) {
        job.kind = RenderJob::kEndingLoop;
        job.perf = one;
        job.frames = job.loop_frames;
    } else {
        job.kind = seamless ? RenderJob::kSeamlessLoop : RenderJob::kChainedLoop;
        // The repeat is placed by the rounded frame count, not by the exact musical length, so the
        // second pass starts on the very frame where LoopFromTwoPasses cuts.
        job.perf = Repeat(one, 2, double(job.loop_frames) / kSampleRate);
        job.frames = 2 * job.loop_frames;
    }
    job.quality = 0.45f;
    return job;
}

json_object* Strings(const std::vector<std::string>& v)
{
    json_object* a = json_object_new_array();
    // The array takes over each new string; the caller owns the array until it adds it to an
    // object.
    for (const std::string& s : v) json_object_array_add(a, json_object_new_string(s.c_str()));
    return a;
}

std::string Text(json_object* o)
{
    // Copied into a std::string first, because the characters belong to the object and go with it
    // on the next line. The caller must not use o afterwards.
    std::string s = json_object_to_json_string_ext(o, JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_NOSLASHESCAPE);
    json_object_put(o);
    return s + "\n";
}

}  // namespace

// 8 beats at 120 bpm last 60 / 120 * 8 = 4 seconds. Rounding to the nearest frame keeps a result
// just below a whole number from losing a frame.
size_t LoopFrames(const LoopSource& loop) { return size_t(std::llround(60.0 / loop.bpm * loop.beats * kSampleRate)); }

// Lower case, as the runner looks up every name among the game's own files ("drop_G.ogg" is read
// as "drop_g.ogg"); "sharp" keeps "F#m" apart from "Fm", and a flat's "b" stays apart from the
// minor's "m".
std::string FileSafe(const std::string& symbol)
{
    // "F#m" becomes "fsharpm" and "Bb7" becomes "bb7".
    std::string out;
    for (char c : symbol)
        out += c == '#' ? std::string("sharp") : std::string(1, char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Builds data.json alongside the render jobs. Each JSON object added to another belongs to it from
// then on, so the final Text call releases the whole tree through data.
void PlanPack(const SongSource& song, Plan* plan)
{
    json_object* data = json_object_new_object();
    json_object* info = json_object_new_object();
    json_object_object_add(info, "title", json_object_new_string(song.title.c_str()));
    json_object_object_add(info, "author", json_object_new_string(song.author.c_str()));
    json_object_object_add(info, "mode", json_object_new_string(song.mode.c_str()));
    json_object_object_add(data, "info", info);

    // All loops of the pack form one group, so a quiet verse stays quieter than a loud chorus.
    RenderGroup loops{song.name + " loops", 0.84f, {}};
    json_object* jloops = json_object_new_object();
    for (const LoopSource& loop : song.loops) {
        std::string base = "loop_" + loop.name + ".ogg";
        // Never seamless in a pack: each loop gets edge fades so that it can be followed by
        // another file. The job takes the path from the data folder, while the JSON holds the bare
        // file name.
        loops.jobs.push_back(LoopJob(song, loop, PackFile(song, base), false));
        json_object* l = json_object_new_object();
        json_object_object_add(l, "audio", json_object_new_string(base.c_str()));
        json_object_object_add(l, "bpm", json_object_new_double(loop.bpm));
        json_object_object_add(l, "length", json_object_new_int(loop.beats));
        // A loop without a successor has no "next" key at all.
        if (!loop.next.empty()) json_object_object_add(l, "next", json_object_new_string(loop.next.c_str()));
        json_object_object_add(l, "progression", json_object_new_string(loop.progression.c_str()));
        json_object_object_add(jloops, loop.name.c_str(), l);
    }
    json_object_object_add(data, "loops", jloops);
    plan->groups.push_back(std::move(loops));

    // A chord step names the sound groups of its chord, one per family, keyed by the chord symbol.
    json_object* jprog = json_object_new_object();
    std::set<std::string> used_progressions;
    for (const LoopSource& loop : song.loops) used_progressions.insert(loop.progression);
    for (const auto& [name, chords] : song.progressions) {
        // The chords of an unused progression get no sounds below, so listing it would name groups
        // that do not exist.
        if (!used_progressions.count(name)) continue;
        json_object* steps = json_object_new_array();
        // The four entries stand for drop, move, clear and combo. All are the same symbol, as each
        // family's groups are keyed by chord: "Am" gives ["Am", "Am", "Am", "Am"].
        for (const std::string& c : chords) json_object_array_add(steps, Strings({c, c, c, c}));
        json_object_object_add(jprog, name.c_str(), steps);
    }
    json_object_object_add(data, "progressions", jprog);

    const std::vector<std::string> chords = ChordsInUse(song);
    struct Family {
        const char* name;
        const char* key;
        float peak;
    };
    for (Family f : {Family{"drop", "drop_groups", 0.72f}, Family{"move", "move_groups", 0.6f},
                     Family{"clear", "clear_groups", 0.75f}, Family{"combo", "combo_groups", 0.78f}}) {
        // All four families must be present in the song's effects.
        const EffectSource& e = song.effects.at(f.name);
        // One group per family across all chords, so a change of chord does not change the level.
        RenderGroup group{song.name + " " + f.name, f.peak, {}};
        json_object* groups = json_object_new_object();
        for (const std::string& c : chords) {
            std::vector<std::string> files;
            for (size_t v = 0; v < e.variants.size(); ++v) {
                // A single variant gives "drop_fsharpm.ogg" for F#m; with several, a number
                // follows, as in "clear_fsharpm_0.ogg".
                std::string base = std::string(f.name) + "_" + FileSafe(c) +
                                   (e.variants.size() > 1 ? "_" + std::to_string(v) : std::string()) + ".ogg";
                group.jobs.push_back(EffectJob(song, e, c, v, PackFile(song, base)));
                files.push_back(base);
            }
            // The key keeps the chord's original spelling, to match the progression steps; only
            // the file name is made safe. A drop is a single name and needs at least one variant,
            // while the other families list all of theirs.
            json_object_object_add(
                groups, c.c_str(),
                std::string(f.name) == "drop" ? json_object_new_string(files[0].c_str()) : Strings(files));
        }
        json_object_object_add(data, f.key, groups);
        plan->groups.push_back(std::move(group));
    }

    if (!song.gain.empty()) {
        json_object* gain = json_object_new_object();
        // Only these keys are passed on; any other gain in the song is left out of the data.
        for (const char* k : {"master", "loop", "drop", "move", "clear", "combo"}) {
            auto it = song.gain.find(k);
            if (it != song.gain.end()) json_object_object_add(gain, k, json_object_new_double(it->second));
        }
        json_object_object_add(data, "gain", gain);
    }
    plan->texts.push_back({PackFile(song, "data.json"), Text(data)});
    plan->covers.push_back({PackFile(song, "cover.png"), song.cover_style, song.cover_seed});
}

void PlanMenu(const SongSource& menu, Plan* plan)
{
    RenderGroup loop{"menu loop", 0.8f, {}};
    // Only the first loop is used, and the menu must have one. It repeats by itself, hence the
    // seamless join.
    loop.jobs.push_back(LoopJob(menu, menu.loops.at(0), "audio/menu_loop.ogg", true));
    loop.jobs.back().quality = 0.6f;  // finer coding keeps the seam's frames true
    plan->groups.push_back(std::move(loop));
    // Each menu sound is levelled on its own: a single tap must be heard as well as an arpeggio.
    for (const SoundSource& s : menu.sounds) {
        // EffectJob finds its chord by name in the song, so the sound's own chord is put under "_"
        // in a copy, and the menu passed in stays as it is.
        SongSource with_chord = menu;
        with_chord.chords["_"] = s.chord;
        RenderGroup sound{"menu sound " + s.name, 0.6f, {}};
        // Only the first variant of a menu sound is rendered.
        sound.jobs.push_back(EffectJob(with_chord, s.effect, "_", 0, "audio/" + s.name + ".ogg"));
        plan->groups.push_back(std::move(sound));
    }
}

void PlanTrackList(const std::vector<std::string>& standard, const std::vector<std::string>& rush, Plan* plan)
{
    json_object* list = json_object_new_object();
    json_object_object_add(list, "standard", Strings(standard));
    json_object_object_add(list, "rush", Strings(rush));
    // This goes to the top of the data folder, beside music/ and audio/.
    plan->texts.push_back({"tracklist.json", Text(list)});
}

}  // namespace songrender
