// update_input_keyboard and update_input_gamepad_buttons: every key, and every button of the
// adopted pad, bound to each verb polled into the controller's per-device arrays. The keyboard's
// edges are the runner's own, key by key; the pad's are made here, verb by verb, against the
// previous poll, so that the left stick crossing its threshold counts as a press of the pad
// direction it stands for.
#include "game/controls/controls.h"

using namespace controls;

namespace {

constexpr double kStickThreshold = 0.5;

// The bindings of one device, made an empty array when something left them unusable.
Value Bindings(CInstance* self, CInstance* other, int table)
{
    const kvl::Target me = kvl::Self(self);
    Value t = kvl::Get(me, table);
    if (!IsArray(t)) {
        t = NewArray(self, other);
        kvl::Set(me, table, t);
    }
    return t;
}

bool Ask(CInstance* self, CInstance* other, int fn, const Value& a, const Value& b)
{
    return kvl::Truthy(kvl::Call(self, other, fn, {a, b}));
}

bool Ask(CInstance* self, CInstance* other, int fn, const Value& a)
{
    return kvl::Truthy(kvl::Call(self, other, fn, {a}));
}

// The left stick past the threshold toward a pad direction; strict, with the maths epsilon.
bool StickToward(CInstance* self, CInstance* other, const Value& pad, int button)
{
    const bool horizontal = button == gp_padl || button == gp_padr;
    const Value axis = kvl::Call(self, other, fn::gamepad_axis_value, {pad, Value(horizontal ? gp_axislh : gp_axislv)});
    const bool negative = button == gp_padl || button == gp_padu;
    return negative ? kvl::Less(axis, Value(-kStickThreshold)) : kvl::Greater(axis, Value(kStickThreshold));
}

}  // namespace

KVL_SCRIPT(update_input_keyboard)
{
    KVL_FRAME();
    for (kvl::With w(self, other, obj::input_obj); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        const Value keys = Bindings(self, other, var::key);
        const int n = std::min(kVerbs, kvl::Length(keys));
        for (int i = 0; i < n; ++i) {
            bool c = false, p = false, r = false;
            const Value slots = kvl::Slot(keys, i);
            if (IsArray(slots))
                for (int j = 0, m = kvl::Length(slots); j < m; ++j) {
                    const Value k = kvl::Slot(slots, j);
                    if (IsUndefined(k)) continue;
                    c = Ask(self, other, fn::keyboard_check, k) || c;
                    p = Ask(self, other, fn::keyboard_check_pressed, k) || p;
                    r = Ask(self, other, fn::keyboard_check_released, k) || r;
                }
            kvl::Set(me, var::key_check, kvl::Bool(c), i);
            kvl::Set(me, var::key_pressed, kvl::Bool(p), i);
            kvl::Set(me, var::key_released, kvl::Bool(r), i);
        }
    }
    return result;
}

KVL_SCRIPT(update_input_gamepad_buttons)
{
    KVL_FRAME();
    for (kvl::With w(self, other, obj::input_obj); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        const Value pad = kvl::Get(me, var::gamepad_num);
        const Value buttons = Bindings(self, other, var::gp_button);
        const int n = std::min(kVerbs, kvl::Length(buttons));
        for (int i = 0; i < n; ++i) {
            bool c = false;
            const Value slots = kvl::Slot(buttons, i);
            if (IsArray(slots))
                for (int j = 0, m = kvl::Length(slots); j < m; ++j) {
                    const Value b = kvl::Slot(slots, j);
                    if (IsUndefined(b)) continue;
                    const double code = IsNumber(b) ? kvl::Real(b) : 0;
                    if (code >= gp_padu && code <= gp_padr) c = StickToward(self, other, pad, int(code)) || c;
                    c = Ask(self, other, fn::gamepad_button_check, pad, b) || c;
                }
            const bool before = kvl::Truthy(kvl::Get(me, var::gp_check_prev, i));
            kvl::Set(me, var::gp_check, kvl::Bool(c), i);
            kvl::Set(me, var::gp_pressed, kvl::Bool(c && !before), i);
            kvl::Set(me, var::gp_released, kvl::Bool(!c && before), i);
            kvl::Set(me, var::gp_check_prev, kvl::Bool(c), i);
        }
    }
    return result;
}

KVL_GLOBAL_SCRIPT(update_input)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::update_input_keyboard, kvl::Method(&kvl_Script_update_input_keyboard, self));
    kvl::Set(kvl::Global(), var::update_input_gamepad_buttons,
             kvl::Method(&kvl_Script_update_input_gamepad_buttons, self));
    return result;
}
