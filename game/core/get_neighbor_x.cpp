// get_neighbor_x(x, y, dir): the column of the neighbour of cell (x, y) on side dir (-1 left,
// +1 right) in the row above or below; callers test it against the board's edges.
#include "game/core/board_geometry.h"
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(get_neighbor_x)
{
    KVL_FRAME();
    const int x = kvl::Int(kvl::Arg(argc, args, 0));
    const int y = kvl::Int(kvl::Arg(argc, args, 1));
    const double dir = kvl::Real(kvl::Arg(argc, args, 2));
    static_cast<kvl::Value&>(result) = kvl::Value(board::NeighborX(x, y, dir > 0 ? 1 : dir < 0 ? -1 : 0));
    return result;
}

KVL_GLOBAL_SCRIPT(get_neighbor_x)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_neighbor_x, kvl::Method(&kvl_Script_get_neighbor_x, self));
    return result;
}
