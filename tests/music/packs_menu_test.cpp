// labels: packs
// links: vx_music_game
// one process per test
// Menu audio in the packs tests' game on the pull device, whose data folder holds the menu sounds
// as tones: the sounds' gains and the five "select" variants, the loop starting at a random point
// and fading in, its stop at the 180th step after the fade-out began, and a restart during a
// pending stop keeping the new loop.
#include <gtest/gtest.h>

#include <set>

#include "tests/music/packs_game.h"

namespace {

using namespace packs_test;

constexpr int kFadeOutSteps = 180;

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packs_test::Start(g)) << g.Harness().Error();
        const Value map = g.Audio(var::menu_stream);
        Value key = MusicGame::Call("ds_map_find_first", {map});
        for (int i = 0, n = kvl::Int(MusicGame::Call("ds_map_size", {map})); i < n; ++i) {
            streams[kvl::Text(key)] = kvl::Int(MusicGame::Call("ds_map_find_value", {map, key}));
            key = MusicGame::Call("ds_map_find_next", {map, key});
        }
    }
    double Gain(int id) { return kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(id)})); }
    bool Playing(const Value& voice) { return kvl::Truthy(MusicGame::Call("audio_is_playing", {voice})); }
    // play_menu_sfx as a menu page calls it, with some other instance as self.
    std::string Sfx(const char* name)
    {
        try {
            kvl::Script(nullptr, nullptr, scr::play_menu_sfx, {Value(name)});
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    MusicGame g;
    std::map<std::string, int> streams;
};

TEST_F(Menu, SoundsPlayAtAShareOfTheMenuGainAndSelectPicksAmongFive)
{
    ASSERT_EQ(streams.size(), 8u);
    for (const auto& [file, stream] : streams) EXPECT_GE(stream, 300000) << file;
    std::map<std::string, int> picked;
    double least = 1, most = 0;
    for (int i = 0; i < 200; ++i) {
        for (const auto& [file, stream] : streams)
            MusicGame::Call("audio_sound_gain", {Value(stream), Value(1), Value(0)});
        const char* name = i % 10 == 8 ? "move" : i % 10 == 9 ? "back" : "select";
        ASSERT_EQ(Sfx(name), "");
        std::vector<std::string> set;
        for (const auto& [file, stream] : streams)
            if (Gain(stream) != 1) {
                set.push_back(file);
                least = std::min(least, Gain(stream));
                most = std::max(most, Gain(stream));
            }
        ASSERT_EQ(set.size(), 1u) << i;
        ++picked[set[0]];
        if (i % 10 == 8) EXPECT_EQ(set[0], "menu_move.ogg");
        if (i % 10 == 9) EXPECT_EQ(set[0], "menu_back.ogg");
        // Voices end one by one as they finish; a few steps keep their number down.
        if (i % 20 == 19) ASSERT_TRUE(g.Step(1));
    }
    EXPECT_GE(least, 0.4);
    EXPECT_LT(most, 0.5);
    for (int k = 0; k < 5; ++k) {
        const std::string file = "menu_select_" + std::to_string(k) + ".ogg";
        EXPECT_GE(picked[file], 15) << file << " of 160 picks";
    }
    EXPECT_EQ(picked.count("menu_loop.ogg"), 0u);
    EXPECT_EQ(Sfx("nothing"), "") << "a name the menu sounds do not hold plays nothing";
}

TEST_F(Menu, TheLoopStartsSomewhereAndFadesIn)
{
    std::set<long> starts;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(g.Run(scr::start_menu_music), "");
        const Value voice = g.Audio(var::menu_loop);
        ASSERT_TRUE(Playing(voice));
        const double at = kvl::Real(MusicGame::Call("audio_sound_get_track_position", {voice}));
        EXPECT_GE(at, 0);
        EXPECT_LT(at, 10);
        starts.insert(std::lround(at * 100));
        EXPECT_NEAR(Gain(kvl::Int(voice)), 0, 0.01);
        ASSERT_TRUE(g.Step(75));
        EXPECT_NEAR(Gain(kvl::Int(voice)), 0.25, 0.02) << "half way through 2.5 s";
        ASSERT_TRUE(g.Step(80));
        EXPECT_NEAR(Gain(kvl::Int(voice)), 0.5, 1e-6);
        // It plays the menu loop's tone at its gain: 0.25 x 0.5, one channel placed in the middle of
        // two (each at 1 / sqrt 2).
        const long n = 8 * music_test::kFramesPerStep;
        EXPECT_NEAR(music_test::ToneAmplitude(g.Mix(), long(g.Mix().size()) - n, n, 220), 0.125 * M_SQRT1_2, 0.005);
        MusicGame::Call("audio_stop_sound", {voice});
    }
    EXPECT_EQ(starts.size(), 3u) << "every start at a new point";
}

TEST_F(Menu, TheStopComesAtStep180AndSparesALoopStartedSince)
{
    ASSERT_EQ(g.Run(scr::start_menu_music), "");
    const Value first = g.Audio(var::menu_loop);
    ASSERT_EQ(g.Run(scr::stop_menu_music), "");
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::audio_obj), var::alarm, 0)), kFadeOutSteps);
    ASSERT_TRUE(g.Step(kFadeOutSteps - 1));
    EXPECT_TRUE(Playing(first));
    EXPECT_NEAR(Gain(kvl::Int(first)), 0, 0.01) << "faded out";
    ASSERT_TRUE(g.Step(1));
    EXPECT_FALSE(Playing(first)) << "stopped at the 180th step";

    // Back to the menus while a stop is pending: the alarm stops the faded voice, not the new one.
    ASSERT_EQ(g.Run(scr::start_menu_music), "");
    const Value old = g.Audio(var::menu_loop);
    ASSERT_EQ(g.Run(scr::stop_menu_music), "");
    ASSERT_TRUE(g.Step(60));
    ASSERT_EQ(g.Run(scr::start_menu_music), "");
    const Value again = g.Audio(var::menu_loop);
    ASSERT_NE(kvl::Int(again), kvl::Int(old));
    ASSERT_TRUE(g.Step(kFadeOutSteps - 60));
    EXPECT_FALSE(Playing(old));
    EXPECT_TRUE(Playing(again));
    ASSERT_TRUE(g.Step(200));
    EXPECT_TRUE(Playing(again));
    EXPECT_NEAR(Gain(kvl::Int(again)), 0.5, 1e-6);
}

}  // namespace
