// get_highscore([mode[, data]]): the best score of a mode (by default the one being played) in a
// save map (by default the current player's), -1 when the map holds no list for it. The current
// player's map is made ready whatever map is asked about.
#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(get_highscore)
{
    KVL_FRAME();
    const Value mode =
        argc > 0 && !IsUndefined(kvl::Arg(argc, args, 0)) ? kvl::Arg(argc, args, 0) : Game(var::game_mode);
    kvl::Script(self, other, scr::initialize_highscore_map);
    const Value data = argc > 1 ? kvl::Arg(argc, args, 1) : Game(var::player_data);
    const Value name = kvl::Get(GameObj(), var::game_mode_save_names, kvl::Int(mode));
    Out(result) = Value(-1);
    const Value scores = kvl::Call(self, other, fn::ds_map_find_value, {data, Value("high_scores")});
    if (IsUndefined(scores)) return result;
    const Value list = kvl::Call(self, other, fn::ds_map_find_value, {scores, name});
    if (IsUndefined(list)) return result;
    Out(result) = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(0)});
    return result;
}

KVL_GLOBAL_SCRIPT(get_highscore)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_highscore, kvl::Method(&kvl_Script_get_highscore, self));
    return result;
}
