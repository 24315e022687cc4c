// notify(event, arguments...): runs every live listener of the event as its instance, with the
// event's arguments or, when it has none, the ones stored at subscription. Re-entrant: each call
// keeps its own position.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menus/menu_records.h"

KVL_SCRIPT(notify)
{
    KVL_FRAME();
    const kvl::Value& event = kvl::Arg(argc, args, 0);
    for (kvl::With w(self, other, obj::event_manager_obj); w.Next();) {
        const kvl::Value map = kvl::Get(kvl::Self(self), var::event_map);
        kvl::Value list;
        if (!menus::FindListeners(self, other, map, event, list)) continue;
        const int size = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
        for (int i = 0; i < size; ++i) {
            // A listener may have removed entries of this event, or its last one (and with it the
            // list): the walk ends at the list's current end and never reads a list that is gone.
            kvl::Value current;
            if (!menus::FindListeners(self, other, map, event, current) || !kvl::Equal(current, list)) break;
            if (i >= kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}))) break;
            const kvl::Value entry = kvl::Call(self, other, fn::ds_list_find_value, {list, kvl::Value(i)});
            if (KIND_RValue(&entry) != VALUE_ARRAY || kvl::Length(entry) < 2) continue;
            const kvl::Value instance = kvl::Slot(entry, 0);
            const kvl::Value script = kvl::Slot(entry, 1);
            if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {instance}))) continue;
            // A fresh array for every listener, so one that changes its arguments changes nobody else's.
            kvl::Value passed = kvl::Undefined();
            bool withArguments = false;
            if (argc > 1) {
                passed = kvl::Call(self, other, fn::array_create, {kvl::Value(argc - 1), kvl::Value(0)});
                for (int a = 1; a < argc; ++a) kvl::SetSlot(passed, a - 1, *args[a], self);
                withArguments = true;
            } else if (kvl::Length(entry) - 2 > 0) {
                const int n = kvl::Length(entry) - 2;
                passed = kvl::Call(self, other, fn::array_create, {kvl::Value(n), kvl::Value(0)});
                for (int a = 0; a < n; ++a) kvl::SetSlot(passed, a, kvl::Slot(entry, 2 + a), self);
                withArguments = true;
            }
            for (kvl::With listener(self, other, instance); listener.Next();) {
                if (withArguments) kvl::Script(self, other, scr::script_execute_alt, {script, passed});
                else kvl::Call(self, other, fn::script_execute, {script});
            }
        }
    }
    return result;
}

KVL_GLOBAL_SCRIPT(notify)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::notify, kvl::Method(&kvl_Script_notify, self));
    return result;
}
