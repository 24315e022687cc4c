// input_obj (object 4): the input controller. Its create event sets the verb state, the bindings
// (defaults, then the binding files) and the pad icon tables; its begin step adopts a pad that
// shows activity, polls the pad and the keyboard, merges both into the verbs' check, pressed,
// released and hold, goes back to the keyboard on any key, and flips full screen on Control with
// Return.
#include "game/controls/controls.h"

using namespace controls;

namespace {

// Icon tags per button constant, gp_face1 first.
constexpr const char* kXbox[16] = {"[bspr_a]",        "[bspr_b]",       "[bspr_x]",    "[bspr_y]",
                                   "[bspr_lb]",       "[bspr_rb]",      "[bspr_lt]",   "[bspr_rt]",
                                   "[bspr_xbselect]", "[bspr_xbstart]", "[bspr_l3]",   "[bspr_r3]",
                                   "[bspr_padu]",     "[bspr_padd]",    "[bspr_padl]", "[bspr_padr]"};
constexpr const char* kPlaystation[16] = {"[bspr_x]",    "[bspr_circle]", "[bspr_square]", "[bspr_triangle]",
                                          "[bspr_l1]",   "[bspr_r1]",     "[bspr_l2]",     "[bspr_r2]",
                                          "[bspr_ps]",   "[bspr_psopt]",  "[bspr_l3]",     "[bspr_r3]",
                                          "[bspr_padu]", "[bspr_padd]",   "[bspr_padl]",   "[bspr_padr]"};
constexpr const char* kNintendo[16] = {
    "[bspr_b]",  "[bspr_a]",     "[bspr_y]",  "[bspr_x]",  "[bspr_l1]",   "[bspr_r1]",   "[bspr_l2]",   "[bspr_r2]",
    "[bspr_ps]", "[bspr_psopt]", "[bspr_l3]", "[bspr_r3]", "[bspr_padu]", "[bspr_padd]", "[bspr_padl]", "[bspr_padr]"};

// The per-verb arrays, all false at the start.
constexpr int kVerbArrays[] = {var::key_check,     var::key_pressed, var::key_released, var::gp_check,
                               var::gp_check_prev, var::gp_pressed,  var::gp_released,  var::check,
                               var::pressed,       var::released,    var::hold};
// What the pad last gave: cleared when the pad is let go of, so none of its verbs stays held.
constexpr int kPadArrays[] = {var::gp_check, var::gp_pressed, var::gp_released, var::gp_check_prev};

template <size_t N>
Value Strings(CInstance* self, CInstance* other, const char* const (&texts)[N])
{
    Value a = NewArray(self, other);
    for (const char* t : texts) Push(self, other, a, Value(t));
    return a;
}

Value Falses(CInstance* self, CInstance* other)
{
    Value a = NewArray(self, other);
    for (int v = 0; v < kVerbs; ++v) Push(self, other, a, kvl::Bool(false));
    return a;
}

bool Call1(CInstance* self, CInstance* other, int fn, const Value& a)
{
    return kvl::Truthy(kvl::Call(self, other, fn, {a}));
}

// A pad given up (the keyboard took over, or it went away): its verbs and its motors stop.
void LetPadGo(CInstance* self, CInstance* other, const Value& pad)
{
    const kvl::Target me = kvl::Self(self);
    const Value no = kvl::Bool(false);
    for (int a : kPadArrays)
        for (int v = 0; v < kVerbs; ++v) kvl::Set(me, a, no, v);
    kvl::Call(self, other, fn::gamepad_set_vibration, {pad, Value(0), Value(0)});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(input_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(input_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::mode, Value(0LL));
    kvl::Set(me, var::gamepad_num, Value(-1));
    kvl::Set(me, var::gamepad_type, kvl::Get(me, var::mode));
    kvl::Set(me, var::rumble, kvl::Call(self, other, fn::ds_list_create));
    kvl::Set(me, var::verb_str, Strings(self, other, kVerbNames));
    for (int a : kVerbArrays) kvl::Set(me, a, Falses(self, other));
    kvl::Set(me, var::gp_button, NewArray(self, other));
    kvl::Set(me, var::key, NewArray(self, other));
    kvl::Script(self, other, scr::input_set_defaults);
    kvl::Script(self, other, scr::load_control_bindings);
    kvl::Set(me, var::xbox_icon, Strings(self, other, kXbox));
    kvl::Set(me, var::playstation_icon, Strings(self, other, kPlaystation));
    kvl::Set(me, var::nintendo_icon, Strings(self, other, kNintendo));
}

KVL_EVENT(input_obj, Step, 1)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const double dt = kvl::Real(kvl::Get(GameObj(), var::delta_t));

    // A pad that shows activity is adopted; its family comes from its description.
    const Value pad = kvl::Script(self, other, scr::gamepad_anykey);
    if (kvl::Real(pad) >= 0 && !kvl::Equal(pad, kvl::Get(me, var::gamepad_num))) {
        kvl::Set(me, var::gamepad_num, pad);
        const Value desc =
            kvl::Call(self, other, fn::string_lower, {kvl::Call(self, other, fn::gamepad_get_description, {pad})});
        const bool sony = kvl::Real(kvl::Call(self, other, fn::string_pos, {Value("sony"), desc})) != 0;
        kvl::Set(me, var::gamepad_type, Value(sony ? 2LL : 1LL));
        kvl::Set(me, var::mode, kvl::Get(me, var::gamepad_type));
    }

    // The rumble queue ages every step; only a connected pad is sent its motors.
    kvl::Script(self, other, scr::do_rumble);
    const Value num = kvl::Get(me, var::gamepad_num);
    if (kvl::Real(num) >= 0) {
        if (Call1(self, other, fn::gamepad_is_connected, num))
            kvl::Script(self, other, scr::update_input_gamepad_buttons);
        else LetPadGo(self, other, num);
    }
    kvl::Script(self, other, scr::update_input_keyboard);

    const Value keyCheck = kvl::Get(me, var::key_check), keyPressed = kvl::Get(me, var::key_pressed),
                keyReleased = kvl::Get(me, var::key_released), padCheck = kvl::Get(me, var::gp_check),
                padPressed = kvl::Get(me, var::gp_pressed), padReleased = kvl::Get(me, var::gp_released);
    for (int v = 0; v < kVerbs; ++v) {
        const bool c = kvl::Truthy(kvl::Slot(keyCheck, v)) || kvl::Truthy(kvl::Slot(padCheck, v));
        const bool p = kvl::Truthy(kvl::Slot(keyPressed, v)) || kvl::Truthy(kvl::Slot(padPressed, v));
        const bool r = kvl::Truthy(kvl::Slot(keyReleased, v)) || kvl::Truthy(kvl::Slot(padReleased, v));
        kvl::Set(me, var::check, Value(c ? 1.0 : 0.0), v);
        kvl::Set(me, var::pressed, Value(p ? 1.0 : 0.0), v);
        kvl::Set(me, var::released, Value(r ? 1.0 : 0.0), v);
        double hold = kvl::Real(kvl::Get(me, var::hold, v)) + (c ? dt : 0.0);
        if (p || r) hold = 0;
        kvl::Set(me, var::hold, Value(hold), v);
    }

    // Any key brings the keyboard back, and the pad's verbs and motors stop with it.
    if (kvl::Real(kvl::Get(me, var::mode)) != 0 && Call1(self, other, fn::keyboard_check_pressed, Value(1))) {
        LetPadGo(self, other, kvl::Get(me, var::gamepad_num));
        kvl::Set(me, var::mode, Value(0LL));
        kvl::Set(me, var::gamepad_num, Value(-1));
    }

    if (Call1(self, other, fn::keyboard_check, Value(17)) && Call1(self, other, fn::keyboard_check_pressed, Value(13)))
        kvl::Call(self, other, fn::window_set_fullscreen,
                  {kvl::Bool(!kvl::Truthy(kvl::Call(self, other, fn::window_get_fullscreen)))});
}
