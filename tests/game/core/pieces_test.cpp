// labels: pieces game
// links: vx_game
// A piece's life in the real game headless: the spawn at the top tip with its colours from the
// deck, the end of play on a spawn with no room (and the relaxed mode's wipe), the spins and the
// side moves of the falling piece with their auto-repeat. The state scripts are called as the
// controller between frames with the input controller's verbs written for the step, and once
// through the running game's own step and key presses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/core/timing.h"
#include "tests/game/core/piece_fixture.h"
#include "tests/game/event_log.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/script_standins.h"
#include "tests/support/test_main.h"

namespace {

using namespace board_fixture;

using game_harness::s_game;
const bool s_piecesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kLeft = 2, kRight = 3, kMoveLeft = 4, kMoveRight = 5, kSpinRight = 7, kSpinLeft = 8;

using game_harness::StandIns;

// The end of play as the event bus tells it.
game_harness::EventLog& PiecesEvents()
{
    static game_harness::EventLog log({"game_end", "board_full", "endless_end"});
    return log;
}

// ---- the spawn and the deck ----------------------------------------------------------------------

TEST_F(Pieces, ASpawnTakesFourColoursAndRefillsBelowEight)
{
    struct {
        std::vector<double> queue;
        size_t left;
    } cases[] = {{{1, 2, 3, 4, 4, 3, 2, 1}, 4},
                 {{1, 2, 3, 4, 4, 3, 2}, 15},  // seven: the deck's twelve come after them
                 {{4, 1, 3, 2}, 12}};
    for (const auto& c : cases) {
        SetUp();
        SetQueue(c.queue);
        AsGame(scr::game_state_new_tetrad);
        EXPECT_EQ(Tetrad(), Diamond(3, 26));
        const std::array<int, 4> first = {int(c.queue[0]), int(c.queue[1]), int(c.queue[2]), int(c.queue[3])};
        EXPECT_EQ(Colours(), first) << "queue of " << c.queue.size();
        EXPECT_EQ(List(var::block_queue).size(), c.left);
        EXPECT_EQ(GameNum(var::state), 7);
        EXPECT_DOUBLE_EQ(GameNum(var::drop_timer), 1);
        EXPECT_EQ(GameNum(var::slack_count), 10);
        // The preview shows the piece at the bottom tip.
        EXPECT_EQ(Cell(var::future_grid, 3, 0), first[0]);
        EXPECT_EQ(Cell(var::grid_copy, 4, 27), first[2]);
    }
}

TEST_F(Pieces, EveryThreePiecesHoldEachColourThreeTimes)
{
    SetQueue({});
    std::vector<int> colours;
    for (int piece = 0; piece < 30; ++piece) {
        AsGame(scr::game_state_new_tetrad);
        for (int c : Colours()) colours.push_back(c);
        for (const auto& cell : Tetrad()) SetCell(var::grid, cell[0], cell[1], 0);
    }
    for (size_t group = 0; group < colours.size(); group += 12) {
        std::map<int, int> seen;
        for (size_t i = group; i < group + 12; ++i) ++seen[colours[i]];
        EXPECT_EQ(seen, (std::map<int, int>{{1, 3}, {2, 3}, {3, 3}, {4, 3}})) << "pieces from " << group / 4;
    }
}

// The pause verb in a spawn step pauses after the spawn, the new piece already on the board.
TEST_F(Pieces, APauseInASpawnStepComesAfterTheSpawn)
{
    SetQueue({1, 2, 3, 4, 4, 3, 2, 1});
    Verbs({{9, true}});
    StandIns seen({scr::pause_gameplay}, {scr::update_future_grid});
    AsGame(scr::game_state_new_tetrad);
    EXPECT_EQ(seen.Order(), (std::vector<int>{scr::update_future_grid, scr::pause_gameplay}));
    EXPECT_EQ(GameNum(var::state), 7);
    EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(Pieces, TheImpossibleModeWaitsByLevel)
{
    struct {
        int level;
        double wait;
    } cases[] = {{0, 50.0 / 60}, {20, 14.0 / 60}, {-20, 14.0 / 60}};
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(5));
        kvl::Set(Game(), var::level, Value(c.level));
        AsGame(scr::game_state_new_tetrad);
        EXPECT_NEAR(GameNum(var::drop_timer), c.wait, 1e-9) << "level " << c.level;
        EXPECT_EQ(GameNum(var::slack_count), 4);
    }
}

// Any code in a spawn cell, a wall too, blocks the spawn: play ends with the banner and the loss
// music, but the relaxed mode wipes the board and spawns again on the next step.
TEST_F(Pieces, ABlockedSpawnEndsPlayOrWipesTheRelaxedBoard)
{
    for (int mode = 0; mode < 6; ++mode) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(mode));
        kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(0));
        SetQueue({2, 2, 2, 2, 1, 1, 1, 1});
        SetCell(var::grid, 5, 10, 3);
        SetCell(var::grid, 4, 27, mode % 2 ? kWall : 1);
        PiecesEvents().Clear();
        AsGame(scr::game_state_new_tetrad);
        const std::vector<std::string> told = mode == 3 ? std::vector<std::string>{"board_full"}
                                              : mode == 1
                                                  ? std::vector<std::string>{"endless_end", "game_end", "board_full"}
                                                  : std::vector<std::string>{"game_end", "board_full"};
        EXPECT_EQ(PiecesEvents().Names(), told) << "mode " << mode;
        if (mode == 3) {
            EXPECT_EQ(GameNum(var::state), 6);
            EXPECT_EQ(Count(obj::gameover_obj), 0);
            EXPECT_EQ(Cell(var::grid, 5, 10), 0) << "the relaxed board is emptied";
            EXPECT_EQ(Cell(var::grid, 7, 0), kWall) << "and walled again";
            AsGame(scr::game_state_new_tetrad);
            EXPECT_EQ(GameNum(var::state), 7);
            EXPECT_EQ(Colours(), (std::array<int, 4>{1, 1, 1, 1}));
            continue;
        }
        EXPECT_EQ(GameNum(var::state), 4) << "mode " << mode;
        EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::audio_obj), var::state)), 3) << "mode " << mode;
        EXPECT_EQ(Count(obj::gameover_obj), 1);
        EXPECT_EQ(Colours(), (std::array<int, 4>{2, 2, 2, 2})) << "the piece that had no room is shown";
        // A banner already up is not doubled.
        kvl::Set(Game(), var::state, Value(6));
        AsGame(scr::game_state_new_tetrad);
        EXPECT_EQ(Count(obj::gameover_obj), 1);
    }
}

// ---- spins ----------------------------------------------------------------------------------------

TEST_F(Pieces, SpinsTurnTheColoursAroundTheDiamond)
{
    struct {
        std::map<int, bool> pressed;
        std::array<int, 4> want;
    } cases[] = {
        {{{kSpinRight, true}}, {3, 1, 4, 2}},
        {{{kSpinLeft, true}}, {2, 4, 1, 3}},
        {{{kSpinRight, true}, {kSpinLeft, true}}, {3, 1, 4, 2}},
        {{}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SetUp();
        PlacePiece(Diamond(3, 12), {1, 2, 3, 4});
        kvl::Set(Game(), var::state, Value(7));
        Verbs(c.pressed);
        StandIns seen({scr::play_move_audio, scr::movement_particle_burst});
        AsGame(scr::game_state_falling_tetrad);
        const std::vector<int> once = {scr::play_move_audio, scr::movement_particle_burst};
        EXPECT_EQ(seen.Order(), c.pressed.empty() ? std::vector<int>{} : once) << "one sound, one burst a spin";
        EXPECT_EQ(Colours(), c.want);
        EXPECT_EQ(Tetrad(), Diamond(3, 12)) << "a spin leaves the cells where they are";
        EXPECT_EQ(GameNum(var::state), 7);
    }
}

TEST_F(Pieces, ASpinWhileRestingRefillsTheLockDelay)
{
    PlacePiece(Diamond(3, 12), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    kvl::Set(Game(), var::slack, kvl::Bool(true));
    kvl::Set(Game(), var::slack_t, Value(3));
    kvl::Set(Game(), var::slack_count, Value(1));
    Verbs({{kSpinLeft, true}});
    AsGame(scr::game_state_falling_tetrad);
    EXPECT_EQ(GameNum(var::slack_t), 12);
    EXPECT_EQ(GameNum(var::slack_count), 0);
}

// ---- side moves -----------------------------------------------------------------------------------

TEST_F(Pieces, SideMovesGoAllOrNothing)
{
    struct {
        const char* name;
        Cells from;
        int move;  // the move verb pressed
        bool block;  // a block at the left cell's target
        bool moves;
        Cells to;
    } cases[] = {
        {"right", Diamond(3, 12), kMoveRight, false, true, {{{4, 11}, {3, 12}, {4, 12}, {4, 13}}}},
        {"left", Diamond(3, 12), kMoveLeft, false, true, {{{3, 11}, {2, 12}, {3, 12}, {3, 13}}}},
        {"off the board", Diamond(0, 13), kMoveLeft, false, false, Diamond(0, 13)},
        {"below row 0", Diamond(3, 0), kMoveRight, false, false, Diamond(3, 0)},
        {"onto a block", Diamond(3, 12), kMoveLeft, true, false, Diamond(3, 12)},
    };
    for (const auto& c : cases) {
        SetUp();
        ClearGrid(var::grid);
        if (c.block) SetCell(var::grid, 2, 12, 4);
        PlacePiece(c.from, {1, 2, 3, 4});
        kvl::Set(Game(), var::state, Value(7));
        kvl::Set(Game(), var::last_fall_left, kvl::Bool(c.move == kMoveRight));
        kvl::Set(Board(), var::board_offset_x, Value(0));
        const std::string before = Picture();
        Verbs({{c.move, true}, {c.move == kMoveRight ? kRight : kLeft, true}});
        StandIns seen({scr::play_move_audio, scr::movement_particle_burst});
        AsGame(scr::game_state_falling_tetrad);
        // The burst shows the attempt; the sound only a move that went.
        EXPECT_EQ(seen.Count(scr::movement_particle_burst), 1) << c.name;
        EXPECT_EQ(seen.Count(scr::play_move_audio), c.moves ? 1 : 0) << c.name;
        EXPECT_EQ(Tetrad(), c.to) << c.name;
        EXPECT_EQ(kvl::Truthy(kvl::Get(Game(), var::last_fall_left)), c.move == kMoveLeft) << c.name;
        EXPECT_EQ(Num(kvl::Get(Board(), var::board_offset_x)), c.move == kMoveRight ? 1 : -1) << c.name;
        if (c.moves) {
            EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4})) << c.name;
            int blocks = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) blocks += Cell(var::grid, x, y) != 0;
            EXPECT_EQ(blocks, 4) << c.name << ": the old cells are emptied";
        } else {
            EXPECT_EQ(Picture(), before) << c.name;
        }
        EXPECT_EQ(Picture(var::grid_copy), Picture()) << c.name;
    }
}

// Holding a move: frames of 1/60 s with the hold counting up as the input controller counts it,
// from the value the script leaves.
std::vector<int> MovesWhileHeld(int verb, int frames, std::map<int, bool> alsoHeld = {})
{
    // No gravity: every step down is a side move.
    kvl::Set(Game(), var::game_mode, Value(3));
    ClearGrid(var::grid);
    PlacePiece(Diamond(3, 24), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    std::vector<int> moves;
    std::map<int, double> held;
    for (int frame = 0; frame < frames; ++frame) {
        std::map<int, bool> pressed;
        if (frame == 0) pressed[verb] = true, pressed.insert(alsoHeld.begin(), alsoHeld.end());
        Verbs(pressed, held);
        const int y = Tetrad()[0][1];
        AsGame(scr::game_state_falling_tetrad);
        if (Tetrad()[0][1] != y) moves.push_back(frame);
        for (int v : {kMoveLeft, kMoveRight})
            if (v == verb || alsoHeld.count(v)) held[v] = Num(kvl::Get(Input(), var::hold, v)) + 1.0 / 60;
    }
    return moves;
}

TEST_F(Pieces, AHeldMoveRepeatsAfterTheDelay)
{
    EXPECT_EQ(MovesWhileHeld(kMoveRight, 40), (std::vector<int>{0, 19, 28, 37}));
    SetUp();
    EXPECT_EQ(MovesWhileHeld(kMoveLeft, 40), (std::vector<int>{0, 19, 28, 37}));
    SetUp();
    EXPECT_EQ(MovesWhileHeld(kMoveRight, 40, {{kMoveLeft, true}}), std::vector<int>{}) << "both held";
}

// The move speed comes from the player's settings file: out of range it is held to the table.
TEST_F(Pieces, AMoveSpeedOutOfRangeIsHeldToTheTable)
{
    struct {
        double setting;
        double held;
        bool repeats;
    } cases[] = {{9, 3.0 / 60, true}, {5, 1.0 / 60, false}, {-2, 3.0 / 60, false}, {-2, 9.0 / 60, true}};
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::user_settings, Value(c.setting), 5);
        kvl::Set(Game(), var::user_settings, Value(0), 14);
        ClearGrid(var::grid);
        PlacePiece(Diamond(3, 20), {1, 2, 3, 4});
        kvl::Set(Game(), var::state, Value(7));
        Verbs({}, {{kMoveRight, c.held}});
        AsGame(scr::game_state_falling_tetrad);
        EXPECT_EQ(Tetrad()[0][1] != 20, c.repeats) << "setting " << c.setting << " held " << c.held * 60;
    }
}

// ---- gravity, the hard drop and the lock -----------------------------------------------------------

// One falling step of the given length, as the controller's begin step sets it.
void FallingStep(double seconds = 1.0 / 60)
{
    kvl::Set(Game(), var::delta_t, Value(seconds));
    AsGame(scr::game_state_falling_tetrad);
}

void EmptyBoardWithPiece(int y)
{
    ClearGrid(var::grid);
    PlacePiece(Diamond(3, y), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    kvl::Set(Game(), var::dropping, kvl::Bool(false));
    kvl::Set(Game(), var::slack_t, Value(12));
    kvl::Set(Game(), var::turn_scored, Value(0));
}

TEST_F(Pieces, GravityFallsByLevelButNotInTheRelaxedMode)
{
    struct {
        int mode, level;
        double timer;
        int steps, rowsDown;
    } cases[] = {
        {1, 0, 1, 61, 2},  // a second's wait, then one fall
        {1, 16, 0, 3, 6},  // a fall every step
        {3, 16, 1, 60, 0},  // the wait never runs down
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        kvl::Set(Game(), var::level, Value(c.level));
        EmptyBoardWithPiece(20);
        kvl::Set(Game(), var::drop_timer, Value(c.timer));
        for (int i = 0; i < c.steps; ++i) FallingStep();
        EXPECT_EQ(20 - Tetrad()[0][1], c.rowsDown) << "mode " << c.mode << " level " << c.level;
        EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4}));
    }
}

TEST_F(Pieces, AHardDropLocksOnItsFirstBlockedFall)
{
    EmptyBoardWithPiece(20);
    StandIns seen({scr::play_move_audio, scr::play_drop_audio});
    Verbs({{6, true}});
    FallingStep();
    Verbs();
    int steps = 1;
    while (GameNum(var::state) == 7 && steps < 40) FallingStep(), ++steps;
    EXPECT_EQ(GameNum(var::state), 8);
    EXPECT_EQ(seen.Order(), (std::vector<int>{scr::play_move_audio, scr::play_drop_audio}))
        << "the drop's start, the lock";
    EXPECT_EQ(Tetrad(), Diamond(3, 0));
    EXPECT_EQ(GameNum(var::turn_scored), 11) << "ten falls and the blocked one";
    EXPECT_FALSE(kvl::Truthy(kvl::Get(Game(), var::dropping)));
    EXPECT_EQ(Cell(var::automata_grid, 3, 0), 2);
    EXPECT_EQ(Cell(var::future_grid, 3, 0), 0);
    EXPECT_EQ(Picture(var::grid_copy), Picture());

    // In the impossible mode the drop covers 32 rows in one step.
    SetUp();
    kvl::Set(Game(), var::game_mode, Value(5));
    EmptyBoardWithPiece(26);
    Verbs({{6, true}});
    FallingStep();
    EXPECT_EQ(GameNum(var::state), 8);
    EXPECT_EQ(Tetrad(), Diamond(3, 0));
    EXPECT_EQ(GameNum(var::slack_count), 4);
}

TEST_F(Pieces, ARestingPieceLocksAfterItsDelay)
{
    kvl::Set(Game(), var::level, Value(16));
    EmptyBoardWithPiece(0);
    kvl::Set(Game(), var::drop_timer, Value(0));
    int steps = 0;
    while (GameNum(var::state) == 7 && steps < 40) FallingStep(), ++steps;
    EXPECT_EQ(steps, 13) << "the first blocked attempt, then twelve sixtieths";
    // One long frame: several falls tested alone, the piece ending on the floor.
    SetUp();
    kvl::Set(Game(), var::level, Value(16));
    EmptyBoardWithPiece(20);
    kvl::Set(Game(), var::drop_timer, Value(0));
    FallingStep(0.5);
    EXPECT_EQ(Tetrad()[0][1], 0);
    EXPECT_EQ(GameNum(var::state), 8) << "the delay ran out within the frame";
}

// A piece resting on the floor is spun once a step: each spin refills the delay and uses one of the
// piece's refills (10, or 4 in the hardest mode). Its last refill still locks it in that step's
// blocked attempt; one spin fewer leaves it resting, with its delay full.
TEST_F(Pieces, ARestingPieceLocksAtItsLastRefillingSpinNotOneLater)
{
    struct {
        int mode, spins;
        bool locks;
    } cases[] = {{1, 9, false}, {1, 10, true}, {5, 3, false}, {5, 4, true}};
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        kvl::Set(Game(), var::level, Value(16));
        EmptyBoardWithPiece(0);
        kvl::Set(Game(), var::slack_count, Value(c.mode == 5 ? 4 : 10));
        kvl::Set(Game(), var::drop_timer, Value(0));
        FallingStep();
        ASSERT_TRUE(kvl::Truthy(kvl::Get(Game(), var::slack))) << "mode " << c.mode << ": resting";
        for (int i = 0; i < c.spins && GameNum(var::state) == 7; ++i) {
            // A spin a step, its press held for one step only.
            Verbs({{i % 2 ? kSpinLeft : kSpinRight, true}});
            FallingStep();
            Verbs();
            if (i + 1 < c.spins) ASSERT_EQ(GameNum(var::state), 7) << "mode " << c.mode << " spin " << i + 1;
        }
        EXPECT_EQ(GameNum(var::state), c.locks ? 8 : 7) << "mode " << c.mode << " after " << c.spins << " spins";
        EXPECT_EQ(GameNum(var::slack_count), c.locks ? 10 - 6 * (c.mode == 5) : 1)
            << "mode " << c.mode << ": a lock gives the next piece its refills";
    }
}

// The rush limit is not applied in the step whose piece locks, and is in the next one.
TEST_F(Pieces, TheRushLimitEndsPlayOnTheStepAfterALock)
{
    kvl::Set(Game(), var::game_mode, Value(4));
    kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(0));
    kvl::Set(Game(), var::game_stats, Value(120000), 0);
    EmptyBoardWithPiece(0);
    Verbs({{6, true}});
    FallingStep();
    EXPECT_EQ(GameNum(var::state), 8);
    EXPECT_EQ(Count(obj::gameover_obj), 0);
    Verbs();
    PlacePiece(Diamond(3, 20), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    FallingStep();
    EXPECT_EQ(GameNum(var::state), 4);
    EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::audio_obj), var::state)), 4);
    EXPECT_EQ(Count(obj::gameover_obj), 1);
}

// ---- in the running game ----------------------------------------------------------------------

// The controller's own step spawns the piece, and the default keys spin it and move it.
TEST_F(Pieces, TheRunningGameSpawnsSpinsAndMovesThePiece)
{
    constexpr int kKeyX = 88, kKeyRightArrow = 39;
    SetQueue({1, 2, 3, 4, 1, 2, 3, 4});
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 7);
    EXPECT_EQ(Tetrad(), Diamond(3, 26));
    EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4}));
    const int at = s_game->Frame();
    s_game->KeyDownAt(at, kKeyX);
    s_game->KeyUpAt(at + 1, kKeyX);
    ASSERT_TRUE(s_game->Step(2));
    EXPECT_EQ(Colours(), (std::array<int, 4>{3, 1, 4, 2}));
    s_game->KeyDownAt(at + 2, kKeyRightArrow);
    s_game->KeyUpAt(at + 3, kKeyRightArrow);
    ASSERT_TRUE(s_game->Step(2));
    EXPECT_EQ(Tetrad(), (Cells{{{4, 25}, {3, 26}, {4, 26}, {4, 27}}}));
    EXPECT_TRUE(kvl::Truthy(kvl::Get(Game(), var::last_fall_left)) == false);
    EXPECT_EQ(GameNum(var::state), 7);
    // The down arrow hard-drops it to the bottom tip, where it locks.
    constexpr int kKeyDownArrow = 40;
    s_game->KeyDownAt(at + 4, kKeyDownArrow);
    s_game->KeyUpAt(at + 5, kKeyDownArrow);
    for (int i = 0; i < 30 && GameNum(var::state) == 7; ++i) ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 8);
    EXPECT_EQ(Tetrad(), (Cells{{{4, 1}, {3, 2}, {4, 2}, {4, 3}}}));
    EXPECT_EQ(Colours(), (std::array<int, 4>{3, 1, 4, 2}));
}

}  // namespace
