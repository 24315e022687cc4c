// A full save for the players' benches: the current player's data given six lists of ten high
// scores and seven statistics per mode, then saved.
#pragma once

#include <string>

#include "tests/game/game_harness.h"

namespace players_bench {

// `lower` takes that much off every score, so that several profiles rank apart.
inline void FillFullSave(int lower = 0)
{
    using kvl::Value;
    const auto call = [](const char* fn, std::initializer_list<Value> args) {
        return game_harness::Harness::Call(fn, args);
    };
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(self, self, scr::initialize_highscore_map);
    const Value data = kvl::Get(kvl::Object(obj::game_obj), var::player_data);
    const char* modes[] = {"marathon", "endless", "intense", "relaxed", "rush", "impossible"};
    const char* stats[] = {"games_played", "drops", "time_played", "cleared", "scored", "completed", "fastest"};
    for (const char* mode : modes) {
        const Value list = call("ds_list_create", {});
        for (int i = 0; i < 10; ++i) call("ds_list_add", {list, Value(100000 - i * 997 - lower)});
        call("ds_map_add_list", {call("ds_map_find_value", {data, Value("high_scores")}), Value(mode), list});
        for (const char* stat : stats) {
            const std::string key = std::string(stat) + "_" + mode;
            kvl::Script(self, self, scr::increment_stat, {Value(key.c_str()), Value(123456.0)});
        }
    }
    kvl::Script(self, self, scr::save_score);
}

}  // namespace players_bench
