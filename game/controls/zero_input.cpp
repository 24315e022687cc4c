// zero_input: no verb held, pressed or released for the rest of the step, on a change of state or
// screen. The keyboard's arrays and the pad's previous poll stay, so a pad button still held
// after it counts as held again next step but not as a new press.
#include "game/controls/controls.h"

using namespace controls;

namespace {
constexpr int kCleared[] = {var::check,      var::pressed,     var::released, var::gp_check,
                            var::gp_pressed, var::gp_released, var::hold};
}

KVL_SCRIPT(zero_input)
{
    KVL_FRAME();
    const Value no = kvl::Bool(false);
    for (kvl::With w(self, other, obj::input_obj); w.Next();)
        for (int v = 0; v < kVerbs; ++v)
            for (int a : kCleared) kvl::Set(kvl::Self(self), a, no, v);
    return result;
}

KVL_GLOBAL_SCRIPT(zero_input)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::zero_input, kvl::Method(&kvl_Script_zero_input, self));
    return result;
}
