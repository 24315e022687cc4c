// increment_stat, update_stat and recalculate_clear_total: the current player's statistics in
// player_data of the game controller, changed in memory only (save_score writes them).
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& StatisticsUpdatesOut(RValue& result) { return static_cast<Value&>(result); }

Value PlayerData() { return kvl::Get(kvl::Object(obj::game_obj), var::player_data); }

// Tells a key the map lacks, which reads back as undefined, from a statistic stored as 0.
bool StatisticsUpdatesIsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }

}  // namespace

// Returns true only when the key already held a value: with no "drops" stored, adding 3 stores 3
// and returns false, and adding 2 after that stores 5 and returns true.
KVL_SCRIPT(increment_stat)
{
    KVL_FRAME();
    const Value& key = kvl::Arg(argc, args, 0);
    const Value& amount = kvl::Arg(argc, args, 1);
    const Value data = PlayerData();
    Value current = kvl::Call(self, other, fn::ds_map_find_value, {data, key});
    bool updated = false;
    if (StatisticsUpdatesIsUndefined(current)) {
        kvl::Call(self, other, fn::ds_map_set, {data, key, amount});
    } else {
        current += amount;
        kvl::Call(self, other, fn::ds_map_set, {data, key, current});
        updated = true;
    }
    StatisticsUpdatesOut(result) = kvl::Bool(updated);
    return result;
}

// The third argument picks the direction and defaults to higher wins; with false, 95 replaces a
// stored 120. A first value is stored whatever it is but returns false, just like a value that
// fails to beat the record, so false does not mean that nothing was written.
KVL_SCRIPT(update_stat)
{
    KVL_FRAME();
    const Value& key = kvl::Arg(argc, args, 0);
    const Value& value = kvl::Arg(argc, args, 1);
    const bool higherWins = argc > 2 ? kvl::Truthy(*args[2]) : true;
    const Value data = PlayerData();
    const Value current = kvl::Call(self, other, fn::ds_map_find_value, {data, key});
    bool updated = false;
    if (StatisticsUpdatesIsUndefined(current)) {
        kvl::Call(self, other, fn::ds_map_set, {data, key, value});
    } else if (higherWins ? kvl::Greater(value, current) : kvl::Less(value, current)) {
        // Greater and Less hold the maths epsilon: a record must be beaten by more than it.
        kvl::Call(self, other, fn::ds_map_set, {data, key, value});
        updated = true;
    }
    StatisticsUpdatesOut(result) = kvl::Bool(updated);
    return result;
}

KVL_SCRIPT(recalculate_clear_total)
{
    KVL_FRAME();
    const Value data = PlayerData();
    const Value names = kvl::Get(kvl::Object(obj::game_obj), var::game_mode_save_names);
    // The sum starts from zero and not from the old "cleared", so running this again gives the
    // same total. Modes without a stored count are skipped: 40 for one mode, 25 for another and
    // nothing for the rest give 65.
    Value total(0.0);
    for (int i = 0, n = kvl::Length(names); i < n; ++i) {
        Value key("cleared_");
        key += kvl::Slot(names, i);
        const Value v = kvl::Call(self, other, fn::ds_map_find_value, {data, key});
        if (!StatisticsUpdatesIsUndefined(v)) total += v;
    }
    kvl::Call(self, other, fn::ds_map_set, {data, Value("cleared"), total});
    return result;
}

KVL_GLOBAL_SCRIPT(statistics_updates)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::increment_stat, kvl::Method(&kvl_Script_increment_stat, self));
    kvl::Set(kvl::Global(), var::update_stat, kvl::Method(&kvl_Script_update_stat, self));
    kvl::Set(kvl::Global(), var::recalculate_clear_total, kvl::Method(&kvl_Script_recalculate_clear_total, self));
    return result;
}
