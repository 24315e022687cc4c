// clear_particle_burst(x, y, colour) and combo_particle_burst(count), least forms: no particles
// until the game's look builds the bursts.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(clear_particle_burst)
{
    KVL_FRAME();
    return result;
}

KVL_SCRIPT(combo_particle_burst)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(particle_bursts_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::clear_particle_burst, kvl::Method(&kvl_Script_clear_particle_burst, self));
    kvl::Set(kvl::Global(), var::combo_particle_burst, kvl::Method(&kvl_Script_combo_particle_burst, self));
    return result;
}
