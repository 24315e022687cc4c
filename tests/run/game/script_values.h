#pragma once
// What test games written as script-object projects share: an owned value, properties of objects
// and of the global object, and calls of function values the way compiled code makes them.
#include <initializer_list>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/object_base.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"

namespace test_game {

// A value the code owns until the scope ends.
struct Val {
    RValue v = MakeUndefined();
    Val() = default;
    explicit Val(RValue from) : v(from) {}
    Val(const Val&) = delete;
    ~Val() { FREE_RValue(&v); }
};

inline RValue Property(const RValue& obj, const char* name)
{
    RValue out = MakeUndefined();
    F_JS_Object_Get(obj.pObj, &out, name);
    return out;
}

inline RValue Global(const char* name)
{
    RValue g;
    g.pObj = g_pGlobal;
    g.flags = 0;
    g.kind = VALUE_OBJECT;
    return Property(g, name);
}

// Calls a function value with this as self, the way compiled code calls a method.
inline RValue CallWith(const RValue& fn, const RValue& thisValue, std::initializer_list<Arg> list)
{
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    CInstance* self = KIND_RValue(&thisValue) == VALUE_OBJECT ? reinterpret_cast<CInstance*>(thisValue.pObj) : nullptr;
    RValue result = MakeUndefined();
    VXKVL_CallMethod(self, self, &result, (int)argv.size(), &fn, argv.data());
    return result;
}

inline RValue Invoke(const RValue& obj, const char* name, std::initializer_list<Arg> list)
{
    Val fn(Property(obj, name));
    return CallWith(fn.v, obj, list);
}

}  // namespace test_game
