// pause_gameplay(), least form: a pause that never pauses, until the game's flow builds it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(pause_gameplay)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(piece_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::pause_gameplay, kvl::Method(&kvl_Script_pause_gameplay, self));
    return result;
}
