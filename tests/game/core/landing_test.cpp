// labels: pieces game
// links: vx_game
// A landed piece in the real game headless: the landing step's counters, event, jolt and rumble;
// the settle passes on mini boards drawn as text (the side rule, the scan order, alternation, the
// clock and the hand-over to the line check, the piece followed as it slides); the game record's
// bytes; the pause verb in the step that ends the game, run through real frames with a driver
// writing the verbs; and whole games played with the default keys until the board is full.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/core/piece_driver.h"
#include "tests/game/core/piece_fixture.h"
#include "tests/game/event_log.h"
#include "tests/game/one_game.h"
#include "tests/game/script_standins.h"
#include "tests/support/test_main.h"

namespace {

using namespace board_fixture;
using game_harness::EventLog;
using game_harness::StandIns;

using game_harness::s_game;
const bool s_landingEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kPause = 9;

EventLog& Events()
{
    static EventLog log({"block_hit", "game_end", "board_full", "endless_end", "rush_end"});
    return log;
}

// A statistic of the test player, 0 while it has none.
double Stat(const char* name)
{
    const Value data = kvl::Get(Game(), var::player_data);
    if (!kvl::Truthy(Harness::Call("ds_map_exists", {data, Value(name)}))) return 0;
    return Num(Harness::Call("ds_map_find_value", {data, Value(name)}));
}

using Landing = Pieces;
using Settling = Pieces;
using Record = Pieces;
using EndingStep = Pieces;

// ---- the landing step ------------------------------------------------------------------------

TEST_F(Landing, ALandingIsCountedToldJoltedAndRumbled)
{
    Events().Clear();
    kvl::Set(Game(), var::game_stats, Value(5), 6);
    kvl::Set(Board(), var::board_offset_y, Value(1.5));
    const double drops = Stat("drops"), endlessDrops = Stat("drops_endless");
    const Value rumble = kvl::Get(Input(), var::rumble);
    Harness::Call("ds_list_clear", {rumble});
    for (int landing = 1; landing <= 2; ++landing) {
        kvl::Set(Game(), var::state, Value(8));
        AsGame(scr::game_state_block_hit);
        EXPECT_EQ(GameNum(var::state), 9);
        EXPECT_EQ(GameNum(var::game_stats, 6), 5 + landing);
        EXPECT_EQ(Stat("drops"), drops + landing);
        EXPECT_EQ(Stat("drops_endless"), endlessDrops + landing);
    }
    // No board step ran between them: the jolts add up.
    EXPECT_DOUBLE_EQ(Num(kvl::Get(Board(), var::board_offset_y)), 5.5);
    EXPECT_EQ(Events().Names(), (std::vector<std::string>{"block_hit", "block_hit"}));
    EXPECT_TRUE(Events().Events()[0].numbers.empty()) << "the event has no arguments";
    ASSERT_EQ(kvl::Int(Harness::Call("ds_list_size", {rumble})), 2);
    const Value entry = Harness::Call("ds_list_find_value", {rumble, Value(0)});
    EXPECT_EQ(Num(kvl::Slot(entry, 0)), 0);
    EXPECT_EQ(Num(kvl::Slot(entry, 1)), 0.5);
    EXPECT_DOUBLE_EQ(Num(kvl::Slot(entry, 2)), 0.1);
    Harness::Call("ds_list_clear", {rumble});
}

// The pause verb in the landing step pauses with settling kept as the state to resume.
TEST_F(Landing, APausePressedInTheLandingStepKeepsSettling)
{
    StandIns pause({scr::pause_gameplay});
    kvl::Set(Game(), var::state, Value(8));
    Verbs({{kPause, true}});
    AsGame(scr::game_state_block_hit);
    EXPECT_EQ(pause.Count(scr::pause_gameplay), 1);
    EXPECT_EQ(GameNum(var::state), 9);
    // And so does a settle step.
    Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::grid), Value(0)});
    AsGame(scr::game_state_block_resolve);
    EXPECT_EQ(pause.Count(scr::pause_gameplay), 2);
}

// ---- settling ----------------------------------------------------------------------------------

// The board's bottom rows, settling from a side, and one step of the settle state at 60 steps a
// second with the pass due.
void Settle(const std::string& picture, bool left)
{
    DrawBottom(var::grid, picture);
    ClearGrid(var::moved_grid);
    kvl::Set(Game(), var::last_fall_left, kvl::Bool(left));
    kvl::Set(Game(), var::state, Value(9));
}
void PassStep(double seconds = 1.0 / 60)
{
    kvl::Set(Game(), var::drop_timer, Value(0));
    kvl::Set(Game(), var::delta_t, Value(seconds));
    AsGame(scr::game_state_block_resolve);
}
bool LastLeft() { return kvl::Truthy(kvl::Get(Game(), var::last_fall_left)); }

// Pass by pass: the rows after it, the side the next pass takes, and the state.
TEST_F(Settling, CellsSlideOnePassAtATimeByTheSideRule)
{
    struct Pass {
        const char* rows;
        bool nextLeft;
        int state;
    };
    struct {
        const char* name;
        const char* rows;
        bool left;
        std::vector<Pass> passes;
    } cases[] = {
        {"both sides open, to the left",
         "...1....\n........",
         true,
         {{"........\n..1.....", false, 9}, {"........\n..1.....", true, 10}}},
        {"both sides open, to the right",
         "...1....\n........",
         false,
         {{"........\n...1....", true, 9}, {"........\n...1....", false, 10}}},
        {"only the other side open", "...1....\n..#.....", true, {{"........\n..#1....", true, 9}}},
        // The row is scanned from the pass's side: its first movable cell decides.
        {"scanned from the left", "..1..2..\n..#.#...", true, {{".....2..\n.1#.#...", false, 9}}},
        {"scanned from the right", "..1..2..\n..#.#...", false, {{"..1.....\n..#.#2..", true, 9}}},
        // The first movable cell has only its right side open: the pass turns right, so the
        // rows above are scanned from the right and a cell open only to the left waits a pass;
        // then the sides alternate.
        {"the side rule reverses later rows",
         "....2...\n.1...#..\n#.......",
         true,
         {{"....2...\n.....#..\n#1......", true, 9},
          {"........\n....2#..\n#1......", false, 9},
          {"........\n.....#..\n#1..2...", true, 9},
          {"........\n.....#..\n#1..2...", false, 10}}},
        {"a still board, walls and row 0 never move", "...#....\n#1.3....", true, {{"...#....\n#1.3....", false, 10}}},
        {"a code other than a wall moves like a colour",
         "...7....\n........",
         false,
         {{"........\n...7....", true, 9}}},
    };
    for (const auto& c : cases) {
        SetUp();
        Settle(c.rows, c.left);
        const int rows = int(std::string(c.rows).size() + 1) / (kWidth + 1);
        int pass = 0;
        for (const Pass& p : c.passes) {
            PassStep();
            ++pass;
            EXPECT_EQ(Bottom(rows), std::string(p.rows) + "\n") << c.name << ", pass " << pass;
            EXPECT_EQ(LastLeft(), p.nextLeft) << c.name << ", pass " << pass;
            EXPECT_EQ(GameNum(var::state), p.state) << c.name << ", pass " << pass;
            EXPECT_EQ(Picture(var::moved_grid), Picture(var::cleared_grid)) << "the moves are forgotten after a pass";
        }
    }
}

// The piece's cells are followed as they slide; cells that rest keep their entries.
TEST_F(Settling, TheLandedPieceFollowsItsCells)
{
    ClearGrid(var::grid);
    PlacePiece(Diamond(3, 0), {1, 2, 3, 4});
    Settle(Bottom(3), true);
    PassStep();
    EXPECT_EQ(Tetrad(), (Cells{{{3, 0}, {2, 0}, {4, 1}, {3, 1}}}));
    EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4}));
    PassStep();
    EXPECT_EQ(Tetrad(), (Cells{{{3, 0}, {2, 0}, {4, 0}, {3, 1}}}));
    PassStep();
    EXPECT_EQ(GameNum(var::state), 10);
    EXPECT_EQ(Colours(), (std::array<int, 4>{1, 2, 3, 4}));
}

// The settle clock: 8 a second, the interval added back; at most one pass a step.
TEST_F(Settling, TheClockRunsEightASecondAndOnePassAStepAtMost)
{
    struct {
        const char* name;
        int mode, level;
        double start, seconds, after;
        bool passed;
    } cases[] = {
        {"a pass when the clock reaches 0", 1, 0, 0.125, 1.0 / 64, 1, true},
        {"none before", 1, 0, 0.25, 1.0 / 64, 0.125, false},
        {"the impossible interval at level 0", 5, 0, 0, 1.0 / 60, 42.0 / 60, true},
        {"at level 20 the level-15 entry", 5, 20, 0, 1.0 / 60, 6.0 / 60, true},
        {"a half-second frame, one pass", 1, 0, 0, 0.5, -3, true},
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        kvl::Set(Game(), var::level, Value(c.level));
        Settle("...1....\n........\n........\n........", true);
        kvl::Set(Game(), var::drop_timer, Value(c.start));
        kvl::Set(Game(), var::delta_t, Value(c.seconds));
        AsGame(scr::game_state_block_resolve);
        EXPECT_NEAR(GameNum(var::drop_timer), c.after, 1e-9) << c.name;
        EXPECT_EQ(Cell(var::grid, 3, 3) == 0, c.passed) << c.name;
        EXPECT_EQ(Cell(var::grid, 2, 2) != 0 || Cell(var::grid, 3, 2) != 0, c.passed) << c.name << ": one row a pass";
    }
    // After the long frame the clock is below 0: the next step passes again.
    kvl::Set(Game(), var::delta_t, Value(1.0 / 60));
    AsGame(scr::game_state_block_resolve);
    EXPECT_NEAR(GameNum(var::drop_timer), -3 - 8.0 / 60 + 1, 1e-9);
    EXPECT_EQ(Bottom(4), "........\n........\n...1....\n........\n");
}

// ---- the game record ----------------------------------------------------------------------------

std::vector<int> RecordBytes()
{
    const Value buffer = kvl::Get(Game(), var::recording_buffer);
    std::vector<int> bytes;
    const int n = kvl::Int(Harness::Call("buffer_tell", {buffer}));
    for (int i = 0; i < n; ++i) bytes.push_back(kvl::Int(Harness::Call("buffer_peek", {buffer, Value(i), Value(1)})));
    return bytes;
}

TEST_F(Record, ARecordHoldsTheModeTheLevelAndThreeBytesALanding)
{
    kvl::Set(Game(), var::game_mode, Value(0));
    kvl::Set(Game(), var::start_level, Value(0));
    AsGame(scr::start_recording);
    EXPECT_EQ(RecordBytes(), (std::vector<int>{0, 0}));

    kvl::Set(Game(), var::game_mode, Value(2));
    kvl::Set(Game(), var::start_level, Value(15));
    AsGame(scr::start_recording);
    AsGame(scr::record_hit, {Value(3), Value(10), Value(1), Value(2), Value(3), Value(4), Value(1), Value(0)});
    AsGame(scr::record_hit, {Value(7), Value(28), Value(4), Value(4), Value(1), Value(1), Value(0), Value(1)});
    EXPECT_EQ(RecordBytes(), (std::vector<int>{2, 15, 83, 27, 1, 231, 240, 2}));

    // A new record starts over with its two header bytes.
    AsGame(scr::start_recording);
    EXPECT_EQ(RecordBytes(), (std::vector<int>{2, 15}));
}

// Before any record, or when its buffer is gone, a landing writes nowhere, whatever buffer lives.
TEST_F(Record, ALandingWithoutARecordWritesNothing)
{
    const Value saved = kvl::Get(Game(), var::recording_buffer);
    const Value theirs = Harness::Call("buffer_create", {Value(16), Value(1), Value(1)});
    const Value gone = Harness::Call("buffer_create", {Value(1), Value(1), Value(1)});
    Harness::Call("buffer_delete", {gone});
    for (const Value& record : {kvl::Undefined(), gone}) {
        kvl::Set(Game(), var::recording_buffer, record);
        AsGame(scr::record_hit, {Value(3), Value(10), Value(1), Value(2), Value(3), Value(4), Value(1), Value(0)});
        EXPECT_EQ(Num(Harness::Call("buffer_tell", {theirs})), 0);
    }
    Harness::Call("buffer_delete", {theirs});
    kvl::Set(Game(), var::recording_buffer, saved);
}

// A record whose buffer was freed behind its back, its handle then taken by a buffer made for
// something else: a landing writes nothing into that buffer, and a new record leaves it alive.
TEST_F(Record, ARecordTellsItsFreedHandleFromABufferThatTookItOver)
{
    const Value saved = kvl::Get(Game(), var::recording_buffer);
    AsGame(scr::start_recording);
    AsGame(scr::record_hit, {Value(3), Value(10), Value(1), Value(2), Value(3), Value(4), Value(1), Value(0)});
    const Value record = kvl::Get(Game(), var::recording_buffer);
    Harness::Call("buffer_delete", {record});
    struct Case {
        const char* what;
        int written;  // bytes the other owner has written before the landing
    } cases[] = {{"a fresh buffer", 0}, {"one byte short of the record", 4}, {"one byte past it", 6}};
    for (const Case& c : cases) {
        const Value theirs = Harness::Call("buffer_create", {Value(16), Value(1), Value(1)});
        ASSERT_EQ(Num(theirs), Num(record)) << c.what << ": the freed handle is taken again";
        for (int i = 0; i < c.written; ++i) Harness::Call("buffer_write", {theirs, Value(1), Value(9)});
        AsGame(scr::record_hit, {Value(7), Value(28), Value(4), Value(4), Value(1), Value(1), Value(0), Value(1)});
        EXPECT_EQ(Num(Harness::Call("buffer_tell", {theirs})), c.written) << c.what;
        Harness::Call("buffer_delete", {theirs});
    }
    const Value theirs = Harness::Call("buffer_create", {Value(16), Value(1), Value(1)});
    AsGame(scr::start_recording);
    EXPECT_TRUE(kvl::Truthy(Harness::Call("buffer_exists", {theirs})));
    EXPECT_NE(Num(kvl::Get(Game(), var::recording_buffer)), Num(theirs));
    EXPECT_EQ(RecordBytes().size(), 2u);
    Harness::Call("buffer_delete", {theirs});
    Harness::Call("buffer_delete", {kvl::Get(Game(), var::recording_buffer)});
    kvl::Set(Game(), var::recording_buffer, saved);
}

// ---- the pause verb in the step that ends the game ------------------------------------------------

// Real frames: the driver presses pause in the controller's step; the audio controller, which
// steps after it, starts the loss or end music in the same frame, and no pause follows.
TEST_F(EndingStep, APauseInTheStepThatEndsPlayLeavesTheEnd)
{
    StandIns standIns({scr::pause_gameplay, scr::audio_state_gameplay_end});
    const int sfx = Count(obj::lose_sfx_obj);

    // A blocked spawn.
    Events().Clear();
    SetQueue({2, 2, 2, 2, 1, 1, 1, 1});
    SetCell(var::grid, 3, 28, 1);
    kvl::Set(Game(), var::state, Value(6));
    piece_driver::Drive({{{kPause}, {}, {}}});
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 4);
    EXPECT_EQ(Count(obj::lose_sfx_obj), sfx + 1) << "the loss sound starts in the same frame";
    EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::audio_obj), var::state)), 0);
    EXPECT_EQ(standIns.Count(scr::pause_gameplay), 0);
    EXPECT_EQ(Events().Names(), (std::vector<std::string>{"endless_end", "game_end", "board_full"}));

    // The rush limit.
    SetUp();
    kvl::Set(Game(), var::game_mode, Value(4));
    kvl::Set(Game(), var::game_stats, Value(120000), 0);
    ClearGrid(var::grid);
    PlacePiece(Diamond(3, 20), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    piece_driver::Drive({{{kPause}, {}, {}}});
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 4);
    EXPECT_EQ(standIns.Count(scr::audio_state_gameplay_end), 1) << "the end music starts in the same frame";
    EXPECT_EQ(standIns.Count(scr::pause_gameplay), 0);
    EXPECT_EQ(Count(obj::gameover_obj), 1);

    // The same press while play goes on pauses.
    SetUp();
    ClearGrid(var::grid);
    PlacePiece(Diamond(3, 20), {1, 2, 3, 4});
    kvl::Set(Game(), var::state, Value(7));
    piece_driver::Drive({{{kPause}, {}, {}}});
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(standIns.Count(scr::pause_gameplay), 1);
    for (int i = Count(obj::lose_sfx_obj); i > sfx; --i)
        Harness::Call("instance_destroy", {Value(int(obj::lose_sfx_obj))});
}

}  // namespace
