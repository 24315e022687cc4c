// One compiled game with two data files: each start names its room and counts the games this
// process has run, and each game ends at its second step. Run with -exit, the
// first game's end starts the second.
#include "tests/run/game/game_trace.h"

using test_game::Text;
using test_game::Trace;

namespace {

int g_games = 0;
int g_steps = 0;

}  // namespace

void kvl_Object_obj_link_Create_0(CInstance* self, CInstance*)
{
    ++g_games;
    g_steps = 0;
    Trace(self, "game %d of the process: %s", g_games, Text(self, fn::room_get_name, {0}).c_str());
}

void kvl_Object_obj_link_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps != 2) return;
    Trace(self, "game %d: step 2, ending", g_games);
    test_game::GameEnd(self);
}
