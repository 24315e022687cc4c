// Until the menu sounds are built: play_menu_sfx(name) plays nothing.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(play_menu_sfx)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(menu_sound_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_menu_sfx, kvl::Method(&kvl_Script_play_menu_sfx, self));
    return result;
}
