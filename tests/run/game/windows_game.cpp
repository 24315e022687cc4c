// A game that only counts its steps for a few seconds, so that the runner's own windows can be
// opened over it; it says when it has begun and ends itself.
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {
int g_steps = 0;
}

void kvl_Object_obj_ticker_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 1) Trace(self, "first step");
    if (g_steps == 600) {
        Trace(self, "last step");
        test_game::GameEnd(self);
    }
}
