// format_board(), run as the board: writes the walls of the six-sided field into its grid (the
// last column of every even row, and every cell outside the two tapers), never clearing a cell,
// so blocks inside the field stay. right_wall is left at the last row's taper edge.
#include "game/core/board_geometry.h"
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(format_board)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int grid = kvl::Int(kvl::Get(me, var::grid));
    const int width = kvl::Int(kvl::Get(me, var::board_width));
    const int height = kvl::Int(kvl::Get(me, var::board_height));
    const kvl::Value wall(board::kWall);
    for (int y = 0; y < height; ++y) {
        if (y % 2 == 0) VXKVL_ds_grid_set(grid, width - 1, y, wall);
        kvl::Set(me, var::right_wall, kvl::Value(board::UpperRight(y, height)));
        for (int x = 0; x < width; ++x)
            if (!board::InsideLowerTaper(x, y) || !board::InsideUpperTaper(x, y, height))
                VXKVL_ds_grid_set(grid, x, y, wall);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(format_board)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::format_board, kvl::Method(&kvl_Script_format_board, self));
    return result;
}
