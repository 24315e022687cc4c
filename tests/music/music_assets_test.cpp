// labels: assets music
// The game's music and sounds as the build leaves them in the data folder: every pack of the
// track list passes the checks the game's pack scan and song loader make, every loop lasts its
// musical length to the frame, no file clips or is silent, loops join without a click, and every
// chord-fitted sound and every stretch of a loop sounds in the chord it stands for.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/music/ogg_pcm.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = VX_GAME_DATA_DIR;
const fs::path kSources = VX_MUSIC_SOURCES;

struct Json {
    json_object* o = nullptr;
    explicit Json(json_object* v) : o(v) {}
    ~Json() { json_object_put(o); }
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;
};

json_object* Get(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

bool IsNumber(json_object* v)
{
    return v && (json_object_is_type(v, json_type_int) || json_object_is_type(v, json_type_double));
}
bool IsString(json_object* v) { return v && json_object_is_type(v, json_type_string); }

std::vector<std::string> Strings(json_object* a)
{
    std::vector<std::string> out;
    if (!a || !json_object_is_type(a, json_type_array)) return out;
    for (size_t i = 0; i < json_object_array_length(a); ++i)
        if (IsString(json_object_array_get_idx(a, i)))
            out.push_back(json_object_get_string(json_object_array_get_idx(a, i)));
    return out;
}

// The pitch classes of a chord symbol as the packs name their sound groups ("F#m", "Bbmaj7").
std::set<int> ChordPitchClasses(const std::string& symbol)
{
    static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},     {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},
        {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}}, {"dim", {0, 3, 6}},   {"6", {0, 4, 7, 9}}};
    if (symbol.empty() || !kLetters.count(symbol[0])) return {};
    int root = kLetters.at(symbol[0]);
    size_t i = 1;
    if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) root += symbol[i++] == '#' ? 1 : -1;
    auto q = kQualities.find(symbol.substr(i));
    if (q == kQualities.end()) return {};
    std::set<int> out;
    for (int v : q->second) out.insert(((root + v) % 12 + 12) % 12);
    return out;
}

bool Is96x96Png(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), 24)) return false;
    auto be = [&](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3];
    };
    return h[1] == 'P' && h[2] == 'N' && h[3] == 'G' && be(16) == 96 && be(20) == 96;
}

// Every fault the game would meet in a pack: what its pack scan refuses (a missing one of the six
// keys), what its song loader reports (a group of the wrong shape, a missing file, a missing
// "start", a loop without tempo or length), what its loop scheduler and effects would stumble on
// (a "next" or a progression that names nothing, a chord step naming a missing group), and what
// this game promises besides (the four sections, a progression of four chords, title and author,
// the mode of the list that names it, a 96 x 96 cover).
std::vector<std::string> CheckPack(json_object* d, const fs::path& dir, const std::string& mode)
{
    std::vector<std::string> faults;
    auto fault = [&](const std::string& f) { faults.push_back(f); };
    auto file = [&](const std::string& name, const std::string& where) {
        if (name.empty() || !fs::is_regular_file(dir / name)) fault(where + ": missing file \"" + name + "\"");
    };
    if (!d || !json_object_is_type(d, json_type_object)) return {"data.json is not a JSON object"};
    for (const char* key : {"drop_groups", "move_groups", "clear_groups", "combo_groups", "progressions", "loops"})
        if (!Get(d, key) || !json_object_is_type(Get(d, key), json_type_object))
            fault(std::string("no object \"") + key + "\"");
    if (!faults.empty()) return faults;
    json_object* info = Get(d, "info");
    if (!IsString(Get(info, "title")) || !IsString(Get(info, "author"))) fault("info lacks a title or an author");
    if (!IsString(Get(info, "mode")) || json_object_get_string(Get(info, "mode")) != mode)
        fault("info's mode is not \"" + mode + "\"");

    json_object* drops = Get(d, "drop_groups");
    json_object_object_foreach(drops, dk, dv)
    {
        if (!IsString(dv)) fault(std::string("drop group \"") + dk + "\" is not one file name");
        else file(json_object_get_string(dv), std::string("drop group ") + dk);
    }
    struct Family {
        const char* key;
        size_t min, max;
    };
    for (Family f : {Family{"move_groups", 1, 64}, Family{"clear_groups", 3, 3}, Family{"combo_groups", 3, 3}}) {
        json_object* groups = Get(d, f.key);
        json_object_object_foreach(groups, gk, gv)
        {
            std::vector<std::string> files = Strings(gv);
            if (!json_object_is_type(gv, json_type_array) || files.size() != json_object_array_length(gv) ||
                files.size() < f.min || files.size() > f.max)
                fault(std::string(f.key) + " \"" + gk + "\" has the wrong shape");
            for (const std::string& name : files) file(name, std::string(f.key) + " " + gk);
        }
    }

    json_object* progressions = Get(d, "progressions");
    bool four = false;
    json_object_object_foreach(progressions, pk, pv)
    {
        if (!json_object_is_type(pv, json_type_array) || json_object_array_length(pv) == 0) {
            fault(std::string("progression \"") + pk + "\" has no chords");
            continue;
        }
        four = four || json_object_array_length(pv) >= 4;
        for (size_t i = 0; i < json_object_array_length(pv); ++i) {
            std::vector<std::string> step = Strings(json_object_array_get_idx(pv, i));
            if (step.size() != 4) {
                fault(std::string("progression \"") + pk + "\" has a step that is not four group names");
                continue;
            }
            const char* families[4] = {"drop_groups", "move_groups", "clear_groups", "combo_groups"};
            for (int k = 0; k < 4; ++k)
                if (!Get(Get(d, families[k]), step[size_t(k)].c_str()))
                    fault(std::string("progression \"") + pk + "\" names no " + families[k] + " \"" + step[size_t(k)] +
                          "\"");
        }
    }
    if (!four) fault("no progression of four or more chords");

    json_object* loops = Get(d, "loops");
    for (const char* need : {"start", "middle", "outro", "end"})
        if (!Get(loops, need)) fault(std::string("no loop \"") + need + "\"");
    json_object_object_foreach(loops, lk, lv)
    {
        std::string where = std::string("loop \"") + lk + "\"";
        if (!IsString(Get(lv, "audio"))) fault(where + " has no audio");
        else file(json_object_get_string(Get(lv, "audio")), where);
        if (!IsNumber(Get(lv, "bpm")) || json_object_get_double(Get(lv, "bpm")) <= 0) fault(where + " has no tempo");
        if (!IsNumber(Get(lv, "length")) || json_object_get_double(Get(lv, "length")) <= 0)
            fault(where + " has no length");
        json_object* prog = Get(lv, "progression");
        if (!IsString(prog) || !Get(progressions, json_object_get_string(prog))) fault(where + " names no progression");
        json_object* next = Get(lv, "next");
        if (std::string(lk) != "end" && (!IsString(next) || !Get(loops, json_object_get_string(next))))
            fault(where + " is followed by no loop");
    }
    if (json_object* gain = Get(d, "gain")) {
        json_object_object_foreach(gain, gk, gv) if (!IsNumber(gv))
            fault(std::string("gain \"") + gk + "\" is not a number");
    }
    if (!Is96x96Png(dir / "cover.png")) fault("cover.png is not a 96 x 96 PNG");
    return faults;
}

struct Pack {
    std::string name, mode;
    fs::path dir;
};

std::vector<Pack> Packs()
{
    Json list(json_object_from_file((kData / "tracklist.json").c_str()));
    std::vector<Pack> out;
    for (const char* mode : {"standard", "rush"})
        for (const std::string& name : Strings(Get(list.o, mode))) out.push_back({name, mode, kData / "music" / name});
    return out;
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += "\n  " + x;
    return s;
}

TEST(MusicAssets, TrackListNamesTwoStandardPacksAndARushPack)
{
    Json list(json_object_from_file((kData / "tracklist.json").c_str()));
    ASSERT_NE(list.o, nullptr) << "no data/tracklist.json";
    EXPECT_GE(Strings(Get(list.o, "standard")).size(), 2u);
    EXPECT_GE(Strings(Get(list.o, "rush")).size(), 1u);
}

TEST(MusicAssets, EveryPackPassesThePackCheck)
{
    std::vector<Pack> packs = Packs();
    ASSERT_FALSE(packs.empty());
    for (const Pack& p : packs) {
        Json d(json_object_from_file((p.dir / "data.json").c_str()));
        std::vector<std::string> faults = CheckPack(d.o, p.dir, p.mode);
        EXPECT_TRUE(faults.empty()) << p.name << ":" << Join(faults);
    }
}

// The check above is only worth its pass if it refuses the faults it is there for.
TEST(MusicAssets, PackCheckRefusesBrokenDescriptions)
{
    std::vector<Pack> packs = Packs();
    ASSERT_FALSE(packs.empty());
    const Pack& p = packs[0];
    struct Case {
        const char* name;
        std::function<void(json_object*)> breakIt;
        const char* mode;
    };
    auto firstKey = [](json_object* o) {
        json_object_object_foreach(o, k, v)
        {
            (void)v;
            return std::string(k);
        }
        return std::string();
    };
    const Case cases[] = {
        {"no combo groups", [](json_object* d) { json_object_object_del(d, "combo_groups"); }, "standard"},
        {"a drop group given as a list",
         [&](json_object* d) {
             json_object* g = Get(d, "drop_groups");
             json_object* a = json_object_new_array();
             json_object_array_add(a, json_object_get(Get(g, firstKey(g).c_str())));
             json_object_object_add(g, firstKey(g).c_str(), a);
         },
         "standard"},
        {"a clear group of two",
         [&](json_object* d) {
             json_object* g = Get(Get(d, "clear_groups"), firstKey(Get(d, "clear_groups")).c_str());
             json_object_array_del_idx(g, 2, 1);
         },
         "standard"},
        {"a loop whose file is missing",
         [](json_object* d) {
             json_object_object_add(Get(Get(d, "loops"), "middle"), "audio", json_object_new_string("gone.ogg"));
         },
         "standard"},
        {"no start loop", [](json_object* d) { json_object_object_del(Get(d, "loops"), "start"); }, "standard"},
        {"a next that names nothing",
         [](json_object* d) {
             json_object_object_add(Get(Get(d, "loops"), "outro"), "next", json_object_new_string("nowhere"));
         },
         "standard"},
        {"a loop without tempo", [](json_object* d) { json_object_object_del(Get(Get(d, "loops"), "start"), "bpm"); },
         "standard"},
        {"a chord step naming a missing move group",
         [&](json_object* d) {
             json_object* prog = Get(d, "progressions");
             json_object* step = json_object_array_get_idx(Get(prog, firstKey(prog).c_str()), 0);
             json_object_array_put_idx(step, 1, json_object_new_string("no such group"));
         },
         "standard"},
        {"listed under the other mode", [](json_object*) {}, "rush"},
    };
    for (const Case& c : cases) {
        Json d(json_object_from_file((p.dir / "data.json").c_str()));
        ASSERT_NE(d.o, nullptr);
        c.breakIt(d.o);
        EXPECT_FALSE(
            CheckPack(d.o, p.dir, p.mode == "standard" ? c.mode : (std::string(c.mode) == "rush" ? "standard" : "rush"))
                .empty())
            << c.name;
    }
}

struct LoopFile {
    std::string label;
    fs::path path;
    double bpm = 0, beats = 0;
    bool chained = true;  // followed by another file, not by itself
    std::vector<std::string> chords;
};

std::vector<LoopFile> AllLoops()
{
    std::vector<LoopFile> out;
    for (const Pack& p : Packs()) {
        Json d(json_object_from_file((p.dir / "data.json").c_str()));
        json_object* progressions = Get(d.o, "progressions");
        json_object_object_foreach(Get(d.o, "loops"), lk, lv)
        {
            LoopFile f{p.name + " " + lk,
                       p.dir / json_object_get_string(Get(lv, "audio")),
                       json_object_get_double(Get(lv, "bpm")),
                       json_object_get_double(Get(lv, "length")),
                       true,
                       {}};
            json_object* steps = Get(progressions, json_object_get_string(Get(lv, "progression")));
            for (size_t i = 0; i < json_object_array_length(steps); ++i)
                f.chords.push_back(Strings(json_object_array_get_idx(steps, i))[0]);
            if (std::string(lk) == "end") f.chords.clear();  // rings out and fades: no steady chords to hear
            out.push_back(f);
        }
    }
    // The menu loop's tempo and length are its source's: the game only ever repeats it.
    Json menu(json_object_from_file((kSources / "menu.json").c_str()));
    json_object* loop = Get(menu.o, "loop");
    LoopFile m{"menu loop",
               kData / "audio" / "menu_loop.ogg",
               IsNumber(Get(loop, "bpm")) ? json_object_get_double(Get(loop, "bpm"))
                                          : json_object_get_double(Get(menu.o, "bpm")),
               json_object_get_double(Get(loop, "beats")),
               false,
               Strings(Get(Get(menu.o, "progressions"), json_object_get_string(Get(loop, "progression"))))};
    out.push_back(m);
    return out;
}

TEST(MusicAssets, EveryLoopLastsItsMusicalLength)
{
    std::vector<LoopFile> loops = AllLoops();
    ASSERT_GE(loops.size(), 13u);
    for (const LoopFile& l : loops) {
        ogg_pcm::Pcm pcm = ogg_pcm::Decode(l.path.string());
        ASSERT_TRUE(pcm.ok) << l.label << ": " << l.path << " does not decode";
        double expected = 60.0 / l.bpm * l.beats * double(pcm.rate);
        // The scheduler starts the next loop at 60 / bpm x length seconds: a file that ran longer
        // would ring over it, a shorter one leave a gap. The issue allows a buffer (1024 frames);
        // the renderer keeps every frame, so the count is exact.
        EXPECT_NEAR(double(pcm.frames()), expected, 1.0) << l.label;
        EXPECT_EQ(pcm.declared_frames, (long long)pcm.frames()) << l.label;
    }
}

TEST(MusicAssets, NoFileClipsAndNoneIsSilent)
{
    size_t files = 0;
    for (const fs::path& root : {kData / "music", kData / "audio"}) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path().extension() != ".ogg") continue;
            ++files;
            ogg_pcm::Pcm pcm = ogg_pcm::Decode(e.path().string());
            ASSERT_TRUE(pcm.ok) << e.path();
            EXPECT_EQ(pcm.rate, 44100) << e.path();
            EXPECT_EQ(pcm.channels, 2) << e.path();
            float peak = ogg_pcm::Peak(pcm);
            EXPECT_LT(peak, 1.0f) << e.path() << " clips";
            EXPECT_GT(peak, 0.05f) << e.path() << " is all but silent";
        }
    }
    // Three packs of seven loops and eleven sounds a chord, the menu's nine files.
    EXPECT_GE(files, 3u * (7 + 4 * 11) + 9);
}

TEST(MusicAssets, LoopsJoinWithoutAClick)
{
    for (const LoopFile& l : AllLoops()) {
        ogg_pcm::Pcm pcm = ogg_pcm::Decode(l.path.string());
        ASSERT_TRUE(pcm.ok && pcm.frames() > 0) << l.label;
        for (const auto& ch : pcm.samples) {
            if (l.chained) {
                // Followed by another file: both ends lie at zero.
                EXPECT_LT(std::fabs(ch.front()), 0.01f) << l.label << " starts with a click";
                EXPECT_LT(std::fabs(ch.back()), 0.01f) << l.label << " ends with a click";
            } else {
                // Played on repeat: its last frame runs on into its first no more steeply than the
                // music moves from frame to frame inside the file (a seam the codec blurs a little,
                // where a cut would jump). A click is a step far beyond those.
                std::vector<float> steps;
                for (size_t i = 1; i < ch.size(); ++i) steps.push_back(std::fabs(ch[i] - ch[i - 1]));
                // Only the one rank is read: the steps about it need no order among themselves.
                const auto rank = steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000);
                std::nth_element(steps.begin(), rank, steps.end());
                float usual = *rank;
                float seam = std::fabs(ch.back() - ch.front());
                EXPECT_LT(seam, 0.05f) << l.label << " jumps by " << seam << " where it repeats";
                EXPECT_LE(seam, usual) << l.label << " jumps by " << seam << " where it repeats, beyond the " << usual
                                       << " of its own frames";
            }
        }
    }
}

TEST(MusicAssets, MenuSoundsAreAllThere)
{
    for (const char* f : {"menu_loop.ogg", "menu_move.ogg", "menu_back.ogg", "menu_select_0.ogg", "menu_select_1.ogg",
                          "menu_select_2.ogg", "menu_select_3.ogg", "menu_select_4.ogg", "fail_sfx.ogg"})
        EXPECT_TRUE(ogg_pcm::Decode((kData / "audio" / f).string()).ok) << f;
}

// Each chord's sounds are keyed by the chord's symbol; what they play must sound in that chord.
TEST(MusicAssets, EveryEffectSoundsInItsChord)
{
    size_t checked = 0;
    for (const Pack& p : Packs()) {
        Json d(json_object_from_file((p.dir / "data.json").c_str()));
        for (const char* family : {"drop_groups", "move_groups", "clear_groups", "combo_groups"}) {
            json_object_object_foreach(Get(d.o, family), chord, files)
            {
                std::set<int> pcs = ChordPitchClasses(chord);
                ASSERT_FALSE(pcs.empty()) << p.name << " " << family << ": \"" << chord << "\" is no chord symbol";
                std::vector<std::string> names =
                    IsString(files) ? std::vector<std::string>{json_object_get_string(files)} : Strings(files);
                for (const std::string& name : names) {
                    ogg_pcm::Pcm pcm = ogg_pcm::Decode((p.dir / name).string());
                    ASSERT_TRUE(pcm.ok) << name;
                    int dominant = ogg_pcm::Dominant(ogg_pcm::Chroma(pcm, 0, std::min<size_t>(pcm.frames(), 65536)));
                    EXPECT_TRUE(pcs.count(dominant))
                        << p.name << " " << name << ": pitch class " << dominant << " is not in " << chord;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GE(checked, 3u * 4 * 11);
}

// The effects pick their chord from the position in the loop, chords sharing the loop evenly:
// the loop must then be playing that chord.
TEST(MusicAssets, EveryLoopPlaysItsProgression)
{
    for (const LoopFile& l : AllLoops()) {
        if (l.chords.empty()) continue;
        ogg_pcm::Pcm pcm = ogg_pcm::Decode(l.path.string());
        ASSERT_TRUE(pcm.ok) << l.label;
        const size_t n = l.chords.size();
        for (size_t i = 0; i < n; ++i) {
            size_t from = pcm.frames() * i / n, to = pcm.frames() * (i + 1) / n;
            from += (to - from) / 8;  // past the previous chord's ring
            std::set<int> pcs = ChordPitchClasses(l.chords[i]);
            int dominant = ogg_pcm::Dominant(ogg_pcm::Chroma(pcm, from, std::min<size_t>(to - from, 131072)));
            EXPECT_TRUE(pcs.count(dominant))
                << l.label << " chord " << i << " (" << l.chords[i] << "): pitch class " << dominant;
        }
    }
}

}  // namespace
