// labels: music
// links: vx_music_game
// one process per test
// Song loading, the audio error log and the sound checks in the music test game: the gains, the
// group families' shapes and their reports, one stream per distinct file, a song without a start
// loop or without tempo and length, the track list by game mode; the log's first and nine newest
// entries, kept only while the sound test is on; and hostile packs played for 1200 frames each
// without a script error.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/music/music_game.h"

namespace {

using music_test::LoopJson;
using music_test::MusicGame;
using music_test::SongJson;
using music_test::Value;

const std::string kStart = LoopJson("start", "s.ogg", 60, 1, "start");

std::string Groups(const std::string& drop, const std::string& move, const std::string& clear, const std::string& combo,
                   const std::string& extra = "")
{
    return "{" + extra + "\"loops\": {" + kStart + "}, \"progressions\": {}, \"drop_groups\": {" + drop +
           "}, \"move_groups\": {" + move + "}, \"clear_groups\": {" + clear + "}, \"combo_groups\": {" + combo + "}}";
}

double Gain(int sound) { return kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(sound)})); }

size_t Count(const std::vector<std::string>& log, const std::string& entry)
{
    return size_t(std::count(log.begin(), log.end(), entry));
}

TEST(SongLoading, GainsOfEachFamily)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    struct Case {
        const char* name;
        const char* gain;
        double master, drop, move, clear, combo, loop;
    } cases[] = {
        {"none", "", 1, 1, 1, 1, 1, 1},
        {"master", "\"gain\": {\"master\": 0.5}, ", 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
        {"drop", "\"gain\": {\"master\": 0.5, \"drop\": 2}, ", 0.5, 1, 0.5, 0.5, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const std::string pack = g.AddPack({std::string("gain_") + c.name,
                                            Groups("\"d\": \"d.ogg\"", "", "", "", c.gain),
                                            {{"s.ogg", "t440"}, {"d.ogg", "t880"}}});
        ASSERT_EQ(g.Load(pack), "");
        EXPECT_EQ(g.AudioReal(var::master_gain), c.master) << c.name;
        EXPECT_EQ(g.AudioReal(var::drop_gain), c.drop) << c.name;
        EXPECT_EQ(g.AudioReal(var::move_gain), c.move) << c.name;
        EXPECT_EQ(g.AudioReal(var::clear_gain), c.clear) << c.name;
        EXPECT_EQ(g.AudioReal(var::combo_gain), c.combo) << c.name;
        EXPECT_EQ(g.AudioReal(var::loop_gain), c.loop) << c.name;
        const std::map<std::string, int> streams = g.Streams();
        EXPECT_NEAR(Gain(streams.at("d.ogg")), c.drop, 1e-6) << c.name;
        EXPECT_NEAR(Gain(streams.at("s.ogg")), c.loop, 1e-6) << c.name;
        EXPECT_TRUE(g.Log().empty()) << c.name;
        ASSERT_EQ(g.Run(scr::cleanup_audio), "");
    }
}

// The families' shapes: clear groups of 2 and 4 files report code 0 once each and open at most 3;
// a drop group given as a list reports code 2 and opens nothing; a file named by a clear group and
// by the start loop is opened once and ends at the loops' gain; a missing file is reported by its
// name, twice for the start loop's.
TEST(SongLoading, GroupShapesAndOneStreamPerFile)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    const std::string pack = g.AddPack(
        {"groups",
         Groups("\"listed\": [\"dl.ogg\"]", "\"m\": [\"m1.ogg\", \"m2.ogg\", \"m3.ogg\", \"m4.ogg\", \"m5.ogg\"]",
                "\"two\": [\"c1.ogg\", \"c2.ogg\"], \"four\": [\"c3.ogg\", \"c4.ogg\", \"c5.ogg\", \"c6.ogg\"], "
                "\"shared\": [\"s.ogg\", \"c1.ogg\", \"c2.ogg\"]",
                "", "\"gain\": {\"clear\": 0.5, \"loop\": 0.8}, "),
         {{"s.ogg", "t440"},
          {"dl.ogg", "t440"},
          {"c1.ogg", "t440"},
          {"c2.ogg", "t440"},
          {"c3.ogg", "t440"},
          {"c4.ogg", "t440"},
          {"c5.ogg", "t440"},
          {"c6.ogg", "t440"},
          {"m1.ogg", "t440"},
          {"m2.ogg", "t440"},
          {"m3.ogg", "t440"},
          {"m4.ogg", "t440"}}});
    ASSERT_EQ(g.Load(pack), "");
    // Each file present opened once: after the fail sound's stream and the song's ten, the next
    // stream the engine opens is the twelfth.
    const Value probe =
        MusicGame::Call("audio_create_stream", {Value((music_test::GameDir() + "/tones/t440.ogg").c_str())});
    EXPECT_EQ(kvl::Int(probe), 300011);
    MusicGame::Call("audio_destroy_stream", {probe});
    const std::vector<std::string> log = g.Log();
    EXPECT_EQ(Count(log, "Clear groups should have 3 sounds \n\n"), 2u);
    EXPECT_EQ(Count(log, "Drop groups only support 1 sound and should be formatted as \"drop\":\"drop.ogg\" \n\n"), 1u);
    EXPECT_EQ(Count(log, "Missing file m5.ogg\n\n"), 1u);
    EXPECT_EQ(log.size(), 4u);
    const std::map<std::string, int> streams = g.Streams();
    std::vector<std::string> files;
    for (const auto& [file, stream] : streams) files.push_back(file);
    EXPECT_EQ(files, (std::vector<std::string>{"c1.ogg", "c2.ogg", "c3.ogg", "c4.ogg", "c5.ogg", "m1.ogg", "m2.ogg",
                                               "m3.ogg", "m4.ogg", "m5.ogg", "s.ogg"}));
    EXPECT_EQ(streams.at("m5.ogg"), -1);
    EXPECT_NEAR(Gain(streams.at("s.ogg")), 0.8, 1e-6) << "the start loop's file ends at the loops' gain";
    EXPECT_NEAR(Gain(streams.at("c1.ogg")), 0.5, 1e-6);

    // A missing start file is reported at its stream and again at the start.
    const std::string missing = g.AddPack({"nostartfile", SongJson({kStart}), {}});
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");
    ASSERT_EQ(g.Load(missing), "");
    EXPECT_EQ(g.Log(), std::vector<std::string>(2, "Missing file s.ogg\n\n"));
}

// A song without "start" reports code 5 "start" and keeps the last loop length; one whose start
// has neither tempo nor length plays 8 s loops and reports codes 8 and 9; the rush game mode takes
// its pack from the "rush" list.
TEST(SongLoading, StartLoopTempoAndTrackLists)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    const std::string nostart =
        g.AddPack({"nostart", SongJson({LoopJson("a", "s.ogg", 60, 1, "a")}), {{"s.ogg", "t440"}}});
    g.SetAudio(var::loop_len, Value(7.5));
    ASSERT_EQ(g.Load(nostart), "");
    EXPECT_EQ(g.Log(), std::vector<std::string>{"Missing loop start\n\n"});
    EXPECT_EQ(g.AudioReal(var::loop_len), 7.5);
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");

    const std::string bare =
        g.AddPack({"bare", "{\"loops\": {\"start\": {\"audio\": \"s.ogg\"}}}", {{"s.ogg", "t440"}}});
    ASSERT_EQ(g.Load(bare), "");
    EXPECT_EQ(g.Log(), (std::vector<std::string>{"Missing bpm \n\n", "Missing length \n\n"}));
    EXPECT_EQ(g.AudioReal(var::loop_len), 8.0);
    EXPECT_EQ(g.AudioReal(var::bpm), 120.0);
    EXPECT_EQ(g.AudioReal(var::beats), 16.0);
    EXPECT_EQ(g.AudioText(var::current_loop_name), "start");
    EXPECT_EQ(g.AudioText(var::next_loop_name), "start");
    EXPECT_EQ(g.AudioReal(var::song_section), 0);
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");

    // Track 0 of each list: the standard list's first pack is "nostart", the rush list's this one.
    const std::string rush =
        g.AddPack({"rushlist", SongJson({kStart}, "\"info\": {\"mode\": \"rush\"}, "), {{"s.ogg", "t440"}}}, "rush");
    ASSERT_EQ(g.Load(rush, 4), "");
    EXPECT_NE(g.AudioText(var::track_dir).find("/data/music/" + rush + "/"), std::string::npos);
    EXPECT_TRUE(g.Log().empty());
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");
    g.SetAudio(var::track, Value(0));
    MusicGame::SetGame(var::game_mode, Value(1));
    ASSERT_EQ(g.Run(scr::load_song), "");
    EXPECT_NE(g.AudioText(var::track_dir).find("/data/music/" + nostart + "/"), std::string::npos);
}

TEST(AudioLog, KeepsTheFirstAndTheNineNewestWhileTheSoundTestIsOn)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(g.Run(scr::log_audio_error, {Value(4), Value(std::to_string(i).c_str())}), "");
    std::vector<std::string> want{"Missing file 1\n\n"};
    for (int i = 4; i <= 12; ++i) want.push_back("Missing file " + std::to_string(i) + "\n\n");
    EXPECT_EQ(g.Log(), want);

    MusicGame::Call("ds_list_clear", {g.Audio(var::error_log)});
    // No detail, a number as detail (a pack's numeric group name), every code's text.
    ASSERT_EQ(g.Run(scr::log_audio_error, {Value(8)}), "");
    ASSERT_EQ(g.Run(scr::log_audio_error, {Value(6), Value(7)}), "");
    ASSERT_EQ(g.Run(scr::log_audio_error, {Value(3), kvl::Undefined()}), "");
    EXPECT_EQ(g.Log(),
              (std::vector<std::string>{"Missing bpm \n\n", "Missing move group 7\n\n", "Missing audio \n\n"}));

    // Logged with the sound test off: never kept, even once it is switched on.
    MusicGame::Call("ds_list_clear", {g.Audio(var::error_log)});
    Value settings = kvl::Get(kvl::Object(obj::game_obj), var::user_settings);
    kvl::SetSlot(settings, 12, Value(0.5), nullptr);
    MusicGame::SetGame(var::user_settings, settings);
    ASSERT_EQ(g.Run(scr::log_audio_error, {Value(9)}), "");
    EXPECT_TRUE(g.Log().empty());
    kvl::SetSlot(settings, 12, Value(1), nullptr);
    MusicGame::SetGame(var::user_settings, settings);
    EXPECT_TRUE(g.Log().empty());
}

// The checks: audio_check(undefined) is false without reaching the engine (which would raise an
// argument error); the guarded calls turn an undefined sound into undefined; check_audio_file
// reports a missing file by name; cleanup_audio a second time only resets the loop timer.
TEST(AudioLog, ChecksAndCleanUpTwice)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    ASSERT_EQ(g.Run(scr::audio_check, {kvl::Undefined()}), "");
    EXPECT_FALSE(kvl::Truthy(g.Last()));
    ASSERT_EQ(g.Run(scr::audio_check, {Value(999999)}), "");
    EXPECT_FALSE(kvl::Truthy(g.Last()));
    for (int script : {scr::audio_play_sound_check, scr::audio_sound_gain_check}) {
        ASSERT_EQ(g.Run(script, {kvl::Undefined(), Value(1), Value(0)}), "");
        EXPECT_TRUE(music_test::IsUndefined(g.Last()));
    }
    ASSERT_EQ(g.Run(scr::check_audio_file, {Value(music_test::GameDir().c_str()), Value("/nothing.ogg")}), "");
    EXPECT_FALSE(kvl::Truthy(g.Last()));
    ASSERT_EQ(g.Run(scr::check_audio_file, {Value((music_test::GameDir() + "/").c_str()), Value("tones/t440.ogg")}),
              "");
    EXPECT_TRUE(kvl::Truthy(g.Last()));
    EXPECT_EQ(g.Log(), std::vector<std::string>{"Missing file /nothing.ogg\n\n"});

    const std::string pack = g.AddPack({"twice", SongJson({kStart}), {{"s.ogg", "t440"}}});
    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(5));
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");
    g.SetAudio(var::loop_t, Value(3));
    g.SetAudio(var::current_loop_playing, Value(400123));
    ASSERT_EQ(g.Run(scr::cleanup_audio), "");
    EXPECT_EQ(g.AudioReal(var::loop_t), 0);
    EXPECT_TRUE(music_test::IsUndefined(g.Audio(var::current_loop_playing)));
}

// Players' packs that are wrong in the ways a pack can be: each plays 1200 frames in the game with
// no script error, its problems in the log, and never more than two loop voices sounding at once.
TEST(HostilePacks, PlayWithoutAScriptError)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string loop = "\"bpm\": 60, \"length\": 2";
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> logged;
    } cases[] = {
        {"numbers",
         "{\"loops\": {\"start\": {\"audio\": 5, " + loop +
             ", \"next\": \"start\"}}, \"drop_groups\": {\"d\": 3}, \"move_groups\": {\"m\": [4]}, \"clear_groups\": "
             "{\"c\": [1, 2, 3]}, \"combo_groups\": {\"k\": 7}}",
         {"Missing file 5\n\n", "Missing file 4\n\n", "Missing file 1\n\n",
          "Combo groups should have exactly 3 sounds \n\n",
          "Drop groups only support 1 sound and should be formatted as \"drop\":\"drop.ogg\" \n\n",
          "Missing loop next\n\n"}},
        {"null_audio",
         "{\"loops\": {\"start\": {\"audio\": null, " + loop + ", \"next\": \"start\"}}}",
         {"Missing loop next\n\n"}},
        {"bpm_zero",
         "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 0, \"length\": 4, \"next\": \"start\"}}}",
         {"Missing bpm \n\n"}},
        {"length_negative",
         "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 60, \"length\": -1, \"next\": \"start\"}}}",
         {"Missing length \n\n"}},
        {"numeric_next",
         "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", " + loop + ", \"next\": 3}}}",
         {"Missing loop next\n\n"}},
        {"no_start",
         "{\"loops\": {\"a\": {\"audio\": \"s.ogg\", " + loop + ", \"next\": \"a\"}}}",
         {"Missing loop start\n\n", "Missing loop next\n\n"}},
        {"not_json", "this is {not json", {"Missing loop start\n\n"}},
        {"zero_self",
         "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 120, \"length\": 0, \"next\": \"start\"}}}",
         {"Missing length \n\n"}},
    };
    for (const Case& c : cases) {
        const std::string pack = g.AddPack({std::string("hostile_") + c.name, c.json, {{"s.ogg", "t440_2s"}}});
        ASSERT_EQ(g.Load(pack), "") << c.name;
        ASSERT_EQ(g.Play(), "") << c.name;
        std::set<std::string> seen;
        std::vector<int> voices;
        int most = 0;
        for (int step = 0; step < 1200; ++step) {
            ASSERT_TRUE(g.Step()) << c.name << " stopped at step " << step << "\n" << g.Harness().Console();
            for (const std::string& e : g.Log()) seen.insert(e);
            const Value current = g.Audio(var::current_loop_playing);
            const int voice = music_test::IsUndefined(current) ? -1 : kvl::Int(current);
            if (voice >= 400000 && (voices.empty() || voices.back() != voice)) voices.push_back(voice);
            int sounding = 0;
            for (int v : voices) sounding += kvl::Truthy(MusicGame::Call("audio_is_playing", {Value(v)}));
            most = std::max(most, sounding);
        }
        for (const std::string& e : c.logged) EXPECT_EQ(seen.count(e), 1u) << c.name << ": " << e;
        EXPECT_LE(most, 2) << c.name;
        EXPECT_EQ(g.Harness().Console().find("ERROR"), std::string::npos) << c.name << "\n" << g.Harness().Console();
        g.SetState(5);
        ASSERT_TRUE(g.Step()) << c.name;
    }
}

}  // namespace
