// apply_remapping and reset_remapping, the remap pages' two script buttons: Apply copies the page's
// codes into the device's bindings (refused while conflicts stand), Reset puts that device's
// defaults back and rebuilds its page; both tell the player and rewrite that device's file.
#include "game/controls/controls.h"
#include "game/menu_kind_ids.h"

using namespace controls;

namespace {

void Done(CInstance* self, CInstance* other, bool gamepad)
{
    const Value text = kvl::Call(self, other, fn::variable_struct_get,
                                 {kvl::Get(GameObj(), var::localized), Value("notification_controls_updated")});
    kvl::Script(self, other, scr::create_notification, {text});
    kvl::Script(self, other, scr::save_control_bindings, {kvl::Bool(gamepad)});
}

}  // namespace

KVL_SCRIPT(apply_remapping)
{
    KVL_FRAME();
    const bool gamepad = GamepadFlag(argc, args, 0);
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {kvl::Get(menu, var::remap_conflicts)})) > 0) return result;
    const Value buttons = kvl::Slot(kvl::Get(menu, var::pages, kvl::Int(kvl::Get(menu, var::page))), 2);
    const int write = gamepad ? scr::input_set_gamepad_button : scr::input_set_key;
    for (int i = 0, n = kvl::Length(buttons); i < n; ++i) {
        const Value b = kvl::Slot(buttons, i);
        if (kvl::Real(kvl::Slot(b, 1)) != double(menu_kind::remap)) continue;
        const Value verb = kvl::Slot(b, 2);
        kvl::Script(self, other, scr::input_clear_verb, {verb, kvl::Bool(gamepad)});
        const Value entries = kvl::Slot(b, 3);
        // The codes come first; the add and delete marks end them.
        for (int j = 0, m = kvl::Length(entries); j < m; ++j) {
            const Value code = kvl::Slot(entries, j);
            if (kvl::Text(code)) break;
            kvl::Script(self, other, write, {code, verb, Value(j)});
        }
    }
    Done(self, other, gamepad);
    kvl::Script(self, other, scr::zero_input);
    return result;
}

KVL_SCRIPT(reset_remapping)
{
    KVL_FRAME();
    const bool gamepad = GamepadFlag(argc, args, 0);
    EnsureInput(self, other);
    kvl::Set(Input(), Table(gamepad), NewArray(self, other));
    kvl::Script(self, other, gamepad ? scr::input_set_gamepad_defaults : scr::input_set_key_defaults);
    kvl::Script(self, other, gamepad ? scr::create_remap_gp_menu : scr::create_remap_kb_menu);
    Done(self, other, gamepad);
    return result;
}

KVL_GLOBAL_SCRIPT(apply_remapping)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::apply_remapping, kvl::Method(&kvl_Script_apply_remapping, self));
    kvl::Set(kvl::Global(), var::reset_remapping, kvl::Method(&kvl_Script_reset_remapping, self));
    return result;
}
