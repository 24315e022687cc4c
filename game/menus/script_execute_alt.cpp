// script_execute_alt(script, args): runs a script or built-in with the elements of an array as
// its arguments, up to 16 of them; more (or no array) runs nothing.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {
constexpr int kMostArguments = 16;
}

KVL_SCRIPT(script_execute_alt)
{
    KVL_FRAME();
    kvl::Value& out = static_cast<kvl::Value&>(result);
    out = kvl::Undefined();
    const kvl::Value& list = kvl::Arg(argc, args, 1);
    if (KIND_RValue(&list) != VALUE_ARRAY) return result;
    const int n = kvl::Length(list);
    if (n > kMostArguments) return result;
    kvl::Value values[kMostArguments + 1];
    RValue* call[kMostArguments + 1];
    values[0] = kvl::Arg(argc, args, 0);
    for (int i = 0; i < n; ++i) values[i + 1] = kvl::Slot(list, i);
    for (int i = 0; i <= n; ++i) call[i] = &values[i];
    out = kvl::Call(self, other, fn::script_execute, n + 1, call);
    return result;
}

KVL_GLOBAL_SCRIPT(script_execute_alt)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::script_execute_alt, kvl::Method(&kvl_Script_script_execute_alt, self));
    return result;
}
