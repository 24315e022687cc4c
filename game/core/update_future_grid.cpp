// update_future_grid(), run as the game controller: the landing preview. The piece's bottom cell
// drops two rows at a time while the cell below it is on the board and empty in grid_copy, at
// most board_height times; the other three cells go with it (a settled board never stops them
// first), and future_grid holds the piece's colours there and 0 elsewhere.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(update_future_grid)
{
    KVL_FRAME();
    const kvl::Target board = kvl::Object(obj::board_obj);
    const kvl::Value tetrad = kvl::Get(kvl::Self(self), var::tetrad);
    kvl::Value w = kvl::Script(self, other, scr::copy_2d_array, {tetrad});
    const int copy = kvl::Int(kvl::Get(board, var::grid_copy));
    const int future = kvl::Int(kvl::Get(board, var::future_grid));
    const int width = kvl::Int(kvl::Get(board, var::board_width));
    const int height = kvl::Int(kvl::Get(board, var::board_height));
    kvl::Call(self, other, fn::ds_grid_clear, {kvl::Value(future), kvl::Value(0)});
    for (int step = 0; step < height; ++step) {
        const kvl::Value bottom = kvl::Slot(w, 0);
        const int cx = kvl::Int(kvl::Slot(bottom, 0));
        const int cy = kvl::Int(kvl::Slot(bottom, 1)) - 2;
        if (cx < 0 || cx >= width || cy < 0) break;
        kvl::Value below;
        VXKVL_ds_grid_get(below, copy, cx, cy);
        if (!kvl::Equal(below, kvl::Value(0))) break;
        for (int i = 0; i < 4; ++i) {
            kvl::Value cell = kvl::Slot(w, i);
            kvl::Value y = kvl::Slot(cell, 1);
            y -= kvl::Value(2);
            kvl::SetSlot(cell, 1, y, self);
            kvl::SetSlot(w, i, cell, self);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const kvl::Value to = kvl::Slot(w, i), from = kvl::Slot(tetrad, i);
        kvl::Value colour;
        VXKVL_ds_grid_get(colour, copy, kvl::Int(kvl::Slot(from, 0)), kvl::Int(kvl::Slot(from, 1)));
        VXKVL_ds_grid_set(future, kvl::Int(kvl::Slot(to, 0)), kvl::Int(kvl::Slot(to, 1)), colour);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(update_future_grid)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::update_future_grid, kvl::Method(&kvl_Script_update_future_grid, self));
    return result;
}
