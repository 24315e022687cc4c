// A game in script-object mode: the game-start script runs first, then each script's body once,
// in table order, all with the global object as self and other; the room's creation code too.
#include "runner/core/array.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

int IsGlobal(CInstance* who) { return reinterpret_cast<VXObjectBase*>(who) == g_pGlobal ? 1 : 0; }

}  // namespace

RValue& kvl_Script_scr_first(CInstance* self, CInstance* other, RValue& result, int argc, RValue**)
{
    Trace(self, "scr_first body: self global %d, other global %d, %d arguments", IsGlobal(self), IsGlobal(other), argc);
    return result;
}

RValue& kvl_Script_scr_second(CInstance* self, CInstance* other, RValue& result, int argc, RValue**)
{
    Trace(self, "scr_second body: self global %d, other global %d, %d arguments", IsGlobal(self), IsGlobal(other),
          argc);
    return result;
}

RValue& kvl_GlobalScript_start(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Trace(self, "game start: self global %d, other global %d", IsGlobal(self), IsGlobal(other));
    return result;
}

RValue& kvl_Room_rm_only_Create(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Trace(self, "room code: self global %d, other global %d", IsGlobal(self), IsGlobal(other));
    return result;
}

void kvl_Object_obj_ender_Step_0(CInstance* self, CInstance*)
{
    Trace(self, "step");
    test_game::GameEnd(self);
}
