// The player of the recording runs: it reads the falling piece and the board from the game and
// picks a spin and a run of side moves by trying each on a copy of the board (drop, settle,
// clears), then presses the keys frame by frame. Its copy of the rules is rough on purpose (the
// settle leans one way, not as the game alternates): it only has to play well enough, since what
// it pressed is recorded and the recording, not the player, is what the tests replay.
#pragma once

#include <algorithm>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "tests/game/game_harness.h"

namespace board_bot {

using game_harness::Harness;
using kvl::Value;

constexpr int kWidth = 8, kHeight = 29, kEmpty = 0, kWall = 5;
// The default keys of the play verbs.
constexpr int kMoveLeft = 37, kMoveRight = 39, kDrop = 40, kSpinRight = 88, kSpinLeft = 90;
constexpr int kFalling = 7;
// The cell each cell takes its colour from, by spin, as the game turns the piece.
constexpr int kSpinRightFrom[4] = {2, 0, 3, 1};
constexpr int kSpinLeftFrom[4] = {1, 3, 0, 2};

inline int NeighborX(int x, int y, int dir) { return x + (y % 2 == 0 ? 1 : 0) + dir - (dir > 0 ? 1 : 0); }

struct Board {
    int cell[kHeight][kWidth];
    int At(int x, int y) const { return x < 0 || x >= kWidth || y < 0 || y >= kHeight ? kWall : cell[y][x]; }
    bool Free(int x, int y) const { return At(x, y) == kEmpty; }
    static bool Colour(int c) { return c != kEmpty && c != kWall; }

    // Loose cells down to an empty lower neighbour until nothing moves.
    void Settle()
    {
        for (bool moved = true; moved;) {
            moved = false;
            for (int y = 1; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (!Colour(cell[y][x])) continue;
                    for (int dir : {-1, 1}) {
                        const int nx = NeighborX(x, y, dir);
                        if (!Free(nx, y - 1)) continue;
                        cell[y - 1][nx] = cell[y][x];
                        cell[y][x] = kEmpty;
                        moved = true;
                        break;
                    }
                }
        }
    }

    // One clear pass: same-coloured diamonds and rising lines of three, all at once; the count.
    int ClearPass()
    {
        bool marked[kHeight][kWidth] = {};
        auto same = [&](const int (*c)[2], int n) {
            const int v = At(c[0][0], c[0][1]);
            if (!Colour(v)) return false;
            for (int k = 1; k < n; ++k)
                if (At(c[k][0], c[k][1]) != v) return false;
            for (int k = 0; k < n; ++k) marked[c[k][1]][c[k][0]] = true;
            return true;
        };
        for (int j = 0; j + 1 < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i) {
                const int diamond[4][2] = {{i, j}, {NeighborX(i, j, -1), j + 1}, {NeighborX(i, j, 1), j + 1}, {i, j + 2}};
                if (j + 2 < kHeight) same(diamond, 4);
                for (int dir : {-1, 1}) {
                    int line[3][2] = {{i, j}};
                    for (int k = 1; k < 3; ++k) line[k][0] = NeighborX(line[k - 1][0], line[k - 1][1], dir), line[k][1] = line[k - 1][1] + 1;
                    if (line[2][1] < kHeight) same(line, 3);
                }
            }
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (marked[y][x]) cell[y][x] = kEmpty, ++n;
        return n;
    }

    // How good the board is to play on: low, and with same colours side by side.
    int Shape() const
    {
        int value = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int c = cell[y][x];
                if (!Colour(c)) continue;
                value -= y * (y > 16 ? 8 : 1);
                for (int dir : {-1, 1})
                    if (At(NeighborX(x, y, dir), y + 1) == c) value += 3;
                if (At(x, y + 2) == c) value += 2;
            }
        return value;
    }
};

struct Piece {
    int x[4], y[4], colour[4];
};

struct Plan {
    int spins = 0;  // right turns, or one left turn as -1
    int dir = 0;    // side moves' way
    int moves = 0;
};

// What a placement leads to, in *value: the cells it clears and the board's shape after; false
// when its moves are refused.
bool Try(const Board& start, Piece p, const Plan& plan, int* value);

int GridCell(const kvl::Value& grid, int x, int y);

// The best placement of the falling piece on the board as it stands.
Plan Choose();

// Plays the falling pieces: a frame's presses go down before it and up before the next, so each
// is an edge of its own; spin and move go together, the hard drop once both are done. With
// `careless` every piece drops where it spawns.
class Player {
public:
    void Frame(Harness& game, bool careless)
    {
        const int state = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state));
        if (state != kFalling) {
            m_planned = false;
            return;
        }
        if (!m_planned) {
            m_plan = careless ? Plan{} : Choose();
            m_planned = true;
        }
        if (game.Frame() < m_nextPress) return;
        std::vector<int> keys;
        if (m_plan.spins != 0) {
            keys.push_back(m_plan.spins < 0 ? kSpinLeft : kSpinRight);
            m_plan.spins += m_plan.spins < 0 ? 1 : -1;
        }
        if (m_plan.moves > 0) {
            keys.push_back(m_plan.dir < 0 ? kMoveLeft : kMoveRight);
            --m_plan.moves;
        }
        if (keys.empty()) keys.push_back(kDrop);
        for (int k : keys) {
            game.KeyDownAt(game.Frame(), k);
            game.KeyUpAt(game.Frame() + 1, k);
        }
        m_nextPress = game.Frame() + 2;
    }

private:
    Plan m_plan;
    bool m_planned = false;
    int m_nextPress = 0;
};

}  // namespace board_bot
