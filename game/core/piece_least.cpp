// pause_gameplay() and movement_particle_burst(), least forms: a pause that never pauses and a
// burst with no particles, until the game's flow and its look build them.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(pause_gameplay)
{
    KVL_FRAME();
    return result;
}

KVL_SCRIPT(movement_particle_burst)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(piece_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::pause_gameplay, kvl::Method(&kvl_Script_pause_gameplay, self));
    kvl::Set(kvl::Global(), var::movement_particle_burst, kvl::Method(&kvl_Script_movement_particle_burst, self));
    return result;
}
