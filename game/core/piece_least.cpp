// movement_particle_burst(), a least form: a burst with no particles, until the game's look builds
// it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(movement_particle_burst)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(piece_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::movement_particle_burst, kvl::Method(&kvl_Script_movement_particle_burst, self));
    return result;
}
