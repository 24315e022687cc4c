// The compiled code of the maths test game: the dice object seeds the generator, draws, sorts
// the draws in an array, formats and measures, and prints what it gets, the way a falling-block
// game picks and places its next piece.
#include "runner/core/function_table.h"
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

extern SKVLFuncRef* g_Funcs[];

using test_game::Arg;
using test_game::Call;
using test_game::Num;

namespace {

// Returns a copy, since the characters VXStringText points at belong to the result, which is freed
// before the return. A result of another kind gives the marker text, so it shows up in the trace.
std::string Text(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    RValue r = Call(self, fn, list);
    const char* t = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r) : nullptr;
    std::string s = t ? t : "<not a string>";
    FREE_RValue(&r);
    return s;
}

void Trace(CInstance* self, const std::string& text)
{
    // The joined string is a temporary that lives until the end of this full expression, so its
    // c_str stays valid throughout the call.
    RValue r = Call(self, fn::show_debug_message, {Arg(("trace: " + text).c_str())});
    FREE_RValue(&r);
}

// Advances the generator by n draws, so two lists can only be compared when both start from the
// same seed and use the same n.
std::string Draws(CInstance* self, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", Num(self, fn::irandom, {1000}));
        s += buf;
    }
    return s;
}

std::string Elements(CInstance* self, const RValue& arr)
{
    std::string s;
    int n = (int)Num(self, fn::array_length, {Arg(arr)});
    for (int i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", Num(self, fn::array_get, {Arg(arr), i}));
        s += buf;
    }
    return s;
}

int g_steps = 0;

// Calls a method value the way compiled code does, with no self of its own.
RValue CallMethod(const RValue& method, std::initializer_list<Arg> list)
{
    // The elements of an initializer_list are const, while the call takes pointers to mutable
    // values, hence the copy. The vector must not grow once argv points into it.
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    RValue result = MakeUndefined();
    VXKVL_CallMethod(nullptr, nullptr, &result, (int)argv.size(), &method, argv.data());
    return result;
}

// Takes over the value it is given and frees it, so the caller must not free it again. A result
// that is not a real comes back as -12345, which matches neither an instance id nor the expected
// 3.
double RealOf(RValue r)
{
    double d = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}

// A method bound to the dice runs on the dice whoever calls it; a built-in index gives a
// function object that calls the built-in.
void TraceMethods(CInstance* self)
{
    RValue bonus = Call(self, fn::method, {Arg(self->i_id), kFunctionIdScriptBase + scr::scr_bonus});
    // CallMethod passes a null self, so scr_bonus would return -1 if the bound instance were not
    // put in its place; getting the dice's id back shows that the binding was used.
    bool runsOnDice = RealOf(CallMethod(bonus, {})) == self->i_id;
    bool selfIsDice = Num(self, fn::method_get_self, {Arg(bonus)}) == self->i_id;
    Trace(self, "method index " + std::to_string((int)Num(self, fn::method_get_index, {Arg(bonus)})) + " self " +
                    (selfIsDice ? "dice" : "other") + " runs on " + (runsOnDice ? "dice" : "other"));
    FREE_RValue(&bonus);

    // The built-in is bound to undefined instead of an instance and is named by its table entry's
    // index, without the script base added above.
    RValue abs = Call(self, fn::method, {Arg(RValue(MakeUndefined())), Arg(g_Funcs[fn::abs]->index)});
    Trace(self, "is_method " + std::to_string((int)Num(self, fn::is_method, {Arg(abs)})) + " abs(-3) " +
                    std::to_string((int)RealOf(CallMethod(abs, {-3}))));
    FREE_RValue(&abs);
}

}  // namespace

RValue& kvl_Script_scr_bonus(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    result = MakeReal(self ? self->i_id : -1);
    return result;
}

void kvl_Object_obj_dice_Create_0(CInstance* self, CInstance*)
{
    RValue r = Call(self, fn::random_set_seed, {42});
    FREE_RValue(&r);
    std::string first = Draws(self, 5);
    // Setting the same seed again rewinds the generator, so the next five draws must equal the
    // first five.
    r = Call(self, fn::random_set_seed, {42});
    FREE_RValue(&r);
    std::string again = Draws(self, 5);
    Trace(self, std::string("seeded draws repeat ") + (first == again ? "yes" : "no"));

    RValue arr = Call(self, fn::array_create, {0});
    // The array holds 5 3 9 1 7 after this push, and the ascending sort makes it 1 3 5 7 9.
    r = Call(self, fn::array_push, {Arg(arr), 5, 3, 9, 1, 7});
    FREE_RValue(&r);
    r = Call(self, fn::array_sort, {Arg(arr), true});
    FREE_RValue(&r);
    Trace(self, "ascending " + Elements(self, arr));
    r = Call(self, fn::array_sort, {Arg(arr), false});
    FREE_RValue(&r);
    // Removes two elements from index 1 on: 9 7 5 3 1 becomes 9 3 1.
    r = Call(self, fn::array_delete, {Arg(arr), 1, 2});
    FREE_RValue(&r);
    Trace(self, "descending, two deleted " + Elements(self, arr));
    FREE_RValue(&arr);

    Trace(self, "format [" + Text(self, fn::string_format, {3.14159, 4, 2}) + "]");
    Trace(self, "format width " + std::to_string(Text(self, fn::string_format, {1.0, 400, 1}).size()));
    char buf[96];
    // With y growing downwards, the point (0, -10) lies straight up, at 90 degrees, and a length
    // of 10 that way has a y of -10. From 350 to 10 the short way round is 20, not -340.
    std::snprintf(buf, sizeof buf, "direction %g lengthdir_y %g difference %g",
                  Num(self, fn::point_direction, {0, 0, 0, -10}), Num(self, fn::lengthdir_y, {10, 90}),
                  Num(self, fn::angle_difference, {10, 350}));
    Trace(self, buf);
    Trace(self, "typeof " + Text(self, fn::typeof, {2.5}) + " numeric " +
                    std::to_string((int)Num(self, fn::is_numeric, {true})));
    Trace(self, "touchscreen " + std::to_string((int)Num(self, fn::win8_device_touchscreen_available, {})));
    TraceMethods(self);
}

void kvl_Object_obj_dice_Step_0(CInstance* self, CInstance*)
{
    // The first step only counts; the pick and the end of the game come in the second.
    if (++g_steps < 2) return;
    // Only membership is traced, so the output does not depend on which of the three values the
    // generator picks.
    double pick = Num(self, fn::choose, {10, 20, 30});
    Trace(self, std::string("choose in range ") + (pick == 10 || pick == 20 || pick == 30 ? "yes" : "no"));
    RValue r = Call(self, fn::game_end, {});
    FREE_RValue(&r);
}
