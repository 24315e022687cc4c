// What the board's and the pieces' tests share on the real game headless: the controller, the
// board and the input controller by object, scripts run as the controller or the board, the
// board's grids by cell, the board as a text picture (read and written), and the falling piece's
// cells.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"

namespace board_fixture {

using game_harness::Harness;
using kvl::Value;

constexpr int kWidth = 8, kHeight = 29, kWall = 5;

inline kvl::Target Game() { return kvl::Object(obj::game_obj); }
inline kvl::Target Board() { return kvl::Object(obj::board_obj); }
inline kvl::Target Input() { return kvl::Object(obj::input_obj); }
inline double Num(const Value& v) { return kvl::Real(v); }
inline double GameNum(int v, int index = ARRAY_INDEX_NO_INDEX) { return Num(kvl::Get(Game(), v, index)); }
inline int Count(int object) { return kvl::Int(Harness::Call("instance_number", {Value(object)})); }
inline bool Exists(int object) { return kvl::Truthy(Harness::Call("instance_exists", {Value(object)})); }

// The same function as the game's other tests name, not a second one beside it in a unity batch.
using game_values::AsGame;
inline Value AsBoard(int script)
{
    CInstance* self = VXKVL_FindInstance(obj::board_obj);
    return kvl::Script(self, self, script);
}

// A board as the gameplay start places it, walled by its creation.
inline void MakeBoard()
{
    Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
}

inline double Cell(int grid, int x, int y)
{
    return Num(Harness::Call("ds_grid_get", {kvl::Get(Board(), grid), Value(x), Value(y)}));
}
inline void SetCell(int grid, int x, int y, double v)
{
    Harness::Call("ds_grid_set", {kvl::Get(Board(), grid), Value(x), Value(y), Value(v)});
}
inline void ClearGrid(int grid, double v = 0) { Harness::Call("ds_grid_clear", {kvl::Get(Board(), grid), Value(v)}); }

// A grid as text, top row first: '.' empty, '#' wall, '1'..'4' a colour.
inline std::string Picture(int grid = var::grid)
{
    std::string out;
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const int c = int(Cell(grid, x, y));
            out += c == 0 ? '.' : c == kWall ? '#' : char('0' + c);
        }
        out += '\n';
    }
    return out;
}

// The bottom rows of the board from a small picture in the same codes, its last line row 0 (so
// "...1....\n...#...." puts a 1 at (3, 1) over a wall at (3, 0)); the rows above are emptied.
inline void DrawBottom(int grid, const std::string& picture)
{
    ClearGrid(grid);
    int rows = 0;
    for (char ch : picture) rows += ch == '\n';
    if (!picture.empty() && picture.back() != '\n') ++rows;
    int x = 0, y = rows - 1;
    for (char ch : picture) {
        if (ch == '\n') {
            --y, x = 0;
            continue;
        }
        SetCell(grid, x++, y, ch == '.' ? 0 : ch == '#' ? kWall : ch - '0');
    }
}
// The same picture's bottom rows read back.
inline std::string Bottom(int rows, int grid = var::grid)
{
    const std::string all = Picture(grid);
    return all.substr(all.size() - size_t(rows) * (kWidth + 1));
}

// The falling piece's four [x, y] cells: 0 bottom, 1 middle left, 2 middle right, 3 top.
using Cells = std::array<std::array<int, 2>, 4>;
inline Cells Diamond(int x, int y) { return {{{x, y}, {x, y + 1}, {x + 1, y + 1}, {x, y + 2}}}; }

inline Cells Tetrad()
{
    Cells cells{};
    const Value t = kvl::Get(Game(), var::tetrad);
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 2; ++a) cells[i][a] = kvl::Int(kvl::Slot(kvl::Slot(t, i), a));
    return cells;
}
inline void SetTetrad(const Cells& cells)
{
    Value piece = Harness::Call("array_create", {Value(4), Value(0)});
    for (int i = 0; i < 4; ++i) {
        Value cell = Harness::Call("array_create", {Value(2), Value(0)});
        kvl::SetSlot(cell, 0, Value(cells[i][0]), nullptr);
        kvl::SetSlot(cell, 1, Value(cells[i][1]), nullptr);
        kvl::SetSlot(piece, i, cell, nullptr);
    }
    kvl::Set(Game(), var::tetrad, piece);
}
// The piece on the board: its cells in tetrad, its colours in the grid.
inline void PlacePiece(const Cells& cells, const std::array<int, 4>& colours, int grid = var::grid)
{
    SetTetrad(cells);
    for (int i = 0; i < 4; ++i) SetCell(grid, cells[i][0], cells[i][1], colours[i]);
}
inline std::array<int, 4> Colours()
{
    std::array<int, 4> c{};
    const Cells t = Tetrad();
    for (int i = 0; i < 4; ++i) c[i] = int(Cell(var::grid, t[i][0], t[i][1]));
    return c;
}

}  // namespace board_fixture
