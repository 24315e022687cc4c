// labels: packs
// links: vx_music_game
// one process per test
// The sound test in the packs tests' game, run each step by the driver as the falling-piece state
// runs it, with key presses scripted by frame: each number key's sound, bloom and bursts by the
// song's section, one key acting a step, Enter through the sections and then to one finished-game
// banner with both controllers at state 4, and nothing at all with the setting off.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/music/packs_game.h"

namespace {

using namespace packs_test;

constexpr int kEnter = 13;
constexpr double kBoardX = 144, kBoardY = 154;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packs_test::Start(g)) << g.Harness().Error();
        g.SetPackFolder(MusicArea(g));
        const std::string pack =
            g.AddPack({"tester",
                       "{\"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 120, \"length\": 16, "
                       "\"next\": \"start\", \"progression\": \"p\"}}, "
                       "\"progressions\": {\"p\": [[\"d\", \"m\", \"c\", \"k\"]]}, "
                       "\"drop_groups\": {\"d\": \"d.ogg\"}, \"move_groups\": {\"m\": [\"m.ogg\"]}, "
                       "\"clear_groups\": {\"c\": [\"c0.ogg\", \"c1.ogg\", \"c2.ogg\"]}, "
                       "\"combo_groups\": {\"k\": [\"k0.ogg\", \"k1.ogg\", \"k2.ogg\"]}}",
                       {{"s.ogg", "t440_long"},
                        {"d.ogg", "t440"},
                        {"m.ogg", "t440"},
                        {"c0.ogg", "t550"},
                        {"c1.ogg", "t660"},
                        {"c2.ogg", "t770"},
                        {"k0.ogg", "t880"},
                        {"k1.ogg", "t1320"},
                        {"k2.ogg", "t1760"}}});
        ASSERT_EQ(g.Load(pack), "");
        g.SetAudio(var::loop_t, Value(4));
        streams = g.Streams();
        board = Make(obj::board_obj);
        kvl::Set(kvl::Instance(board), var::x, Value(kBoardX));
        kvl::Set(kvl::Instance(board), var::y, Value(kBoardY));
        bloom = Make(obj::bloom_obj);
        kvl::Set(kvl::Instance(bloom), var::bloom_intensity, Value(0));
        MusicGame::SetGame(var::state, Value(7));
        MusicGame::SetGame(var::driver_soundtest, kvl::Bool(true));
    }
    // One step with these keys pressed in it (and let go after it); what sounded and burst.
    struct Outcome {
        std::vector<std::string> sounds;
        std::vector<std::string> bursts;
    };
    Outcome Press(std::initializer_list<int> keys)
    {
        for (const auto& [file, stream] : streams)
            MusicGame::Call("audio_sound_gain", {Value(stream), Value(1), Value(0)});
        MusicGame::Call("ds_list_clear", {Bursts()});
        const int frame = g.Harness().Frame();
        for (int k : keys) g.Harness().KeyDownAt(frame, k), g.Harness().KeyUpAt(frame + 1, k);
        EXPECT_TRUE(g.Step(2));
        Outcome o;
        for (const auto& [file, stream] : streams)
            if (kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(stream)})) != 1) o.sounds.push_back(file);
        for (int i = 0, n = kvl::Int(MusicGame::Call("ds_list_size", {Bursts()})); i < n; ++i)
            o.bursts.push_back(kvl::Text(MusicGame::Call("ds_list_find_value", {Bursts(), Value(i)})));
        return o;
    }
    static Value Bursts() { return kvl::Get(kvl::Global(), var::burst_log); }
    double Bloom() const { return kvl::Real(kvl::Get(kvl::Instance(bloom), var::bloom_intensity)); }
    int Banners() const { return kvl::Int(MusicGame::Call("instance_number", {Value(int(obj::gameover_obj))})); }

    MusicGame g;
    std::map<std::string, int> streams;
    int board = -1, bloom = -1;
};

// A clear burst lies on a cell of columns 0 to 7 and rows 9 to 20, where the line check bursts a
// cleared cell, in a block colour.
bool OnACell(const std::string& burst)
{
    std::istringstream in(burst);
    std::string kind;
    double x, y, colour;
    if (!(in >> kind >> x >> y >> colour) || kind != "clear" || colour < 1 || colour > 4) return false;
    for (int j = 9; j <= 20; ++j)
        for (int i = 0; i <= 7; ++i)
            if (x == kBoardX + 8 * i - j % 2 - 8 && y == kBoardY - 4 * j - 8) return true;
    return false;
}

TEST_F(SoundTest, EachKeyPretendsItsClearOrCombo)
{
    struct Case {
        int key, section;
        double bloomBefore;
        const char* sound;
        double bloomAfter;
        int clearBursts;
        const char* comboBurst;  // "" for none
    } cases[] = {
        {49, 0, 0, "c0.ogg", 3.0 / 16, 3, ""},
        {50, 1, 0.2, "c1.ogg", 0.7, 6, ""},
        {51, 2, 0.5, "c2.ogg", 1, 9, ""},
        {52, 1, 0.9, "k0.ogg", 1, 0, "combo 80"},
        {53, 0, 0, "k1.ogg", 10.0 / 16, 0, "combo 200"},
        {53, 2, 0.5, "k1.ogg", 1, 0, "combo 300"},
        {54, 2, 0.95, "k2.ogg", 1.5, 0, "combo 560"},
        {54, 0, 0, "k2.ogg", 20.0 / 16, 0, "combo 400"},
    };
    for (const Case& c : cases) {
        g.SetAudio(var::song_section, Value(c.section));
        kvl::Set(kvl::Instance(bloom), var::bloom_intensity, Value(c.bloomBefore));
        const Outcome o = Press({c.key});
        EXPECT_EQ(o.sounds, std::vector<std::string>{c.sound}) << c.key << " in section " << c.section;
        EXPECT_NEAR(Bloom(), c.bloomAfter, 1e-9) << c.key << " in section " << c.section;
        int clears = 0;
        for (const std::string& b : o.bursts) clears += OnACell(b);
        EXPECT_EQ(clears, c.clearBursts) << c.key;
        EXPECT_EQ(o.bursts.size(), size_t(c.clearBursts) + (*c.comboBurst ? 1 : 0)) << c.key;
        if (*c.comboBurst) EXPECT_EQ(o.bursts.back(), c.comboBurst) << c.key;
    }
    EXPECT_TRUE(g.Log().empty());
    // Keys 1 and 4 in one step: only the first in the order acts.
    g.SetAudio(var::song_section, Value(0));
    kvl::Set(kvl::Instance(bloom), var::bloom_intensity, Value(0));
    const Outcome both = Press({52, 49});
    EXPECT_EQ(both.sounds, std::vector<std::string>{"c0.ogg"});
    EXPECT_EQ(both.bursts.size(), 3u);
    // No key, nothing.
    const Outcome none = Press({});
    EXPECT_TRUE(none.sounds.empty());
    EXPECT_TRUE(none.bursts.empty());
}

TEST_F(SoundTest, EnterWalksTheSectionsThenEndsTheGameOnce)
{
    for (int section = 1; section <= 2; ++section) {
        Press({kEnter});
        EXPECT_EQ(g.AudioReal(var::song_section), section);
        EXPECT_EQ(Banners(), 0);
    }
    EXPECT_EQ(g.AudioText(var::next_loop_name), "outro");
    // Past the outro: one banner of a finished game, both controllers at the game's end. The audio
    // controller's end state runs in the same step (it comes after the game's controller) and
    // falls back to idle, having cut to the song's end loop.
    Press({kEnter});
    EXPECT_EQ(Banners(), 1);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::gameover_obj), var::success)));
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)), 4);
    EXPECT_EQ(g.AudioText(var::current_loop_name), "end");
    // Again while the banner stands: no second one, both states set to 4 again.
    g.SetAudio(var::current_loop_name, Value("outro"));
    MusicGame::SetGame(var::state, Value(7));
    Press({kEnter});
    EXPECT_EQ(Banners(), 1);
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)), 4);
    EXPECT_EQ(g.AudioText(var::current_loop_name), "end");
    EXPECT_EQ(g.AudioReal(var::state), 0);
}

TEST_F(SoundTest, WithTheSettingOffNothingRunsAndNothingIsLogged)
{
    // A chord naming a clear group the song lacks, which the test would log.
    const Value chords = MusicGame::Call("ds_map_find_value", {g.Audio(var::progression), Value("p")});
    MusicGame::Call("ds_list_set",
                    {MusicGame::Call("ds_list_find_value", {chords, Value(0)}), Value(2), Value("gone")});
    const Value settings = kvl::Get(kvl::Object(obj::game_obj), var::user_settings);
    for (double setting : {-1.0, 0.0}) {
        Value copy = settings;
        kvl::SetSlot(copy, 12, Value(setting), nullptr);
        MusicGame::SetGame(var::user_settings, copy);
        kvl::Set(kvl::Instance(bloom), var::bloom_intensity, Value(0.25));
        for (int key : {49, 50, 51, 52, 53, 54, kEnter}) {
            const Outcome o = Press({key});
            EXPECT_TRUE(o.sounds.empty()) << setting << " " << key;
            EXPECT_TRUE(o.bursts.empty()) << setting << " " << key;
        }
        EXPECT_EQ(Bloom(), 0.25);
        EXPECT_EQ(g.AudioReal(var::song_section), 0);
        EXPECT_EQ(Banners(), 0);
        EXPECT_TRUE(g.Log().empty()) << setting;
    }
    // On again: the same key logs the missing group.
    Value on = settings;
    kvl::SetSlot(on, 12, Value(1), nullptr);
    MusicGame::SetGame(var::user_settings, on);
    Press({49});
    EXPECT_EQ(g.Log(), std::vector<std::string>{"Missing clear group gone\n\n"});
}

}  // namespace
