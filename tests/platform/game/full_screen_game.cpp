// Started in full screen (screen flag bit 0, switching allowed), the game goes back to the window
// and asks for full screen again, tracing after each switch what the window says of itself.
#include "tests/run/game/game_trace.h"

namespace {

int g_steps = 0;

void Report(CInstance* self, const char* when)
{
    const bool full = kvl::Truthy(kvl::Call(self, self, fn::window_get_fullscreen));
    const int w = kvl::Int(kvl::Call(self, self, fn::window_get_width));
    const int h = kvl::Int(kvl::Call(self, self, fn::window_get_height));
    test_game::Trace(self, "%s: full screen %d, %dx%d", when, full ? 1 : 0, w, h);
}

void FullScreen(CInstance* self, bool on) { kvl::Call(self, self, fn::window_set_fullscreen, {kvl::Bool(on)}); }

}  // namespace

void kvl_Object_obj_switcher_Step_0(CInstance* self, CInstance*)
{
    switch (++g_steps) {
    case 2:
        Report(self, "started");
        FullScreen(self, false);
        break;
    case 5:
        Report(self, "windowed");
        FullScreen(self, true);
        break;
    case 8:
        Report(self, "full screen again");
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
