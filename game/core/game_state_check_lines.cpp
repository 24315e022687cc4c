// game_state_check_lines(), state 10 of the game controller: one clear pass a step. Every
// same-coloured diamond (the piece's shape) and every line of three rising the same way, found on
// the board as it stood when the pass began, clears at once; each cleared cell ripples and bursts,
// the pass is scored, and the settle state lets the blocks above fall before the next pass. A
// pass that finds nothing ends the turn.
#include <vector>

#include "game/core/board_geometry.h"
#include "game/core/piece_steps.h"
#include "game/core/score_rules.h"

using kvl::Value;

namespace {

constexpr double kEmpty = 0, kWall = 5;
constexpr int kSettle = 9;
constexpr double kSettleTimer = 2, kClearRipple = 100;
constexpr int kGroupCells = 4;

bool IsColour(double c) { return c != kEmpty && c != kWall; }

// The board's codes as the pass began; a cell off the board reads as a wall.
class Codes {
public:
    Codes(int grid, int width, int height) : m_width(width), m_height(height), m_codes(size_t(width) * height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) m_codes[size_t(y) * width + x] = kvl::Real(piece::GridAt(grid, x, y));
    }
    bool OnBoard(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    double At(int x, int y) const { return OnBoard(x, y) ? m_codes[size_t(y) * m_width + x] : kWall; }

private:
    int m_width, m_height;
    std::vector<double> m_codes;
};

struct Cell {
    int x, y;
};

bool Same(const Codes& codes, const Cell* cells, int n)
{
    const double c = codes.At(cells[0].x, cells[0].y);
    if (!IsColour(c)) return false;
    for (int k = 1; k < n; ++k)
        if (codes.At(cells[k].x, cells[k].y) != c) return false;
    return true;
}

// Every group on the board as the pass found it: its cells gone from the board after the pass,
// and remembered with their colour for the count. A cell shared by several groups is marked
// once. True when any group was found.
bool Search(const Codes& codes, int width, int height, int copy, int cleared)
{
    std::vector<char> marked(size_t(width) * height, 0);
    auto mark = [&](const Cell* cells, int n) {
        for (int k = 0; k < n; ++k) marked[size_t(cells[k].y) * width + cells[k].x] = 1;
    };
    bool found = false;
    for (int j = 0; j + 1 < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const Cell diamond[kGroupCells] = {
                {i, j}, {board::NeighborX(i, j, -1), j + 1}, {board::NeighborX(i, j, 1), j + 1}, {i, j + 2}};
            if (Same(codes, diamond, kGroupCells)) {
                mark(diamond, kGroupCells);
                found = true;
            }
            for (int dir : {-1, 1}) {
                Cell line[3] = {{i, j}};
                for (int k = 1; k < 3; ++k)
                    line[k] = {board::NeighborX(line[k - 1].x, line[k - 1].y, dir), line[k - 1].y + 1};
                if (Same(codes, line, 3)) {
                    mark(line, 3);
                    found = true;
                }
            }
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!marked[size_t(y) * width + x]) continue;
            piece::SetGridAt(copy, x, y, Value(kEmpty));
            piece::SetGridAt(cleared, x, y, Value(codes.At(x, y)));
        }
    return found;
}

// Counts the marked cells, emptying the marks as it goes, with a ripple and a burst at each.
int CountAndFeedBack(CInstance* self, CInstance* other, int width, int height, int cleared)
{
    const kvl::Target board = kvl::Object(obj::board_obj);
    const int automata = piece::BoardGrid(var::automata_grid);
    const double bx = kvl::Real(kvl::Get(board, var::x)), by = kvl::Real(kvl::Get(board, var::y));
    int count = 0;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const Value c = piece::GridAt(cleared, i, j);
            if (!IsColour(kvl::Real(c))) continue;
            ++count;
            piece::SetGridAt(cleared, i, j, Value(kEmpty));
            piece::SetGridAt(automata, i, j, Value(kClearRipple));
            // The burst keeps the one-pixel shift of odd rows, not the drawn cell's four.
            kvl::Script(self, other, scr::clear_particle_burst,
                        {Value(bx + 8 * i - (j % 2) - 8), Value(by - 4 * j - 8), c});
        }
    }
    return count;
}

}  // namespace

KVL_SCRIPT(game_state_check_lines)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const kvl::Target board = kvl::Object(obj::board_obj);
    const int grid = piece::BoardGrid(var::grid), copy = piece::BoardGrid(var::grid_copy);
    const int cleared = piece::BoardGrid(var::cleared_grid);
    const int height = kvl::Int(kvl::Get(board, var::board_height));
    const int width = kvl::Int(kvl::Get(board, var::board_width));
    const Value clearedBefore = kvl::Get(me, var::game_stats, 1);

    piece::CopyGrid(self, other, copy, grid);
    const bool found = Search(Codes(grid, width, height), width, height, copy, cleared);
    const int count = CountAndFeedBack(self, other, width, height, cleared);
    Value turn = kvl::Get(me, var::turn_cleared);
    turn += Value(count);
    kvl::Set(me, var::turn_cleared, turn);
    if (count > 0) score::ScorePass(self, other, count);
    score::SongSections(self, other, clearedBefore);

    if (!found) {
        score::EndTurn(self, other);
    } else {
        piece::CopyGrid(self, other, grid, copy);
        kvl::Set(me, var::drop_timer, Value(kSettleTimer));
        kvl::Set(me, var::state, Value(kSettle));
    }
    kvl::Script(self, other, scr::update_timer);
    piece::PauseTest(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(game_state_check_lines)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_check_lines, kvl::Method(&kvl_Script_game_state_check_lines, self));
    return result;
}
