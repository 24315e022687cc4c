// labels: board game
// links: vx_game
// The game modes in the real game headless: their save names, the hardest mode's unlock rule
// (by score, saved setting or name), its unlock shown and saved once, the unlock found when "game_end" is raised, and the play
// timer, each script called by its generated id between frames.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;

using game_harness::s_game;
const bool s_boardModesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kUnlockedSlot = 16;

kvl::Target BoardModesGame() { return kvl::Object(obj::game_obj); }
double BoardModesNum(const Value& v) { return kvl::Real(v); }

Value BoardModesAsGame(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}

// The player's settings file as the game wrote it, or "" when it has none.
std::string SettingsText(const std::string& player)
{
    std::ifstream f(s_game->SaveFolder() + "/game/profiles/" + player + "_settings.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

int Notifications() { return kvl::Int(Harness::Call("instance_number", {Value(int(obj::notification_obj))})); }

// A player as the unlock rule sees one: the name and the saved unlock.
void SetPlayer(const Value& name, bool unlocked)
{
    kvl::Set(BoardModesGame(), var::current_player, name);
    kvl::Set(BoardModesGame(), var::user_settings, kvl::Bool(unlocked), kUnlockedSlot);
    kvl::Set(BoardModesGame(), var::impossible, kvl::Bool(false));
}

class HardestMode : public ::testing::Test {
protected:
    void SetUp() override { game_harness::OneGame::PastTheFirstFrame(); }
    void TearDown() override
    {
        SetPlayer(kvl::Undefined(), false);
        kvl::Set(BoardModesGame(), var::player_data, kvl::Undefined());
    }
};

TEST_F(HardestMode, TheRuleUnlocksBySettingOrByTheOneExactName)
{
    struct {
        const char* what;
        Value name;
        bool unlocked, want;
    } cases[] = {
        {"nobody", kvl::Undefined(), false, false},
        {"the saved unlock", Value("Rook"), true, true},
        {"the name", Value("fandoweltrumb"), false, true},
        {"the name with a capital", Value("Fandoweltrumb"), false, false},
        {"the name in capitals", Value("FANDOWELTRUMB"), false, false},
        {"the name with a space", Value("fandoweltrumb "), false, false},
        {"another player", Value("Rook"), false, false},
    };
    for (const auto& c : cases) {
        SetPlayer(c.name, c.unlocked);
        EXPECT_EQ(kvl::Truthy(BoardModesAsGame(scr::check_impossible)), c.want) << c.what;
    }
}

// A save whose intense list holds the given best, or another mode's list.
Value SaveWithBest(const char* mode, double best)
{
    const Value data = Harness::Call("ds_map_create", {});
    const Value scores = Harness::Call("ds_map_create", {});
    const Value list = Harness::Call("ds_list_create", {});
    Harness::Call("ds_list_add", {list, Value(best)});
    for (int i = 1; i < 10; ++i) Harness::Call("ds_list_add", {list, Value(0)});
    Harness::Call("ds_map_add_list", {scores, Value(mode), list});
    Harness::Call("ds_map_add_map", {data, Value("high_scores"), scores});
    return data;
}

// The intense best counts from 4,000,000 on; the same score in another mode does not.
TEST_F(HardestMode, AnIntenseBestOfFourMillionUnlocks)
{
    struct {
        const char* what;
        const char* mode;
        double best;
        bool want;
    } cases[] = {
        {"intense 4,000,000", "intense", 4000000, true},
        {"intense 3,999,999", "intense", 3999999, false},
        {"marathon 4,000,000", "marathon", 4000000, false},
        {"rush 9,000,000", "rush", 9000000, false},
    };
    for (const auto& c : cases) {
        const Value data = SaveWithBest(c.mode, c.best);
        kvl::Set(BoardModesGame(), var::player_data, data);
        SetPlayer(Value("Rook"), false);
        EXPECT_EQ(kvl::Truthy(BoardModesAsGame(scr::check_impossible)), c.want) << c.what;
        kvl::Set(BoardModesGame(), var::player_data, kvl::Undefined());
        Harness::Call("ds_map_destroy", {data});
    }
}

// The first unlock shows its notification and records the unlock; a later one only offers the
// mode again, on a game mode page rebuilt with it.
TEST_F(HardestMode, TheUnlockIsShownOnceAndTheModePageOffersIt)
{
    SetPlayer(Value("fandoweltrumb"), false);
    const int before = Notifications();
    BoardModesAsGame(scr::enable_impossible);
    EXPECT_EQ(Notifications(), before + 1);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(BoardModesGame(), var::user_settings, kUnlockedSlot)));
    EXPECT_TRUE(kvl::Truthy(kvl::Get(BoardModesGame(), var::impossible)));
    // The unlock is in the player's settings file at once.
    EXPECT_NE(SettingsText("fandoweltrumb").find("impossible=\"1"), std::string::npos) << SettingsText("fandoweltrumb");
    kvl::Set(BoardModesGame(), var::impossible, kvl::Bool(false));
    BoardModesAsGame(scr::enable_impossible);
    EXPECT_EQ(Notifications(), before + 1);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(BoardModesGame(), var::impossible)));
    const Value page = kvl::Get(kvl::Object(obj::menu_obj), var::pages, 10);
    EXPECT_EQ(kvl::Length(kvl::Slot(page, 2)), 6);
    ASSERT_TRUE(s_game->Step(1));
}

// "game_end" reaches the controller's listener: a player who meets the rule gets the mode then;
// one already unlocked, or one who does not, is left alone.
TEST_F(HardestMode, TheEndOfAGameUnlocksTheModeWhenTheRuleHolds)
{
    const int before = Notifications();
    SetPlayer(Value("Rook"), false);
    BoardModesAsGame(scr::notify, {Value("game_end")});
    EXPECT_FALSE(kvl::Truthy(kvl::Get(BoardModesGame(), var::impossible)));
    SetPlayer(Value("Rook"), true);
    BoardModesAsGame(scr::notify, {Value("game_end")});
    EXPECT_FALSE(kvl::Truthy(kvl::Get(BoardModesGame(), var::impossible)));
    EXPECT_EQ(Notifications(), before);
    SetPlayer(Value("fandoweltrumb"), false);
    BoardModesAsGame(scr::notify, {Value("game_end")});
    EXPECT_TRUE(kvl::Truthy(kvl::Get(BoardModesGame(), var::impossible)));
    EXPECT_TRUE(kvl::Truthy(kvl::Get(BoardModesGame(), var::user_settings, kUnlockedSlot)));
    EXPECT_EQ(Notifications(), before + 1);
}

// ---- modes and the play timer -----------------------------------------------------------------------

TEST(GameModes, TheModeNameIsItsSaveName)
{
    const char* names[] = {"marathon", "endless", "intense", "relaxed", "rush", "impossible"};
    for (int mode = 0; mode < 6; ++mode) {
        kvl::Set(BoardModesGame(), var::game_mode, Value(mode));
        const Value name = BoardModesAsGame(scr::get_game_mode_name);
        EXPECT_STREQ(kvl::Text(name), names[mode]);
    }
    kvl::Set(BoardModesGame(), var::game_mode, Value(1));
}

// Play time goes to the game's clock and both of the player's statistics, and a call in the same
// millisecond as the last adds nothing.
TEST(GameModes, ThePlayTimerAddsTheMillisecondsSinceItsLastCall)
{
    const Value data = Harness::Call("ds_map_create", {});
    kvl::Set(BoardModesGame(), var::player_data, data);
    kvl::Set(BoardModesGame(), var::game_mode, Value(4));
    kvl::Set(BoardModesGame(), var::game_stats, Value(0), 0);
    kvl::Set(BoardModesGame(), var::last_time, Harness::Global(var::current_time));
    auto stat = [&](const char* key) { return BoardModesNum(Harness::Call("ds_map_find_value", {data, Value(key)})); };

    BoardModesAsGame(scr::update_timer);
    BoardModesAsGame(scr::update_timer);
    EXPECT_EQ(BoardModesNum(kvl::Get(BoardModesGame(), var::game_stats, 0)), 0);
    EXPECT_EQ(stat("time_played"), 0);
    EXPECT_EQ(stat("time_played_rush"), 0);

    const double before = BoardModesNum(Harness::Global(var::current_time));
    ASSERT_TRUE(s_game->Step(30));
    const double elapsed = BoardModesNum(Harness::Global(var::current_time)) - before;
    EXPECT_NEAR(elapsed, 500, 1);
    BoardModesAsGame(scr::update_timer);
    kvl::Set(BoardModesGame(), var::game_mode, Value(0));
    ASSERT_TRUE(s_game->Step(6));
    BoardModesAsGame(scr::update_timer);
    const double second = BoardModesNum(Harness::Global(var::current_time)) - before - elapsed;
    EXPECT_EQ(BoardModesNum(kvl::Get(BoardModesGame(), var::game_stats, 0)), elapsed + second);
    EXPECT_EQ(stat("time_played"), elapsed + second);
    EXPECT_EQ(stat("time_played_rush"), elapsed);
    EXPECT_EQ(stat("time_played_marathon"), second);
    EXPECT_EQ(BoardModesNum(kvl::Get(BoardModesGame(), var::last_time)),
              BoardModesNum(Harness::Global(var::current_time)));

    kvl::Set(BoardModesGame(), var::player_data, kvl::Undefined());
    kvl::Set(BoardModesGame(), var::game_mode, Value(1));
    Harness::Call("ds_map_destroy", {data});
}

}  // namespace
