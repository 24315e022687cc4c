// destroy_board(): removes the clear-burst particles' holder, the background particles' holder
// and the board, in that order, each only when an instance of it exists.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(destroy_board)
{
    KVL_FRAME();
    for (int object : {obj::block_clear_particle_obj, obj::background_particle_obj, obj::board_obj}) {
        if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {kvl::Value(object)}))) continue;
        for (kvl::With w(self, other, object); w.Next();) kvl::Call(self, other, fn::instance_destroy);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(destroy_board)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::destroy_board, kvl::Method(&kvl_Script_destroy_board, self));
    return result;
}
