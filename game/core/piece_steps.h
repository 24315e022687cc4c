#pragma once
// What the states of a falling piece share: its four [x, y] cells, the board's grids by cell,
// and the pause test that closes every play step.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace piece {

constexpr int kCells = 4;

inline int CellX(const kvl::Value& tetrad, int i) { return kvl::Int(kvl::Slot(kvl::Slot(tetrad, i), 0)); }
inline int CellY(const kvl::Value& tetrad, int i) { return kvl::Int(kvl::Slot(kvl::Slot(tetrad, i), 1)); }

inline void SetCell(kvl::Value& tetrad, int i, int x, int y, CInstance* self)
{
    kvl::Value cell = kvl::Slot(tetrad, i);
    kvl::SetSlot(cell, 0, kvl::Value(x), self);
    kvl::SetSlot(cell, 1, kvl::Value(y), self);
    kvl::SetSlot(tetrad, i, cell, self);
}

inline kvl::Value GridAt(int grid, int x, int y)
{
    kvl::Value v;
    VXKVL_ds_grid_get(v, grid, x, y);
    return v;
}
inline void SetGridAt(int grid, int x, int y, const kvl::Value& v) { VXKVL_ds_grid_set(grid, x, y, v); }

inline int BoardGrid(int v) { return kvl::Int(kvl::Get(kvl::Object(obj::board_obj), v)); }

inline void CopyGrid(CInstance* self, CInstance* other, int to, int from)
{
    kvl::Call(self, other, fn::ds_grid_copy, {kvl::Value(to), kvl::Value(from)});
}

// The end-of-game banner, one at most.
inline void ShowBanner(CInstance* self, CInstance* other)
{
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {kvl::Value(int(obj::gameover_obj))})))
        kvl::Call(self, other, fn::instance_create_layer,
                  {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::gameover_obj))});
}

// The pause runs only while play goes on: a step that has just ended the game leaves the end's
// music and state alone, so a finished game is never paused over.
inline void PauseTest(CInstance* self, CInstance* other)
{
    const int state = kvl::Int(kvl::Get(kvl::Self(self), var::state));
    if (state < 6 || state > 10) return;
    const bool pause = kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, 9));
    if (pause || !kvl::Truthy(kvl::Call(self, other, fn::window_has_focus)))
        kvl::Script(self, other, scr::pause_gameplay);
}

}  // namespace piece
