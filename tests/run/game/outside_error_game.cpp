// An error nobody catches, raised outside any event: in a game-start script, an instance's
// pre-creation or creation code, or the room's creation code, as the environment variable
// VX_RAISE_IN names ("start", "precreate", "instance", "room"); or in the events the game's end
// runs, a persistent instance's clean-up ("clean-up") and the game-end event ("game end"). Each
// place traces itself first; with none named the game runs a step and ends.
#include <cstdlib>
#include <cstring>

#include "runner/core/error.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

void MaybeRaise(CInstance* self, const char* where)
{
    Trace(self, "%s", where);
    const char* chosen = std::getenv("VX_RAISE_IN");
    if (chosen && std::strcmp(chosen, where) == 0) VXError("raised in the %s code", where);
}

}  // namespace

RValue& kvl_GlobalScript_start(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    MaybeRaise(self, "start");
    return result;
}

RValue& kvl_RoomPCC_rm_only_100001(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    MaybeRaise(self, "precreate");
    return result;
}

RValue& kvl_RoomCC_rm_only_100001(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    MaybeRaise(self, "instance");
    return result;
}

RValue& kvl_Room_rm_only_Create(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    MaybeRaise(self, "room");
    return result;
}

void kvl_Object_obj_victim_Create_0(CInstance* self, CInstance*) { Trace(self, "create"); }
void kvl_Object_obj_victim_Step_0(CInstance* self, CInstance*)
{
    Trace(self, "step");
    test_game::GameEnd(self);
}
void kvl_Object_obj_victim_Other_3(CInstance* self, CInstance*) { MaybeRaise(self, "game end"); }
void kvl_Object_obj_keeper_CleanUp_0(CInstance* self, CInstance*) { MaybeRaise(self, "clean-up"); }
