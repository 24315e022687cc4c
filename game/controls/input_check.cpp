// input_check, input_pressed, input_released and input_hold: one verb's state as the input
// controller published it this step, read from its first instance; undefined without one.
#include "game/controls/controls.h"

using namespace controls;

namespace {

Value Read(CInstance* self, CInstance* other, int v, int argc, RValue** args)
{
    for (kvl::With w(self, other, obj::input_obj); w.Next();)
        return kvl::Get(kvl::Self(self), v, kvl::Int(kvl::Arg(argc, args, 0)));
    return kvl::Undefined();
}

}  // namespace

KVL_SCRIPT(input_check)
{
    KVL_FRAME();
    return Out(result) = Read(self, other, var::check, argc, args), result;
}

KVL_SCRIPT(input_pressed)
{
    KVL_FRAME();
    return Out(result) = Read(self, other, var::pressed, argc, args), result;
}

KVL_SCRIPT(input_released)
{
    KVL_FRAME();
    return Out(result) = Read(self, other, var::released, argc, args), result;
}

KVL_SCRIPT(input_hold)
{
    KVL_FRAME();
    return Out(result) = Read(self, other, var::hold, argc, args), result;
}

KVL_GLOBAL_SCRIPT(input_check)
{
    KVL_FRAME();
    KVL_BIND(input_check);
    KVL_BIND(input_pressed);
    KVL_BIND(input_released);
    KVL_BIND(input_hold);
    return result;
}
