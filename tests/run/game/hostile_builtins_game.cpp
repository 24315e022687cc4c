// The compiled code of the hostile built-ins game: what a script may hand the built-ins to crash
// or stall the runner. Its create event runs each reproducer and prints how it ended; its first
// step calls every registered built-in with no arguments and with one, from a live instance in a
// live room, and checks that every short call met the argument-count rule; its second step ends
// the game.
#include <cstring>
#include <set>
#include <string>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "tests/run/game/game_trace.h"

using test_game::Arg;
using test_game::Call;
using test_game::Trace;

namespace {

enum { kArraySort = 2, kDateCreateDatetime, kArrayCreate };

// The message of what a call raised, or "" when it returned.
template <class F>
std::string Raised(F&& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        std::string m = e.what();
        return m.substr(0, m.find('\n'));
    }
    return "";
}

// A comparator that reads six arguments where a sort passes two.
void SortWithAWideComparator(CInstance* self)
{
    RValue arr = Call(self, kArrayCreate, {3, 1});
    RValue fn = MakeReal(g_Funcs[kDateCreateDatetime]->index);
    std::string m = Raised([&] {
        RValue r = Call(self, kArraySort, {Arg(arr), Arg(fn)});
        FREE_RValue(&r);
    });
    Trace(self, "array_sort by date_create_datetime: %s", m.empty() ? "returned" : m.c_str());
    FREE_RValue(&arr);
}

// Built-ins the walk leaves out, each for what it would do to the walk itself rather than for
// anything it reads.
const std::set<std::string>& Skipped()
{
    static const std::set<std::string> names = {
        // End, restart or leave the room under the walk.
        "game_end",
        "game_restart",
        "game_load",
        "game_load_buffer",
        "room_goto",
        "room_goto_next",
        "room_goto_previous",
        "room_restart",
        // Destroys the walking instance itself.
        "instance_destroy",
        // Switches the collector off for the rest of the run, which the run is here to keep on.
        "gc_enable",
        // Start a program outside the runner (a browser).
        "url_open",
        "url_open_ext",
        "url_open_full",
    };
    return names;
}

struct WalkCounts {
    int called = 0;
    int skipped = 0;
    int refused = 0;
    int shouldRefuse = 0;
    std::string missed;  // short calls that ran, or refusals of calls that were long enough
};

void CallEach(CInstance* self, int index, int argc, WalkCounts& counts)
{
    const RFunction& rec = the_functions[index];
    RValue arg = MakeReal(0);
    RValue* argv[1] = {&arg};
    bool shortCall = rec.f_argnumb >= 0 && argc < rec.f_argnumb;
    counts.shouldRefuse += shortCall ? 1 : 0;
    ++counts.called;
    std::string m = Raised([&] {
        RValue result = MakeUndefined();
        VXKVL_CallLegacyFunction(self, self, &result, argc, index, argv);
        // A for-in iterator belongs to the loop that asked for it, which hands it back.
        if (KIND_RValue(&result) == VALUE_ITERATOR) {
            int del = -1;
            Code_Function_Find("@@ForInIteratorDelete@@", &del);
            RValue* it[1] = {&result};
            RValue ignored = MakeUndefined();
            VXKVL_CallLegacyFunction(self, self, &ignored, 1, del, it);
        }
        FREE_RValue(&result);
    });
    bool refused = m.rfind(std::string("incorrect number of arguments to ") + rec.f_name + ": it takes", 0) == 0;
    counts.refused += refused ? 1 : 0;
    if (refused != shortCall) counts.missed += std::string(" ") + rec.f_name + "/" + std::to_string(argc);
}

void WalkTheTable(CInstance* self)
{
    WalkCounts counts;
    for (int i = 0; i < the_numb; ++i) {
        if (Skipped().count(the_functions[i].f_name)) {
            ++counts.skipped;
            continue;
        }
        CallEach(self, i, 0, counts);
        CallEach(self, i, 1, counts);
    }
    Trace(self, "walk: %d calls, %d skipped, short calls refused %s%s", counts.called, counts.skipped,
          counts.refused == counts.shouldRefuse && counts.missed.empty() ? "all" : "not all:", counts.missed.c_str());
}

}  // namespace

void kvl_Object_obj_hostile_Create_0(CInstance* self, CInstance*) { SortWithAWideComparator(self); }

void kvl_Object_obj_hostile_Step_0(CInstance* self, CInstance*)
{
    static int steps = 0;
    ++steps;
    if (steps == 1) WalkTheTable(self);
    if (steps == 2) test_game::GameEnd(self);
}
