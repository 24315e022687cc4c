// The compiled code of the array test game, a script-object project: its list object builds
// Array objects through the global Array constructor, sorts, maps, filters, reduces and joins
// them with the game's own scripts as callbacks, asks Math and Number for numbers and texts,
// and keeps one array in a global variable across steps and a collection, reading it back later.
#include "runner/core/function_table.h"
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/script_values.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::CallWith;
using test_game::Global;
using test_game::Invoke;
using test_game::Property;
using test_game::Trace;
using test_game::Val;

namespace {

std::string TextOf(RValue r)
{
    const char* t = KIND_RValue(&r) == VALUE_STRING ? VXStringText(&r) : nullptr;
    std::string s = t ? t : "<not text>";
    FREE_RValue(&r);
    return s;
}

std::string NumOf(RValue r)
{
    Val text;
    F_JS_ToString(&text.v, &r);
    FREE_RValue(&r);
    return VXStringText(&text.v);
}

std::string Join(const RValue& arr) { return TextOf(Invoke(arr, "join", {})); }

RValue NewArray(std::initializer_list<Arg> items)
{
    Val ctor(Global("Array"));
    return CallWith(ctor.v, RValue(MakeUndefined()), items);
}

RValue ScriptMethod(CInstance* self, int script)
{
    return test_game::Call(self, fn::method, {Arg(RValue(MakeUndefined())), script});
}

RValue* g_clearing = nullptr;

}  // namespace

RValue& kvl_Script_scr_compare(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    result = MakeReal(args[0]->val - args[1]->val);
    return result;
}

RValue& kvl_Script_scr_double(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    result = MakeReal(args[0]->val * 2);
    return result;
}

RValue& kvl_Script_scr_even(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    result = MakeBool(std::fmod(args[0]->val, 2) == 0);
    return result;
}

RValue& kvl_Script_scr_sum(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    result = MakeReal(args[0]->val + args[1]->val);
    return result;
}

// A comparator that empties the array it sorts and fills it anew, then compares as numbers.
RValue& kvl_Script_scr_clear(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    if (g_clearing != nullptr) {
        Val zero(MakeReal(0));
        JS_Object_Put(g_clearing->pObj, &zero.v, "length", true);
        for (int i = 0; i < 50; ++i) FREE_RValue(&result), result = Invoke(*g_clearing, "push", {1000 + i});
        g_clearing = nullptr;
    }
    const bool numbers = KIND_RValue(args[0]) == VALUE_REAL && KIND_RValue(args[1]) == VALUE_REAL;
    FREE_RValue(&result);
    result = MakeReal(numbers ? args[0]->val - args[1]->val : 0);
    return result;
}

void kvl_Object_obj_lists_Create_0(CInstance* self, CInstance*)
{
    Val words(NewArray({"pear", 10, 9, "apple", RValue(MakeUndefined()), 1}));
    Val sorted(Invoke(words.v, "sort", {}));
    Trace(self, "sorted %s", Join(sorted.v).c_str());

    Val compare(ScriptMethod(self, kFunctionIdScriptBase + scr::scr_compare)),
        twice(ScriptMethod(self, kFunctionIdScriptBase + scr::scr_double));
    Val even(ScriptMethod(self, kFunctionIdScriptBase + scr::scr_even)),
        sum(ScriptMethod(self, kFunctionIdScriptBase + scr::scr_sum));
    Val nums(NewArray({5, 3, 40, 1, 12}));
    Val byValue(Invoke(nums.v, "sort", {Arg(compare.v)}));
    Val doubled(Invoke(nums.v, "map", {Arg(twice.v)}));
    Val evens(Invoke(nums.v, "filter", {Arg(even.v)}));
    Trace(self, "numeric %s, mapped %s, even %s, sum %s", Join(nums.v).c_str(), Join(doubled.v).c_str(),
          Join(evens.v).c_str(), NumOf(Invoke(nums.v, "reduce", {Arg(sum.v)})).c_str());

    Val removed(Invoke(nums.v, "splice", {1, 2, "x"}));
    // One at a time: the order the arguments of a call are worked out in is not fixed.
    std::string left = Join(nums.v);
    std::string length = NumOf(Invoke(nums.v, "push", {7}));
    Trace(self, "spliced %s from %s, pushed to %s, index of x %s", Join(removed.v).c_str(), left.c_str(),
          length.c_str(), NumOf(Invoke(nums.v, "indexOf", {"x"})).c_str());

    try {
        Val none(Invoke(nums.v, "sort", {Arg(RValue(MakeUndefined()))}));
        Trace(self, "sort(undefined) ran");
    } catch (const VXKVLException& e) {
        Trace(self, "sort(undefined) threw %s", e.what());
    }

    Val shaken(NewArray({4, 3, 2, 1, "z"}));
    Val clear(ScriptMethod(self, kFunctionIdScriptBase + scr::scr_clear));
    g_clearing = &shaken.v;
    Val back(Invoke(shaken.v, "sort", {Arg(clear.v)}));
    Trace(self, "sort under a clearing comparator keeps %s elements", NumOf(Property(shaken.v, "length")).c_str());

    Val math(Global("Math"));
    Trace(self, "pow %s %s, round %s %s, max %s, min %s", NumOf(Invoke(math.v, "pow", {2, 10})).c_str(),
          NumOf(Invoke(math.v, "pow", {-8, 1.0 / 3})).c_str(), NumOf(Invoke(math.v, "round", {-2.5})).c_str(),
          NumOf(Invoke(math.v, "round", {2.5})).c_str(), NumOf(Invoke(math.v, "max", {})).c_str(),
          NumOf(Invoke(math.v, "min", {4, -1})).c_str());

    // A number's methods run on its Number object, as a method call on a number makes it.
    auto numberText = [](double d, const char* fn, std::initializer_list<Arg> args) {
        RValue num = MakeReal(d);
        Val wrapped;
        F_JS_ToObject(&wrapped.v, &num);
        return TextOf(Invoke(wrapped.v, fn, args));
    };
    std::string third = numberText(0.5, "toString", {3});
    Trace(self, "255 in 16 %s, 0.5 in 3 %s... (%zu chars), toFixed %s, toPrecision %s, toExponential %s",
          numberText(255, "toString", {16}).c_str(), third.substr(0, 8).c_str(), third.size(),
          numberText(3.14159, "toFixed", {2}).c_str(), numberText(123, "toPrecision", {5}).c_str(),
          numberText(123.456, "toExponential", {}).c_str());

    // Kept in a global variable: the collector must find its elements through the store.
    Val kept(NewArray({"first", RValue(MakeUndefined()), 3}));
    Val inner(NewArray({"inner", 2}));
    Val pushed(Invoke(kept.v, "push", {Arg(inner.v)}));
    JS_Object_Put(g_pGlobal, &kept.v, "kept", false);
}

void kvl_Object_obj_lists_Step_0(CInstance* self, CInstance*)
{
    static int steps = 0;
    if (++steps < 4) return;
    RValue r = test_game::Call(self, fn::gc_collect, {});
    FREE_RValue(&r);
    Val kept(Global("kept"));
    Val last(Invoke(kept.v, "pop", {}));
    Trace(self, "kept after %d steps: %s and %s", steps, Join(kept.v).c_str(), Join(last.v).c_str());
    test_game::GameEnd(self);
}
