// add_listener(event, instance, script, stored...): subscribes the pair at the end of the
// event's list, an equal subscription dropped first.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menus/menu_records.h"

KVL_SCRIPT(add_listener)
{
    KVL_FRAME();
    const kvl::Value& event = kvl::Arg(argc, args, 0);
    for (kvl::With w(self, other, obj::event_manager_obj); w.Next();) {
        kvl::Script(self, other, scr::remove_listener, {event, kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 2)});
        const kvl::Value map = kvl::Get(kvl::Self(self), var::event_map);
        kvl::Value list = kvl::Undefined();
        if (!menus::FindListeners(self, other, map, event, list)) {
            list = kvl::Call(self, other, fn::ds_list_create);
            kvl::Call(self, other, fn::ds_map_add_list, {map, event, list});
        }
        // The entry: instance, script, then the stored arguments.
        kvl::Value entry =
            kvl::Call(self, other, fn::array_create, {kvl::Value(argc > 1 ? argc - 1 : 0), kvl::Value(0)});
        for (int i = 1; i < argc; ++i) kvl::SetSlot(entry, i - 1, *args[i], self);
        kvl::Call(self, other, fn::ds_list_add, {list, entry});
    }
    return result;
}

KVL_GLOBAL_SCRIPT(add_listener)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::add_listener, kvl::Method(&kvl_Script_add_listener, self));
    return result;
}
