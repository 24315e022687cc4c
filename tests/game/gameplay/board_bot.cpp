// The player's trials of a placement on its copy of the board (board_bot.h).
#include "tests/game/gameplay/board_bot.h"

#include "runner/data/ds_builtins.h"

namespace board_bot {

// What a placement leads to: the cells it clears and the board's shape after.
bool Try(const Board& start, Piece p, const Plan& plan, int* value)
{
    Board b = start;
    for (int t = 0; t < (plan.spins < 0 ? 1 : plan.spins); ++t) {
        const int* from = plan.spins < 0 ? kSpinLeftFrom : kSpinRightFrom;
        int c[4];
        for (int i = 0; i < 4; ++i) c[i] = p.colour[from[i]];
        std::copy(c, c + 4, p.colour);
    }
    for (int m = 0; m < plan.moves; ++m) {
        Piece q = p;
        for (int i = 0; i < 4; ++i) {
            q.x[i] = NeighborX(p.x[i], p.y[i], plan.dir), q.y[i] = p.y[i] - 1;
            if (!b.Free(q.x[i], q.y[i])) return false;
        }
        p = q;
    }
    for (;;) {
        bool free = true;
        for (int i = 0; i < 4; ++i) free &= b.Free(p.x[i], p.y[i] - 2);
        if (!free) break;
        for (int i = 0; i < 4; ++i) p.y[i] -= 2;
    }
    for (int i = 0; i < 4; ++i) b.cell[p.y[i]][p.x[i]] = p.colour[i];
    int cleared = 0;
    for (;;) {
        b.Settle();
        const int n = b.ClearPass();
        if (!n) break;
        cleared += n;
    }
    *value = 1000 * cleared + b.Shape();
    return true;
}

int GridCell(const Value& grid, int x, int y)
{
    // The runner's own read, as the game's scripts make it: a frame's digest reads every cell.
    Value v;
    VXKVL_ds_grid_get(v, kvl::Int(grid), x, y);
    return kvl::Int(v);
}

// The best placement of the falling piece on the board as it stands.
Plan Choose()
{
    const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
    const Value tetrad = kvl::Get(kvl::Object(obj::game_obj), var::tetrad);
    Board b;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) b.cell[y][x] = GridCell(grid, x, y);
    Piece p;
    for (int i = 0; i < 4; ++i) {
        p.x[i] = kvl::Int(kvl::Slot(kvl::Slot(tetrad, i), 0));
        p.y[i] = kvl::Int(kvl::Slot(kvl::Slot(tetrad, i), 1));
        p.colour[i] = b.cell[p.y[i]][p.x[i]];
    }
    for (int i = 0; i < 4; ++i) b.cell[p.y[i]][p.x[i]] = kEmpty;
    Plan best;
    int bestValue = -1 << 30;
    for (int spins : {0, 1, 2, -1})
        for (int dir : {-1, 1})
            for (int moves = dir < 0 ? 0 : 1; moves <= 8; ++moves) {
                const Plan plan{spins, dir, moves};
                int value = 0;
                if (Try(b, p, plan, &value) && value > bestValue) bestValue = value, best = plan;
            }
    return best;
}

}  // namespace board_bot
