// A game whose steps call a script twice, each call three built-ins, for ten steps, then end: the
// profiler's report of it counts every call at its place.
#include "game/kvl/kvl.h"
#include "game_ids.h"

KVL_SCRIPT(scr_work)
{
    KVL_FRAME();
    for (int i = 0; i < 3; ++i) kvl::Call(self, other, fn::abs, {kvl::Value(-i)});
    return result;
}

KVL_EVENT(obj_ctl, Create, 0)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::steps, kvl::Value(0));
}

KVL_EVENT(obj_ctl, Step, 0)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::scr_work);
    kvl::Script(self, other, scr::scr_work);
    const double steps = kvl::Real(kvl::Get(kvl::Self(self), var::steps)) + 1;
    kvl::Set(kvl::Self(self), var::steps, kvl::Value(steps));
    if (steps >= 10) kvl::Call(self, other, fn::game_end);
}
