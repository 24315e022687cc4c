// game_state_block_resolve(), state 9 of the game controller: the board settles. On a clock of 8
// passes a second (the impossible mode's own pace by level), each pass lets every loose cell slide
// one row down to its lower-left or lower-right neighbour, all moves of a pass to the same side and
// the sides alternating pass by pass; a pass that moves nothing hands the board to the line check.
// The first cell of a pass that can move at all, with only one side open, turns the pass to that
// side. The landed piece's cells are followed as they slide.
#include <algorithm>
#include <cmath>

#include "game/core/board_geometry.h"
#include "game/core/piece_steps.h"

using kvl::Value;

namespace {

constexpr double kPassesPerSecond = 8;
constexpr int kImpossible = 5, kImpossibleLevels = 15;
constexpr int kCheckLines = 10;

bool Empty(int grid, int x, int y) { return kvl::Equal(piece::GridAt(grid, x, y), Value(0)); }

// The landed piece's cell at (x, y), if it is one, now at (tx, ty).
void Follow(Value& tetrad, bool& followed, int x, int y, int tx, int ty, CInstance* self)
{
    for (int i = 0; i < piece::kCells; ++i)
        if (piece::CellX(tetrad, i) == x && piece::CellY(tetrad, i) == y) {
            piece::SetCell(tetrad, i, tx, ty, self);
            followed = true;
        }
}

// One pass: true when nothing moved.
bool Pass(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const kvl::Target board = kvl::Object(obj::board_obj);
    const int grid = piece::BoardGrid(var::grid), moved = piece::BoardGrid(var::moved_grid);
    const int width = kvl::Int(kvl::Get(board, var::board_width));
    const int height = kvl::Int(kvl::Get(board, var::board_height));
    Value tetrad = kvl::Get(me, var::tetrad);
    bool followed = false, settled = true, first = true;
    for (int y = 1; y < height; ++y) {
        // Read afresh each row: the pass's first movable cell may have turned it.
        const bool fromLeft = kvl::Truthy(kvl::Get(me, var::last_fall_left));
        for (int n = 0; n < width; ++n) {
            const int x = fromLeft ? n : width - 1 - n;
            const Value c = piece::GridAt(grid, x, y);
            if (kvl::Equal(c, Value(0)) || kvl::Equal(c, Value(board::kWall))) continue;
            if (kvl::Truthy(piece::GridAt(moved, x, y))) continue;
            const int lx = board::NeighborX(x, y, -1), rx = board::NeighborX(x, y, 1);
            const bool canLeft = lx >= 0 && Empty(grid, lx, y - 1);
            const bool canRight = rx < width && Empty(grid, rx, y - 1);
            if (first && (canLeft || canRight)) {
                if (canLeft != canRight) kvl::Set(me, var::last_fall_left, kvl::Bool(canLeft));
                first = false;
            }
            const bool left = kvl::Truthy(kvl::Get(me, var::last_fall_left));
            int tx;
            if (canLeft && left) tx = lx;
            else if (canRight && !left) tx = rx;
            else continue;
            piece::SetGridAt(grid, tx, y - 1, c);
            piece::SetGridAt(grid, x, y, Value(0));
            piece::SetGridAt(moved, tx, y - 1, kvl::Bool(true));
            Follow(tetrad, followed, x, y, tx, y - 1, self);
            settled = false;
        }
    }
    if (followed) kvl::Set(me, var::tetrad, tetrad);
    kvl::Set(me, var::last_fall_left, kvl::Bool(!kvl::Truthy(kvl::Get(me, var::last_fall_left))));
    kvl::Call(self, other, fn::ds_grid_clear, {Value(moved), kvl::Bool(false)});
    return settled;
}

}  // namespace

KVL_SCRIPT(game_state_block_resolve)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    Value timer = kvl::Get(me, var::drop_timer);
    timer -= Value(kvl::Real(kvl::Get(me, var::delta_t)) * kPassesPerSecond);
    kvl::Set(me, var::drop_timer, timer);
    if (kvl::Real(timer) <= 0) {
        // What is left below 0 carries over, but one pass a step at most, however long the frame.
        if (kvl::Int(kvl::Get(me, var::game_mode)) == kImpossible) {
            const int level = int(std::min(double(kImpossibleLevels), std::fabs(kvl::Real(kvl::Get(me, var::level)))));
            timer += kvl::Get(me, var::impossible_drop_timer, level);
        } else {
            timer += Value(1);
        }
        kvl::Set(me, var::drop_timer, timer);
        if (Pass(self, other)) kvl::Set(me, var::state, Value(kCheckLines));
    }
    kvl::Script(self, other, scr::update_timer);
    piece::PauseTest(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(game_state_block_resolve)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_block_resolve, kvl::Method(&kvl_Script_game_state_block_resolve, self));
    return result;
}
