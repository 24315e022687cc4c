// labels: board game
// links: vx_game
// The board in the real game headless: the neighbour rule, the walls of the six-sided field, the
// landing preview, the board's tear-down and its grids' release, and the background ripple and
// its cadence, each script called by its generated id between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/timing.h"
#include "tests/game/core/board_fixture.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace board_fixture;

using game_harness::s_game;
const bool s_boardFieldEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kGridType = 5;

// The open columns of each row of the board's grid, as "first-last" runs.
std::vector<std::string> OpenRuns(int grid)
{
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::string runs;
        for (int x = 0; x < kWidth; ++x) {
            if (Cell(grid, x, y) == kWall || (x > 0 && Cell(grid, x - 1, y) != kWall)) continue;
            int last = x;
            while (last + 1 < kWidth && Cell(grid, last + 1, y) != kWall) ++last;
            runs += (runs.empty() ? "" : ",") + std::to_string(x) + "-" + std::to_string(last);
        }
        rows.push_back(runs);
    }
    return rows;
}

// The open columns per row: the tips, the tapers, then full rows of 7 (even) and 8 (odd).
std::vector<std::string> FieldRuns()
{
    std::vector<std::string> rows(kHeight);
    const char* tapers[] = {"3-3", "3-4", "2-4", "2-5", "1-5", "1-6"};
    for (int y = 0; y < kHeight; ++y) {
        const int fromEdge = std::min(y, kHeight - 1 - y);
        rows[y] = fromEdge < 6 ? tapers[fromEdge] : y % 2 == 0 ? "0-6" : "0-7";
    }
    return rows;
}

// Each test starts with one fresh board and no particle holders.
class Board_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsGame(scr::destroy_board);
        MakeBoard();
        ASSERT_TRUE(Exists(obj::board_obj));
    }
    void TearDown() override
    {
        AsGame(scr::destroy_board);
        Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
    }
};
using BoardField = Board_;
using BoardRipple = Board_;

// ---- geometry ------------------------------------------------------------------------------------

TEST(BoardGeometry, NeighbourColumnsFollowTheStagger)
{
    struct {
        int x, y, dir, want;
    } cases[] = {{0, 1, -1, -1}, {7, 0, 1, 8}, {3, 26, -1, 3}, {3, 26, 1, 4}, {3, 27, -1, 2}, {3, 27, 1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Num(AsGame(scr::get_neighbor_x, {Value(c.x), Value(c.y), Value(c.dir)})), c.want)
            << "(" << c.x << ", " << c.y << ") dir " << c.dir;
}

TEST_F(BoardField, TheBoardIsPlacedAndWalledByItsCreation)
{
    EXPECT_EQ(Num(kvl::Get(Board(), var::x)), 144);
    EXPECT_EQ(Num(kvl::Get(Board(), var::y)), 154);
    EXPECT_EQ(Num(kvl::Get(Board(), var::board_width)), kWidth);
    EXPECT_EQ(Num(kvl::Get(Board(), var::board_height)), kHeight);
    EXPECT_EQ(OpenRuns(var::grid), FieldRuns());
    EXPECT_EQ(OpenRuns(var::grid_copy), FieldRuns());
    int open = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) open += Cell(var::grid, x, y) == 0;
    EXPECT_EQ(open, 169);
    for (int y = 0; y < kHeight; y += 2) EXPECT_EQ(Cell(var::grid, 7, y), kWall) << "row " << y;
    for (int grid : {var::cleared_grid, var::moved_grid, var::future_grid, var::automata_grid, var::automata_grid_copy})
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) ASSERT_EQ(Cell(grid, x, y), 0) << g_Vars[grid]->pName;
    EXPECT_EQ(Num(kvl::Get(Board(), var::right_wall)), 3);
    EXPECT_EQ(Num(kvl::Get(Board(), var::future_position_y, 2)), 138);
}

// The walls are written over what the grid holds, never clearing: blocks inside stay, cells
// outside become walls whatever they held.
TEST_F(BoardField, FormattingKeepsBlocksInsideTheField)
{
    ClearGrid(var::grid);
    SetCell(var::grid, 3, 14, 2);
    SetCell(var::grid, 0, 7, 4);
    SetCell(var::grid, 3, 0, 1);
    SetCell(var::grid, 7, 0, 3);
    SetCell(var::grid, 7, 14, 1);
    AsBoard(scr::format_board);
    EXPECT_EQ(Cell(var::grid, 3, 14), 2);
    EXPECT_EQ(Cell(var::grid, 0, 7), 4);
    EXPECT_EQ(Cell(var::grid, 3, 0), 1);
    EXPECT_EQ(Cell(var::grid, 7, 0), kWall);
    EXPECT_EQ(Cell(var::grid, 7, 14), kWall);
    SetCell(var::grid, 3, 14, 0), SetCell(var::grid, 0, 7, 0), SetCell(var::grid, 3, 0, 0);
    EXPECT_EQ(OpenRuns(var::grid), FieldRuns());
}

// ---- the landing preview ----------------------------------------------------------------------------

void SetPiece(int x, int y)
{
    const Cells cells = Diamond(x, y);
    SetTetrad(cells);
    for (int i = 0; i < 4; ++i) SetCell(var::grid_copy, cells[i][0], cells[i][1], i + 1);
}

// The cells of the preview that are not 0, with their colours, row by row.
std::vector<std::array<int, 3>> Preview()
{
    std::vector<std::array<int, 3>> cells;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (double v = Cell(var::future_grid, x, y); v != 0) cells.push_back({x, y, int(v)});
    return cells;
}

TEST_F(BoardField, APieceAtTheTopPreviewsAtTheBottomTip)
{
    SetPiece(3, 26);
    SetCell(var::future_grid, 0, 10, 9);  // an old preview is cleared first
    AsGame(scr::update_future_grid);
    const std::vector<std::array<int, 3>> want = {{3, 0, 1}, {3, 1, 2}, {4, 1, 3}, {3, 2, 4}};
    EXPECT_EQ(Preview(), want);
    // The piece itself is untouched by the search.
    EXPECT_EQ(Num(kvl::Slot(kvl::Get(Game(), var::tetrad, 0), 1)), 26);
}

TEST_F(BoardField, APieceOnABlockPreviewsWhereItIs)
{
    SetPiece(3, 12);
    SetCell(var::grid_copy, 3, 10, 2);
    AsGame(scr::update_future_grid);
    const std::vector<std::array<int, 3>> want = {{3, 12, 1}, {3, 13, 2}, {4, 13, 3}, {3, 14, 4}};
    EXPECT_EQ(Preview(), want);
}

// ---- tear-down ----------------------------------------------------------------------------------

TEST_F(BoardField, TheTearDownRemovesWhateverOfTheThreeExists)
{
    const int objects[] = {obj::block_clear_particle_obj, obj::background_particle_obj, obj::board_obj};
    const char* layers[] = {"ForegroundParticles", "BackgroundParticles", "Blocks"};
    for (int present = 0; present < 8; ++present) {
        AsGame(scr::destroy_board);
        for (int i = 0; i < 3; ++i)
            if (present & (1 << i))
                Harness::Call("instance_create_layer", {Value(0), Value(0), Value(layers[i]), Value(objects[i])});
        AsGame(scr::destroy_board);
        for (int object : objects) EXPECT_FALSE(Exists(object)) << "present " << present << ", object " << object;
    }
}

// Every board's seven grids go with it; the next board takes their handles again.
TEST_F(BoardField, AHundredBoardsLeaveNoneOfTheirGrids)
{
    const int grids[] = {var::grid,        var::grid_copy,     var::cleared_grid,      var::moved_grid,
                         var::future_grid, var::automata_grid, var::automata_grid_copy};
    std::vector<double> first;
    for (int grid : grids) first.push_back(Num(kvl::Get(Board(), grid)));
    for (int round = 0; round < 100; ++round) {
        std::vector<double> handles;
        for (int grid : grids) handles.push_back(Num(kvl::Get(Board(), grid)));
        AsGame(scr::destroy_board);
        for (double h : handles)
            ASSERT_FALSE(kvl::Truthy(Harness::Call("ds_exists", {Value(h), Value(kGridType)}))) << "round " << round;
        MakeBoard();
        std::vector<double> next;
        for (int grid : grids) next.push_back(Num(kvl::Get(Board(), grid)));
        std::sort(next.begin(), next.end());
        std::sort(handles.begin(), handles.end());
        ASSERT_EQ(next, handles) << "round " << round;
    }
    std::sort(first.begin(), first.end());
    std::vector<double> last;
    for (int grid : grids) last.push_back(Num(kvl::Get(Board(), grid)));
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, first);
}

// ---- the ripple ------------------------------------------------------------------------------------

// One generation runs in the next step: the countdown is spent, and held far off after it.
void Generation()
{
    kvl::Set(Board(), var::automata_tick, Value(0));
    ASSERT_TRUE(s_game->Step(1));
    kvl::Set(Board(), var::automata_tick, Value(1000));
}

double Ripple(int x, int y) { return Cell(var::automata_grid, x, y); }

// Every cell but the listed ones holds 0.
void ExpectOnly(const std::vector<std::array<double, 3>>& cells, double v)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double want = 0;
            for (const auto& c : cells)
                if (c[0] == x && c[1] == y) want = c[2] * v;
            EXPECT_NEAR(Ripple(x, y), want, 1e-9) << "(" << x << ", " << y << ")";
        }
}

TEST_F(BoardRipple, ADisturbanceSpreadsToTheDiagonalsAndSwingsBack)
{
    kvl::Set(Board(), var::automata_tick, Value(1000));
    ASSERT_TRUE(s_game->Step(1));
    ExpectOnly({}, 1);  // nothing disturbed, nothing moves
    const double v = 8;
    SetCell(var::automata_grid, 3, 14, v);
    Generation();
    ExpectOnly({{3, 13, 0.375}, {4, 13, 0.375}, {3, 15, 0.375}, {4, 15, 0.375}}, v);
    Generation();
    EXPECT_NEAR(Ripple(3, 14), -0.1875 * v, 1e-9);
}

TEST_F(BoardRipple, TheBottomTipHasOnlyUpperNeighbours)
{
    kvl::Set(Board(), var::automata_tick, Value(1000));
    SetCell(var::automata_grid, 3, 0, 4);
    Generation();
    ExpectOnly({{3, 1, 0.375}, {4, 1, 0.375}}, 4);
}

// Outside the tapers the field is held at 0; column 7 of an even row is walled in the board's grid
// but ripples on.
TEST_F(BoardRipple, CellsOutsideTheTapersStayZero)
{
    kvl::Set(Board(), var::automata_tick, Value(1000));
    ClearGrid(var::automata_grid, 1);
    Generation();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 28}, std::pair{5, 1}, std::pair{0, 5}})
        EXPECT_EQ(Ripple(x, y), 0) << "(" << x << ", " << y << ")";
    EXPECT_EQ(Cell(var::grid, 7, 14), kWall);
    EXPECT_NE(Ripple(7, 14), 0);
    EXPECT_NE(Ripple(3, 14), 0);
}

// The generations by step: at 60 steps a second every fourth one; after the first, none while the
// frame time is 0; one after a long frame, the overshoot dropped.
TEST_F(BoardRipple, OneGenerationEverySixteenthOfASecond)
{
    auto generations = [](int steps) {
        std::vector<int> at;
        for (int s = 1; s <= steps; ++s) {
            const double before = Num(kvl::Get(Board(), var::automata_grid));
            EXPECT_TRUE(s_game->Step(1));
            if (Num(kvl::Get(Board(), var::automata_grid)) != before) at.push_back(s);
        }
        return at;
    };
    // Created with the countdown at 0: the first step runs one.
    EXPECT_EQ(generations(12), (std::vector<int>{1, 5, 9}));

    Timing_SetFixedFrame(1000000);
    EXPECT_EQ(generations(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(Num(kvl::Get(Board(), var::automata_tick)), 1);
    Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
}

// A frame time of 0 reaches the board through the controller's delta_t, which this state script
// zeroes before the board's step reads it.
void ZeroFrame(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    kvl::Set(kvl::Self(self), var::delta_t, Value(0));
}

TEST_F(BoardRipple, AFrameTimeOfZeroStopsTheRippleButNotTheShake)
{
    static int id = -1;
    if (id < 0) Function_Add("test_zero_frame", &ZeroFrame, -1, false), Code_Function_Find("test_zero_frame", &id);
    const Value saved = kvl::Get(Game(), var::states, 5);
    kvl::Set(Game(), var::states, Value(id), 5);
    kvl::Set(Game(), var::state, Value(5));
    ASSERT_TRUE(s_game->Step(1));  // the first generation, the countdown at 1
    const double grid = Num(kvl::Get(Board(), var::automata_grid));
    kvl::Set(Board(), var::board_offset_y, Value(1));
    ASSERT_TRUE(s_game->Step(10));
    EXPECT_EQ(Num(kvl::Get(Board(), var::automata_grid)), grid);
    EXPECT_EQ(Num(kvl::Get(Board(), var::automata_tick)), 1);
    EXPECT_NEAR(Num(kvl::Get(Board(), var::board_offset_y)), std::pow(0.916, 10), 1e-12);
    kvl::Set(Game(), var::state, Value(0));
    kvl::Set(Game(), var::states, saved, 5);
}

TEST_F(BoardRipple, NothingMovesWhilePaused)
{
    kvl::Set(Board(), var::paused, kvl::Bool(true));
    kvl::Set(Board(), var::automata_tick, Value(0));
    kvl::Set(Board(), var::board_offset_x, Value(-1));
    SetCell(var::automata_grid, 3, 14, 1);
    const double grid = Num(kvl::Get(Board(), var::automata_grid));
    ASSERT_TRUE(s_game->Step(8));
    EXPECT_EQ(Num(kvl::Get(Board(), var::automata_grid)), grid);
    EXPECT_EQ(Num(kvl::Get(Board(), var::automata_tick)), 0);
    EXPECT_EQ(Num(kvl::Get(Board(), var::board_offset_x)), -1);
    EXPECT_EQ(Ripple(3, 14), 1);
    kvl::Set(Board(), var::paused, kvl::Bool(false));
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_NE(Num(kvl::Get(Board(), var::automata_grid)), grid);
}

}  // namespace
