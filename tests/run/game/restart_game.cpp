// A persistent instance through two restarts of the game: each game starts with one keeper, the
// ended game's keeper gets its clean-up event and is gone, and the step count starts again.
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

enum { kGameRestart = 2, kInstanceNumber = 3 };
int g_game = 0;
int g_steps = 0;

int Keepers(CInstance* self) { return static_cast<int>(test_game::Num(self, kInstanceNumber, {0})); }

}  // namespace

void kvl_Object_obj_keeper_Create_0(CInstance* self, CInstance*)
{
    ++g_game;
    g_steps = 0;
    Trace(self, "game %d: create, keepers %d", g_game, Keepers(self));
}

void kvl_Object_obj_keeper_Other_2(CInstance* self, CInstance*)
{
    Trace(self, "game %d: game start, keepers %d", g_game, Keepers(self));
}

void kvl_Object_obj_keeper_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps != 2) return;
    Trace(self, "game %d: step 2, keepers %d", g_game, Keepers(self));
    if (g_game < 3) test_game::Do(self, kGameRestart, {});
    else test_game::GameEnd(self);
}

void kvl_Object_obj_keeper_CleanUp_0(CInstance* self, CInstance*) { Trace(self, "game %d: clean-up", g_game); }
