// Variables by name on a struct and on the running instance, an asynchronous event raised by a
// script with a map that the event system then owns, the call stack of compiled code, and calls
// into a native library the game ships.
#include <string>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/stack_trace.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Num;
using test_game::Trace;

namespace {

int g_steps = 0;
// Kept across steps so that the event and the later step can ask about the map by its number, even
// once it is gone.
double g_map = -1;

// For calls made only for their effect: the result must still be released.
void Ignore(RValue r) { FREE_RValue(&r); }

// Gives 1 or 0 for a bool or a number, and -1 for another kind, so an undefined result is not
// mistaken for false.
double Truth(CInstance* self, int fn, std::initializer_list<Arg> args)
{
    RValue r = Call(self, fn, args);
    uint32_t kind = r.kind & MASK_KIND_RVALUE;
    double d = kind == VALUE_BOOL || kind == VALUE_REAL ? (r.val != 0 ? 1 : 0) : -1;
    FREE_RValue(&r);
    return d;
}

// Returns a copy, so the caller may free the array afterwards. An empty array gives "(none)", a
// first entry that is not text "(not a name)".
std::string First(RValue& array)
{
    if ((array.kind & MASK_KIND_RVALUE) != VALUE_ARRAY || Array_GetLength(array.pRefArray) == 0) return "(none)";
    RValue* e = Array_GetEntry(array.pRefArray, 0);
    return (e->kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(e) : "(not a name)";
}

void FirstStep(CInstance* self)
{
    // Stands for the frame that compiled code puts on the call stack. It must live until
    // debug_get_callstack is called below, so it is a local of the whole function.
    SVXStackTrace frame("obj_probe_Step_0", 7);
    RValue s = Call(self, fn::debug_event, {"nothing"});  // an empty struct
    Ignore(Call(self, fn::variable_struct_set, {Arg(s), "lives", 3}));
    Trace(self, "struct: lives %g, exists %g, count %g", Num(self, fn::variable_struct_get, {Arg(s), "lives"}),
          Truth(self, fn::variable_struct_exists, {Arg(s), "lives"}),
          Num(self, fn::variable_struct_names_count, {Arg(s)}));
    // A statement of its own, because the order in which a call's arguments are evaluated is not
    // fixed. Lives goes from 3 to 5 here, and the trace shows which of them the call returned.
    double before = Num(self, fn::variable_struct_set_post, {Arg(s), "lives", 5});
    Trace(self, "set_post gave %g, now %g", before, Num(self, fn::variable_struct_get, {Arg(s), "lives"}));
    Ignore(Call(self, fn::variable_struct_remove, {Arg(s), "lives"}));
    Trace(self, "removed: exists %g, count %g", Truth(self, fn::variable_struct_exists, {Arg(s), "lives"}),
          Num(self, fn::variable_struct_names_count, {Arg(s)}));
    FREE_RValue(&s);

    // The target -1 is the running instance itself.
    Ignore(Call(self, fn::variable_instance_set, {-1, "score", 42}));
    RValue names = Call(self, fn::variable_instance_get_names, {-1});
    Trace(self, "self: score %g, first name %s", Num(self, fn::variable_instance_get, {-1, "score"}),
          First(names).c_str());
    FREE_RValue(&names);

    RValue stack = Call(self, fn::debug_get_callstack, {});
    Trace(self, "call stack: %d entries, innermost %s", Array_GetLength(stack.pRefArray), First(stack).c_str());
    FREE_RValue(&stack);

    // The game's own library, shipped beside its data file.
    double add = Num(self, fn::external_define, {"libvx_native_fixture.so", "native_add", 0, 0, 2, 0, 0});
    double greet = Num(self, fn::external_define, {"vx_native_fixture.ext", "native_greet", 0, 1, 1, 1});
    RValue hello = Call(self, fn::external_call, {greet, "Ann"});
    Trace(self, "native: add %g, %s", Num(self, fn::external_call, {add, 2, 3.5}), VXStringText(&hello));
    // Freed only after the trace, which prints the text held in this value.
    FREE_RValue(&hello);

    g_map = Num(self, fn::ds_map_create, {});
    // The map is not destroyed here, since it now belongs to the event system.
    Ignore(Call(self, fn::event_perform_async, {70, g_map}));
    Trace(self, "asked for event 70");
}

}  // namespace

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    ++g_steps;
    if (g_steps == 1) {
        FirstStep(self);
    } else {
        // The trace tells whether the map was released once its event was over; the 1 asks for a
        // map among the data structure types.
        Trace(self, "step %d: map exists %g", g_steps, Truth(self, fn::ds_exists, {g_map, 1}));
        test_game::GameEnd(self);
    }
}

// Tracing g_steps shows in which step the event ran, and its place against "asked for event 70"
// whether it ran inside the call or later.
void kvl_Object_obj_probe_Other_70(CInstance* self, CInstance*)
{
    Trace(self, "event 70 in step %d: map exists %g", g_steps, Truth(self, fn::ds_exists, {g_map, 1}));
}
