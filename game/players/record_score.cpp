// record_score(): the score of the game that has just ended (game_stats[2]) entered into the
// current player's ten best of the mode being played, best first, and the save written whether
// or not it entered. Only a strictly greater score passes an entry, so an equal one goes after
// every entry it equals, and one equal to the tenth stays out.
#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr int kPlaces = 10;

}  // namespace

KVL_SCRIPT(record_score)
{
    KVL_FRAME();
    // The save name of the mode being played.
    const Value mode = kvl::Get(GameObj(), var::game_mode_save_names, kvl::Int(Game(var::game_mode)));
    const Value score = kvl::Get(GameObj(), var::game_stats, 2);
    kvl::Script(self, other, scr::initialize_highscore_map);
    const Value scores = kvl::Call(self, other, fn::ds_map_find_value, {Game(var::player_data), Value("high_scores")});
    if (!Is(self, other, fn::ds_map_exists, {scores, mode})) {
        const Value list = kvl::Call(self, other, fn::ds_list_create);
        for (int i = 0; i < kPlaces; ++i) kvl::Call(self, other, fn::ds_list_add, {list, Value(0)});
        kvl::Call(self, other, fn::ds_map_add_list, {scores, mode, list});
    }
    const Value list = kvl::Call(self, other, fn::ds_map_find_value, {scores, mode});
    kvl::Call(self, other, fn::ds_list_sort, {list, kvl::Bool(false)});
    for (int i = 0; i < kPlaces; ++i) {
        if (!kvl::Greater(score, kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)}))) continue;
        kvl::Call(self, other, fn::ds_list_insert, {list, Value(i), score});
        kvl::Call(self, other, fn::ds_list_delete, {list, Value(kPlaces)});
        break;
    }
    kvl::Script(self, other, scr::save_score);
    return result;
}

KVL_GLOBAL_SCRIPT(record_score)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::record_score, kvl::Method(&kvl_Script_record_score, self));
    return result;
}
