// The game a test debugger attaches to: one instance counts its steps in bytecode (where the test
// sets its breakpoint and evaluates its watch), and makes a list the test views; a watchdog ends
// a run that no debugger ends within about a minute of steps.
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"

using test_game::Set;
using test_game::Trace;

namespace {

int g_steps = 0;

}  // namespace

void kvl_Object_obj_counter_Create_0(CInstance* self, CInstance*)
{
    Set(self, var::count_, 0);
    const double list = kvl::Call(self, self, fn::ds_list_create).val;
    for (int i = 0; i < 3; ++i) kvl::Call(self, self, fn::ds_list_add, {kvl::Value(list), kvl::Value(10.0 * (i + 1))});
    Trace(self, "created, list %g", list);
}

void kvl_Object_obj_watchdog_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 3600) {
        Trace(self, "no debugger ended the game");
        test_game::GameEnd(self);
    }
}
