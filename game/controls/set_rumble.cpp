// set_rumble and do_rumble: rumble entries [left, right, seconds left, fade per second] queued by
// the game; each step the queue ages by the frame's time and, while a pad is in use and
// connected, that pad's motors follow the strongest entry of each (clamped as sent), every other
// connected pad held still. The player's setting off empties the queue and stops the pad.
#include "game/controls/controls.h"

using namespace controls;

namespace {

constexpr int kRumbleSetting = 13;

double Clamp01(double v) { return std::max(0.0, std::min(1.0, v)); }

}  // namespace

KVL_SCRIPT(set_rumble)
{
    KVL_FRAME();
    const Value& fade = kvl::Arg(argc, args, 3);
    for (kvl::With w(self, other, obj::input_obj); w.Next();) {
        Value entry = NewArray(self, other);
        for (int i = 0; i < 3; ++i) Push(self, other, entry, kvl::Arg(argc, args, i));
        Push(self, other, entry, IsUndefined(fade) ? Value(0) : fade);
        kvl::Call(self, other, fn::ds_list_add, {kvl::Get(kvl::Self(self), var::rumble), entry});
    }
    return result;
}

KVL_SCRIPT(do_rumble)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value list = kvl::Get(me, var::rumble);
    const Value pad = kvl::Get(me, var::gamepad_num);
    const bool send = kvl::Real(pad) >= 0 && kvl::Truthy(kvl::Call(self, other, fn::gamepad_is_connected, {pad}));
    int size = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    if (!kvl::Truthy(kvl::Get(GameObj(), var::user_settings, kRumbleSetting))) {
        if (size > 0) kvl::Call(self, other, fn::ds_list_clear, {list});
        if (send) kvl::Call(self, other, fn::gamepad_set_vibration, {pad, Value(0), Value(0)});
        return result;
    }
    const double dt = kvl::Real(kvl::Get(GameObj(), var::delta_t));
    double left = 0, right = 0;
    // From the end, so that a deletion skips nothing; an entry that runs out still counts once.
    for (int i = size - 1; i >= 0; --i) {
        const Value e = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
        const double l = kvl::Real(kvl::Slot(e, 0)), r = kvl::Real(kvl::Slot(e, 1));
        const double fade = kvl::Real(kvl::Slot(e, 3));
        left = std::max(left, l);
        right = std::max(right, r);
        const double t = kvl::Real(kvl::Slot(e, 2)) - dt;
        if (kvl::Greater(Value(t), Value(0))) {
            Value aged = NewArray(self, other);
            Push(self, other, aged, Value(l - fade * dt));
            Push(self, other, aged, Value(r - fade * dt));
            Push(self, other, aged, Value(t));
            Push(self, other, aged, Value(fade));
            kvl::Call(self, other, fn::ds_list_replace, {list, Value(i), aged});
        } else {
            kvl::Call(self, other, fn::ds_list_delete, {list, Value(i)});
        }
    }
    if (!send) return result;
    for (int s = 0; s < kPadSlots; ++s)
        if (!kvl::Equal(Value(s), pad) && kvl::Truthy(kvl::Call(self, other, fn::gamepad_is_connected, {Value(s)})))
            kvl::Call(self, other, fn::gamepad_set_vibration, {Value(s), Value(0), Value(0)});
    kvl::Call(self, other, fn::gamepad_set_vibration, {pad, Value(Clamp01(left)), Value(Clamp01(right))});
    return result;
}

KVL_GLOBAL_SCRIPT(set_rumble)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::set_rumble, kvl::Method(&kvl_Script_set_rumble, self));
    kvl::Set(kvl::Global(), var::do_rumble, kvl::Method(&kvl_Script_do_rumble, self));
    return result;
}
