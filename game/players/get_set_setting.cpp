// get_set_setting(slot[, value]): the accessor the menus' buttons read and change a settings slot
// through; with a value it stores it first. It never saves: the pages save when they are left.
#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(get_set_setting)
{
    KVL_FRAME();
    const int slot = kvl::Int(kvl::Arg(argc, args, 0));
    if (argc > 1) kvl::Set(GameObj(), var::user_settings, kvl::Arg(argc, args, 1), slot);
    Out(result) = kvl::Get(GameObj(), var::user_settings, slot);
    return result;
}

KVL_GLOBAL_SCRIPT(get_set_setting)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_set_setting, kvl::Method(&kvl_Script_get_set_setting, self));
    return result;
}
