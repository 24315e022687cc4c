// An error that no script catches, raised in the second step: the runner shows it and ends
// with status 1. The trace shows that no later step and no game-end event ran.
#include "runner/core/error.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {
int g_steps = 0;
}

void kvl_Object_obj_faulty_Step_0(CInstance* self, CInstance*)
{
    Trace(self, "step %d", ++g_steps);
    if (g_steps == 2) VXError("the faulty object gave up in step %d", g_steps);
    if (g_steps == 5) test_game::GameEnd(self);
}

void kvl_Object_obj_faulty_Other_3(CInstance* self, CInstance*) { Trace(self, "game end"); }
