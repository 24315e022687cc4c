// The notification script file: create_notification raises a toast on the event bus, and the two
// listeners the game controller registers keep the queue and start each toast in turn.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// The game controller's entry of the notification font.
constexpr int kNotifyFont = 2;
// A toast's phase that starts its slide-in.
constexpr int kStart = 1;

Value Queue() { return kvl::Get(kvl::Object(obj::game_obj), var::notification_list); }

}  // namespace

KVL_SCRIPT(create_notification)
{
    KVL_FRAME();
    const Value id = kvl::Call(self, other, fn::instance_create_layer,
                               {kvl::Get(kvl::Object(obj::game_obj), var::width), Value(0), Value("Notifications"),
                                Value(int(obj::notification_obj))});
    for (kvl::With w(self, other, id); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        kvl::Set(me, var::txt, kvl::Arg(argc, args, 0));
        kvl::Call(self, other, fn::draw_set_font, {kvl::Get(kvl::Object(obj::game_obj), var::font, kNotifyFont)});
        Value width = kvl::Call(self, other, fn::string_width, {kvl::Get(me, var::txt)});
        width += kvl::Get(me, var::x_padding);
        width += kvl::Get(me, var::x_padding);
        kvl::Set(me, var::width, width);
        kvl::Script(self, other, scr::notify, {Value("notification_new"), kvl::Get(me, var::id)});
    }
    return result;
}

KVL_SCRIPT(handle_new_notification)
{
    KVL_FRAME();
    const Value& toast = kvl::Arg(argc, args, 0);
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {toast}))) return result;
    const Value queue = Queue();
    kvl::Call(self, other, fn::ds_list_add, {queue, toast});
    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {queue})) <= 1)
        kvl::Set(kvl::Of(toast), var::state, Value(kStart));
    return result;
}

KVL_SCRIPT(handle_complete_notification)
{
    KVL_FRAME();
    const Value queue = Queue();
    kvl::Call(self, other, fn::ds_list_delete, {queue, Value(0)});
    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {queue})) <= 0) return result;
    const Value next = kvl::Call(self, other, fn::ds_list_find_value, {queue, Value(0)});
    // A toast destroyed while it waited is skipped by publishing again, which lands here once
    // more and drops it.
    if (kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {next})))
        kvl::Set(kvl::Of(next), var::state, Value(kStart));
    else kvl::Script(self, other, scr::notify, {Value("notification_complete")});
    return result;
}

KVL_GLOBAL_SCRIPT(notification_scripts)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::create_notification, kvl::Method(&kvl_Script_create_notification, self));
    kvl::Set(kvl::Global(), var::handle_new_notification, kvl::Method(&kvl_Script_handle_new_notification, self));
    kvl::Set(kvl::Global(), var::handle_complete_notification,
             kvl::Method(&kvl_Script_handle_complete_notification, self));
    return result;
}
