#pragma once
// The staggered board's rules that several of the core's scripts and the board share: the
// neighbour columns of a cell and the two tapers of the six-sided field. Even rows sit half a
// cell to the right of odd rows; the tapers' constant 3 is the field's, not a share of the width.
namespace board {

constexpr int kWall = 5;
constexpr int kTaper = 3;

// The column of the neighbour of (x, y) on side dir (-1 left, +1 right) in the row above or
// below: x and x + 1 from an even row, x - 1 and x from an odd one. It may lie off the board.
inline int NeighborX(int x, int y, int dir) { return x + (y % 2 == 0 ? 1 : 0) + dir - (dir > 0 ? 1 : 0); }

// The bottom taper: row y's open columns start at 3 - y div 2 and number y + 1.
inline int LowerLeft(int y) { return kTaper - y / 2; }
inline bool InsideLowerTaper(int x, int y) { return x >= LowerLeft(y) && x < LowerLeft(y) + y + 1; }

// The top taper, mirrored: its rightmost open column, and the count of rows above y.
inline int UpperRight(int y, int height) { return (height - y) / 2 + kTaper; }
inline bool InsideUpperTaper(int x, int y, int height)
{
    return x > UpperRight(y, height) - (height - y) && x <= UpperRight(y, height);
}

}  // namespace board
