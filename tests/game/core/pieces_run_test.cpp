// labels: pieces game
// links: vx_game
// Whole games in the real game headless, started as the gameplay start will start them and played
// only with the default keys (spin, move, hard drop) until the board is full: every frame the
// piece, the state and the landings follow the turn's order, and the end leaves one banner, the
// loss sound, the score once among the player's best and the longest endless time. And the move
// speed read from a player's settings file that holds a value off its table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/core/piece_fixture.h"
#include "tests/game/core/scoring_fixture.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace board_fixture;

using game_harness::s_game;
const bool s_piecesRunEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

constexpr int kPiecesRunKeyX = 88, kPiecesRunKeyLeftArrow = 37, kPiecesRunKeyRightArrow = 39,
              kPiecesRunKeyDownArrow = 40;

using PiecesRun = Pieces;

// As the gameplay start will: the board and the particle holders on their layers, the endless
// mode, the song loaded, play time from now, the first piece next.
void StartPlay()
{
    AsGame(scr::destroy_board);
    MakeBoard();
    for (const auto& [object, layer] : {std::pair{int(obj::block_clear_particle_obj), "ForegroundParticles"},
                                        std::pair{int(obj::background_particle_obj), "BackgroundParticles"}})
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value(layer), Value(object)});
    kvl::Set(Game(), var::game_mode, Value(1));
    scoring::LoadSong();
    for (int slot = 0; slot < 8; ++slot) kvl::Set(Game(), var::game_stats, Value(0), slot);
    kvl::Set(Game(), var::last_time, kvl::Get(kvl::Global(), var::current_time));
    kvl::Set(Game(), var::state, Value(6));
}

int CountIn(const Value& list, double v)
{
    int n = 0;
    for (int i = 0, size = kvl::Int(Harness::Call("ds_list_size", {list})); i < size; ++i)
        n += Num(Harness::Call("ds_list_find_value", {list, Value(i)})) == v;
    return n;
}

TEST_F(PiecesRun, TheDefaultKeysPlayAnEndlessGameUntilTheBoardIsFull)
{
    const int sfx = Count(obj::lose_sfx_obj);
    StartPlay();
    // A score of its own to start from (the clears add to it) shows whether it is recorded once.
    constexpr double kScore = 4321;
    kvl::Set(Game(), var::game_stats, Value(kScore), 2);
    int state = 6, landings = 0, pieces = 0, waitUntil = 0;
    double playedBefore = 0;
    bool toTheLeft = false;
    // The moves the turn may make, frame by frame; a clear found settles the board again.
    const std::vector<std::pair<int, int>> allowed = {{6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 9}, {10, 6}, {6, 4}};
    for (int frame = 0; frame < 8000 && state != 4; ++frame) {
        // A fresh piece at the top: spin it, move it to one side or the other, hard-drop it.
        const Cells t = Tetrad();
        if (state == 7 && t[3][1] == kHeight - 1 && s_game->Frame() >= waitUntil) {
            const int at = s_game->Frame();
            s_game->KeyDownAt(at, kPiecesRunKeyX), s_game->KeyUpAt(at + 1, kPiecesRunKeyX);
            const int side = toTheLeft ? kPiecesRunKeyLeftArrow : kPiecesRunKeyRightArrow;
            s_game->KeyDownAt(at + 2, side), s_game->KeyUpAt(at + 3, side);
            s_game->KeyDownAt(at + 4, kPiecesRunKeyDownArrow), s_game->KeyUpAt(at + 5, kPiecesRunKeyDownArrow);
            waitUntil = at + 6;
            toTheLeft = !toTheLeft;
            ++pieces;
        }
        playedBefore = GameNum(var::game_stats, 0);
        ASSERT_TRUE(s_game->Step());
        const int now = int(GameNum(var::state));
        if (now != state) {
            bool ok = false;
            for (const auto& [from, to] : allowed) ok |= from == state && to == now;
            ASSERT_TRUE(ok) << "state " << state << " to " << now << " at frame " << frame;
            if (now == 8) ++landings;
        }
        // The landing step counts the landing that the lock before it made.
        EXPECT_EQ(GameNum(var::game_stats, 6), landings - (now == 8 ? 1 : 0)) << "frame " << frame;
        for (const auto& cell : Tetrad()) {
            ASSERT_GE(cell[0], 0);
            ASSERT_LT(cell[0], kWidth);
            ASSERT_GE(cell[1], 0);
            ASSERT_LT(cell[1], kHeight);
        }
        state = now;
    }
    ASSERT_EQ(state, 4) << "the board never filled";
    EXPECT_GT(landings, 10);
    EXPECT_EQ(GameNum(var::game_stats, 6), landings);
    EXPECT_GE(pieces, landings - 1) << "the keys played the pieces";
    // The loss sound starts in the ending frame; the banner stays, and so does the end.
    EXPECT_EQ(Count(obj::lose_sfx_obj), sfx + 1);
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 4);
    EXPECT_EQ(Count(obj::gameover_obj), 1);
    const Value data = kvl::Get(Game(), var::player_data);
    const Value scores = Harness::Call("ds_map_find_value", {data, Value("high_scores")});
    const Value endless = Harness::Call("ds_map_find_value", {scores, Value("endless")});
    const double score = GameNum(var::game_stats, 2);
    EXPECT_GE(score, kScore);
    EXPECT_EQ(CountIn(endless, score), 1);
    // Kept before the ending step's own time is counted.
    EXPECT_DOUBLE_EQ(Num(Harness::Call("ds_map_find_value", {data, Value("longest_endless")})), playedBefore);
    EXPECT_GT(playedBefore, 0);
    for (int i = Count(obj::lose_sfx_obj); i > sfx; --i)
        Harness::Call("instance_destroy", {Value(int(obj::lose_sfx_obj))});
}

// A move speed of 9 in the player's file is off its table: the file gives the default speed (3)
// and holds it afterwards. A speed off the table that reaches the slot any other way plays at the
// table's end: 9 at the fastest repeat, -2 at the slowest.
TEST_F(PiecesRun, AMoveSpeedOffTheTableInTheSettingsFilePlaysAtItsEnd)
{
    Value file = kvl::Get(kvl::Global(), var::working_directory);
    file += "profiles/";
    file += AsGame(scr::format_player_name, {Value("Rook")});
    file += "_settings.ini";
    for (double setting : {9.0, -2.0}) {
        SetUp();
        Harness::Call("ini_open", {file});
        Harness::Call("ini_write_real", {Value("user_settings"), Value("move_speed"), Value(setting)});
        Harness::Call("ini_close", {});
        AsGame(scr::load_settings);
        EXPECT_EQ(GameNum(var::user_settings, 5), 3) << "setting " << setting;
        Harness::Call("ini_open", {file});
        EXPECT_EQ(Num(Harness::Call("ini_read_real", {Value("user_settings"), Value("move_speed"), Value(-1)})), 3)
            << "setting " << setting;
        Harness::Call("ini_close", {});
    }
    struct {
        double setting;
        double held;  // seconds held past the delay of 0
        bool repeats;
    } cases[] = {{9, 3.0 / 60, true}, {9, 1.0 / 60, false}, {-2, 7.0 / 60, false}, {-2, 9.0 / 60, true}};
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::user_settings, Value(c.setting), 5);
        kvl::Set(Game(), var::user_settings, Value(0), 14);
        ClearGrid(var::grid);
        PlacePiece(Diamond(3, 20), {1, 2, 3, 4});
        kvl::Set(Game(), var::state, Value(7));
        Verbs({}, {{5, c.held}});
        AsGame(scr::game_state_falling_tetrad);
        EXPECT_EQ(Tetrad()[0][1] != 20, c.repeats) << "setting " << c.setting << " held " << c.held * 60;
    }
}
}  // namespace
