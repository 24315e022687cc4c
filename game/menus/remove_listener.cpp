// remove_listener(event, instance, script): drops the first equal subscription; the last one
// of an event takes the event's list and key with it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menus/menu_records.h"

namespace {

// Ids compare as the bus compares them: numbers within the epsilon, no error for other kinds.
bool Same(const RValue& a, const RValue& b) { return VXCompareVal(&a, &b, g_KVLMathEpsilon, false) == 0; }

}  // namespace

KVL_SCRIPT(remove_listener)
{
    KVL_FRAME();
    const kvl::Value& event = kvl::Arg(argc, args, 0);
    const kvl::Value& instance = kvl::Arg(argc, args, 1);
    const kvl::Value& script = kvl::Arg(argc, args, 2);
    for (kvl::With w(self, other, obj::event_manager_obj); w.Next();) {
        const kvl::Value map = kvl::Get(kvl::Self(self), var::event_map);
        kvl::Value list;
        if (!menus::FindListeners(self, other, map, event, list)) continue;
        const int size = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
        for (int i = 0; i < size; ++i) {
            const kvl::Value entry = kvl::Call(self, other, fn::ds_list_find_value, {list, kvl::Value(i)});
            if (KIND_RValue(&entry) != VALUE_ARRAY || kvl::Length(entry) < 2) continue;
            if (!Same(kvl::Slot(entry, 0), instance) || !Same(kvl::Slot(entry, 1), script)) continue;
            if (size != 1) {
                kvl::Call(self, other, fn::ds_list_delete, {list, kvl::Value(i)});
            } else {
                kvl::Call(self, other, fn::ds_list_destroy, {list});
                kvl::Call(self, other, fn::ds_map_delete, {map, event});
            }
            break;
        }
    }
    return result;
}

KVL_GLOBAL_SCRIPT(remove_listener)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::remove_listener, kvl::Method(&kvl_Script_remove_listener, self));
    return result;
}
