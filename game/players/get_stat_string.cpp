// get_stat_string(key[, as_time]): one statistic of the current player as display text, a number
// with its digit groups or, with the flag, a play time; "0", or "" for a time, when the player
// has none.
#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(get_stat_string)
{
    KVL_FRAME();
    const Value data = Game(var::player_data);
    const Value& key = kvl::Arg(argc, args, 0);
    const bool asTime = argc > 1 && kvl::Truthy(kvl::Arg(argc, args, 1));
    const bool has = Is(self, other, fn::ds_map_exists, {data, key});
    if (!has) {
        Out(result) = Value(asTime ? "" : "0");
        return result;
    }
    const Value value = kvl::Call(self, other, fn::ds_map_find_value, {data, key});
    Out(result) = kvl::Script(self, other, asTime ? scr::format_time_string : scr::format_number_string, {value});
    return result;
}

KVL_GLOBAL_SCRIPT(get_stat_string)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_stat_string, kvl::Method(&kvl_Script_get_stat_string, self));
    return result;
}
