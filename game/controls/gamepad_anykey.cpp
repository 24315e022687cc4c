// gamepad_anykey(return_button): the lowest connected pad with activity this step (its left stick
// past the threshold, or a button gone down), or -1; with return_button set, what that activity
// was as a button constant: the stick as a pad direction, horizontal before vertical, then the
// lowest button pressed.
#include <cmath>

#include "game/controls/controls.h"

using namespace controls;

KVL_SCRIPT(gamepad_anykey)
{
    KVL_FRAME();
    const bool returnButton = GamepadFlag(argc, args, 0);
    for (int i = 0; i < kPadSlots; ++i) {
        const Value pad(i);
        if (!kvl::Truthy(kvl::Call(self, other, fn::gamepad_is_connected, {pad}))) continue;
        const double h = kvl::Real(kvl::Call(self, other, fn::gamepad_axis_value, {pad, Value(gp_axislh)}));
        const double v = kvl::Real(kvl::Call(self, other, fn::gamepad_axis_value, {pad, Value(gp_axislv)}));
        if (kvl::Greater(Value(std::fabs(h) - 0.5), Value(0)))
            return Out(result) = Value(returnButton ? (h < 0 ? gp_padl : gp_padr) : i), result;
        if (kvl::Greater(Value(std::fabs(v) - 0.5), Value(0)))
            return Out(result) = Value(returnButton ? (v > 0 ? gp_padd : gp_padu) : i), result;
        for (int b = gp_face1; b < kButtonsEnd; ++b)
            if (kvl::Truthy(kvl::Call(self, other, fn::gamepad_button_check_pressed, {pad, Value(b)})))
                return Out(result) = Value(returnButton ? b : i), result;
    }
    Out(result) = Value(-1);
    return result;
}

KVL_GLOBAL_SCRIPT(gamepad_anykey)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::gamepad_anykey, kvl::Method(&kvl_Script_gamepad_anykey, self));
    return result;
}
