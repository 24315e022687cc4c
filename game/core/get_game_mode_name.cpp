// get_game_mode_name(): the save name of the current game mode, which completes the statistics'
// and high scores' keys ("games_played_" + it).
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(get_game_mode_name)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    static_cast<kvl::Value&>(result) =
        kvl::Get(game, var::game_mode_save_names, kvl::Int(kvl::Get(game, var::game_mode)));
    return result;
}

KVL_GLOBAL_SCRIPT(get_game_mode_name)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_game_mode_name, kvl::Method(&kvl_Script_get_game_mode_name, self));
    return result;
}
