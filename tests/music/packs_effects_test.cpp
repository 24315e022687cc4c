// labels: packs
// links: vx_music_game
// one process per test
// The chord-fitted effects on a song of four chords, in the packs tests' game on the pull device:
// the chord by the loop's position, the move sound by the position within the second, clear and
// combo entries held to their groups, the gains, the error codes, a gain reaching a voice that
// still sounds, and song data no effect can use ending it in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "tests/music/packs_game.h"

namespace {

using namespace packs_test;
using music_test::Pack;

// Four chords; chord i names the groups di, mi, ci and ki; every move, clear and combo group has
// three sounds, ci_k and ki_k by tier, mi_k by slot; "two" is a clear group of two sounds and the
// "empty" groups have none.
Pack ChordSong()
{
    std::string chords, drops, moves, clears, combos;
    std::vector<std::pair<std::string, std::string>> files = {{"s.ogg", "t440_long"}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        chords += std::string(i ? ", " : "") + "[\"d" + n + "\", \"m" + n + "\", \"c" + n + "\", \"k" + n + "\"]";
        drops += "\"d" + n + "\": \"d" + n + ".ogg\", ";
        files.push_back({"d" + n + ".ogg", "t440"});
        for (const char* family : {"m", "c", "k"}) {
            std::string& out = *family == 'm' ? moves : *family == 'c' ? clears : combos;
            out += std::string("\"") + family + n + "\": [";
            for (int k = 0; k < 3; ++k) {
                const std::string file = family + n + "_" + std::to_string(k) + ".ogg";
                out += std::string(k ? ", " : "") + "\"" + file + "\"";
                files.push_back({file, "t660"});
            }
            out += "], ";
        }
    }
    files.push_back({"two_0.ogg", "t440"});
    files.push_back({"two_1.ogg", "t440"});
    const std::string json =
        "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 120, \"length\": 16, \"next\": \"start\", "
        "\"progression\": \"p\"}}, \"progressions\": {\"p\": [" +
        chords + "]}, \"drop_groups\": {" + drops.substr(0, drops.size() - 2) + "}, \"move_groups\": {" + moves +
        "\"empty\": []}, \"clear_groups\": {" + clears + "\"two\": [\"two_0.ogg\", \"two_1.ogg\"], \"empty\": []}, " +
        "\"combo_groups\": {" + combos + "\"empty\": []}}";
    return {"chords", json, files};
}

class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packs_test::Start(g)) << g.Harness().Error();
        g.SetPackFolder(MusicArea(g));
        pack = g.AddPack(ChordSong());
    }
    void Load()
    {
        ASSERT_EQ(g.Load(pack), "");
        // The load reports the groups of two and none; the effects' own reports come after.
        ASSERT_EQ(g.Log().size(), 3u);
        MusicGame::Call("ds_list_clear", {g.Audio(var::error_log)});
        streams = g.Streams();
    }
    // Runs an effect and says which sounds it set a gain on (and so played), each with its gain.
    std::map<std::string, double> Played(int script, std::initializer_list<Value> args = {})
    {
        for (const auto& [file, stream] : streams)
            MusicGame::Call("audio_sound_gain", {Value(stream), Value(1), Value(0)});
        EXPECT_EQ(g.Run(script, args), "");
        std::map<std::string, double> out;
        for (const auto& [file, stream] : streams) {
            const double gain = kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(stream)}));
            if (gain != 1) out[file] = gain;
        }
        return out;
    }
    std::string One(int script, std::initializer_list<Value> args = {})
    {
        const auto played = Played(script, args);
        if (played.size() != 1) return "<" + std::to_string(played.size()) + " sounds>";
        return played.begin()->first;
    }
    // At `played` seconds into a loop of `len` seconds.
    void At(double played, double len = 8)
    {
        g.SetAudio(var::loop_len, Value(len));
        g.SetAudio(var::loop_t, Value(len - played));
    }
    Value Chord(int i)
    {
        const Value chords = MusicGame::Call("ds_map_find_value", {g.Audio(var::progression), Value("p")});
        return MusicGame::Call("ds_list_find_value", {chords, Value(i)});
    }

    MusicGame g;
    std::string pack;
    std::map<std::string, int> streams;
};

TEST_F(Effects, TheChordFollowsTheLoopAndEachEffectItsGroup)
{
    // Before a song is loaded every effect is silent and logs nothing.
    for (int s : {scr::play_move_audio, scr::play_drop_audio, scr::play_clear_audio, scr::play_combo_audio})
        ASSERT_EQ(g.Run(s, {Value(0)}), "");
    EXPECT_TRUE(g.Log().empty());
    Load();

    struct ChordCase {
        double loopT;
        int chord;
    } chords[] = {{8, 0}, {6.1, 0}, {5, 1}, {3, 2}, {2.01, 2}, {0.5, 3}, {0, 3}, {-1.5, 3}};
    for (const ChordCase& c : chords) {
        g.SetAudio(var::loop_t, Value(c.loopT));
        const std::string n = std::to_string(c.chord);
        EXPECT_EQ(One(scr::play_drop_audio), "d" + n + ".ogg") << c.loopT;
        EXPECT_EQ(One(scr::play_clear_audio, {Value(1)}), "c" + n + "_1.ogg") << c.loopT;
        EXPECT_EQ(One(scr::play_combo_audio, {Value(2)}), "k" + n + "_2.ogg") << c.loopT;
    }

    // The move sound by the position within the current second, at any tempo.
    struct MoveCase {
        double played, len;
        int slot;
    } moves[] = {{2.2, 8, 0}, {2.5, 8, 1}, {2.9, 8, 2}, {3.1, 8, 0},
                 {2.2, 5, 0}, {2.5, 5, 1}, {2.9, 5, 2}, {3.1, 5, 0}};
    for (const MoveCase& m : moves) {
        At(m.played, m.len);
        const int chord = std::min(int(std::floor(4 * m.played / m.len)), 3);
        EXPECT_EQ(One(scr::play_move_audio), "m" + std::to_string(chord) + "_" + std::to_string(m.slot) + ".ogg")
            << m.played << " s of " << m.len;
    }

    // Clear and combo entries held to the group: the last usable sound for a larger class.
    At(1);
    EXPECT_EQ(One(scr::play_clear_audio, {Value(5)}), "c0_2.ogg");
    EXPECT_EQ(One(scr::play_combo_audio, {Value(7)}), "k0_2.ogg");
    MusicGame::Call("ds_list_set", {Chord(0), Value(2), Value("two")});
    EXPECT_EQ(One(scr::play_clear_audio, {Value(2)}), "two_1.ogg");
    EXPECT_EQ(One(scr::play_clear_audio, {Value(0)}), "two_0.ogg");
    EXPECT_TRUE(g.Log().empty());
}

TEST_F(Effects, GainsAreRandomSharesOfTheFamilyGain)
{
    Load();
    At(1);
    struct Family {
        int script;
        int gainVar;
        double low;
    } families[] = {{scr::play_move_audio, var::move_gain, 0.6},
                    {scr::play_drop_audio, var::drop_gain, 0.8},
                    {scr::play_clear_audio, var::clear_gain, 0.8},
                    {scr::play_combo_audio, var::combo_gain, 0.9}};
    for (const Family& f : families)
        for (double familyGain : {1.0, 0.5}) {
            g.SetAudio(f.gainVar, Value(familyGain));
            double least = 2, most = -1;
            for (int i = 0; i < 100; ++i) {
                const auto played = Played(f.script, {Value(0)});
                ASSERT_EQ(played.size(), 1u);
                least = std::min(least, played.begin()->second);
                most = std::max(most, played.begin()->second);
            }
            EXPECT_GE(least, f.low * familyGain - 1e-6) << f.low << " " << familyGain;
            EXPECT_LT(most, familyGain) << f.low << " " << familyGain;
            EXPECT_GT(most - least, 0.5 * (1 - f.low) * familyGain) << "the gain varies";
            g.SetAudio(f.gainVar, Value(1.0));
        }
}

TEST_F(Effects, MissingDataIsLoggedByItsCode)
{
    Load();
    At(1);
    struct Case {
        int position;  // of chord 0 changed, -1 for the loop's progression
        const char* name;
        int script;
        const char* entry;  // "" for none
    } cases[] = {
        {-1, "nope", scr::play_drop_audio, "Missing progression nope\n\n"},
        {2, "nogroup", scr::play_clear_audio, "Missing clear group nogroup\n\n"},
        {1, "nomove", scr::play_move_audio, "Missing move group nomove\n\n"},
        {0, "nodrop", scr::play_drop_audio, "Missing audio nodrop\n\n"},
        {2, "empty", scr::play_clear_audio, "Missing audio clear\n\n"},
        {3, "empty", scr::play_combo_audio, "Missing audio combo\n\n"},
        {1, "empty", scr::play_move_audio, "Missing audio move\n\n"},
        {3, "nocombo", scr::play_combo_audio, ""},
    };
    for (const Case& c : cases) {
        MusicGame::Call("ds_list_clear", {g.Audio(var::error_log)});
        const Value loop = g.Audio(var::current_loop);
        Value old;
        if (c.position < 0) {
            old = MusicGame::Call("ds_map_find_value", {loop, Value("progression")});
            MusicGame::Call("ds_map_set", {loop, Value("progression"), Value(c.name)});
        } else {
            old = MusicGame::Call("ds_list_find_value", {Chord(0), Value(c.position)});
            MusicGame::Call("ds_list_set", {Chord(0), Value(c.position), Value(c.name)});
        }
        EXPECT_TRUE(Played(c.script, {Value(0)}).empty()) << c.name;
        EXPECT_EQ(g.Log(), *c.entry ? std::vector<std::string>{c.entry} : std::vector<std::string>{}) << c.name;
        if (c.position < 0) MusicGame::Call("ds_map_set", {loop, Value("progression"), old});
        else MusicGame::Call("ds_list_set", {Chord(0), Value(c.position), old});
    }
}

// Song data no effect can use ends every effect without a sound, a log entry or a script error.
TEST_F(Effects, UnusableSongDataIsSilent)
{
    Load();
    const Value loop = g.Audio(var::current_loop);
    const Value progressions = g.Audio(var::progression);
    MusicGame::Call("ds_map_add_list", {progressions, Value("none"), MusicGame::Call("ds_list_create", {})});
    const Value odd = MusicGame::Call("ds_list_create", {});
    MusicGame::Call("ds_list_add", {odd, Value(12)});
    MusicGame::Call("ds_map_add_list", {progressions, Value("odd"), odd});
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    } cases[] = {
        {"loop_len 0", [&] { g.SetAudio(var::loop_len, Value(0)); }, [&] { g.SetAudio(var::loop_len, Value(8)); }},
        {"loop_len below 0", [&] { g.SetAudio(var::loop_len, Value(-8)); },
         [&] { g.SetAudio(var::loop_len, Value(8)); }},
        {"loop_len unbounded", [&] { g.SetAudio(var::loop_len, Value(INFINITY)); },
         [&] { g.SetAudio(var::loop_len, Value(8)); }},
        {"loop_len not a number", [&] { g.SetAudio(var::loop_len, Value(NAN)); },
         [&] { g.SetAudio(var::loop_len, Value(8)); }},
        {"loop_len text", [&] { g.SetAudio(var::loop_len, Value("8")); }, [&] { g.SetAudio(var::loop_len, Value(8)); }},
        {"no chords",
         [&] {
             MusicGame::Call("ds_map_set", {loop, Value("progression"), Value("none")});
         },
         [&] {
             MusicGame::Call("ds_map_set", {loop, Value("progression"), Value("p")});
         }},
        {"a chord that is no list",
         [&] {
             MusicGame::Call("ds_map_set", {loop, Value("progression"), Value("odd")});
         },
         [&] {
             MusicGame::Call("ds_map_set", {loop, Value("progression"), Value("p")});
         }},
        {"a chord of three",
         [&] {
             MusicGame::Call("ds_list_delete", {Chord(0), Value(3)});
         },
         [&] {
             MusicGame::Call("ds_list_add", {Chord(0), Value("k0")});
         }},
        {"a chord naming a group by a number",
         [&] {
             MusicGame::Call("ds_list_set", {Chord(0), Value(2), Value(2)});
         },
         [&] {
             MusicGame::Call("ds_list_set", {Chord(0), Value(2), Value("c0")});
         }},
    };
    for (const Case& c : cases) {
        At(1);
        c.set();
        for (int s : {scr::play_move_audio, scr::play_drop_audio, scr::play_clear_audio, scr::play_combo_audio})
            EXPECT_TRUE(Played(s, {Value(1)}).empty()) << c.what;
        EXPECT_TRUE(g.Log().empty()) << c.what;
        c.undo();
        EXPECT_EQ(One(scr::play_drop_audio), "d0.ogg") << "after " << c.what;
    }
}

// The voices that play.
std::set<int> Voices()
{
    std::set<int> out;
    for (int id = 400000; id < 400400; ++id)
        if (kvl::Truthy(MusicGame::Call("audio_is_playing", {Value(id)}))) out.insert(id);
    return out;
}

// A gain set on a sound while a voice of it sounds reaches that voice: the second clear's draw
// sounds in the first clear's voice.
TEST_F(Effects, AGainReachesAVoiceThatStillSounds)
{
    Load();
    At(1);
    const int sound = streams.at("c0_0.ogg");
    const double first = Played(scr::play_clear_audio, {Value(0)}).at("c0_0.ogg");
    ASSERT_TRUE(g.Step(20));
    const long from = long(g.Mix().size()) - 8 * music_test::kFramesPerStep;
    const double before = music_test::ToneAmplitude(g.Mix(), from, 8 * music_test::kFramesPerStep, 660);
    // The second voice is stopped at once: what sounds after it is the first voice alone.
    double second = first;
    for (int tries = 0; tries < 20 && std::fabs(second - first) < 0.05; ++tries) {
        const std::set<int> playing = Voices();
        MusicGame::Call("audio_sound_gain", {Value(sound), Value(1), Value(0)});
        EXPECT_EQ(g.Run(scr::play_clear_audio, {Value(0)}), "");
        second = kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(sound)}));
        for (int voice : Voices())
            if (!playing.count(voice)) MusicGame::Call("audio_stop_sound", {Value(voice)});
    }
    ASSERT_EQ(Voices().size(), 1u);
    ASSERT_GT(std::fabs(second - first), 0.05);
    ASSERT_TRUE(g.Step(20));
    const long later = long(g.Mix().size()) - 8 * music_test::kFramesPerStep;
    const double after = music_test::ToneAmplitude(g.Mix(), later, 8 * music_test::kFramesPerStep, 660);
    ASSERT_GT(before, 0.01) << "the first clear sounds";
    EXPECT_NEAR(after / before, second / first, 0.03) << first << " then " << second;
}

}  // namespace
