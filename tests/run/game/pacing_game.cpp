// Frame pacing against a clock of the game's own: its game-start script puts a fake clock and
// sleep in the main loop's place. Time moves only by the waits and by 5 ms of work in every
// step, and each wait is traced; the game speed (30) comes from the header, not the room (60).
#include <cstdint>

#include "runner/run/rooms/main_loop.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

int64_t g_now = 1'000'000;
int g_frames = 0;

int64_t FakeClock() { return g_now; }
void FakeWait(int64_t us)
{
    Trace(nullptr, "wait %lld", static_cast<long long>(us));
    g_now += us;
}

}  // namespace

RValue& kvl_GlobalScript_clock(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    g_pfnMainLoopClock = FakeClock;
    g_pfnMainLoopWait = FakeWait;
    return result;
}

void kvl_Object_obj_worker_Step_0(CInstance* self, CInstance*)
{
    g_now += 5000;
    Trace(self, "frame %d", ++g_frames);
    if (g_frames == 3) test_game::GameEnd(self);
}
