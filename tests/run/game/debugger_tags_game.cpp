// The game whose doings a test debugger reads as tags. Once a debugger is attached it makes,
// resizes and frees a surface, flushes the textures, saves and loads the game and prints a debug
// message; once the debugger's ping has taken those tags it prints 4,097 messages in one step,
// one more than the tags that can wait; once the next ping has taken those it ends. A watchdog
// ends a run that no debugger follows within about a minute of steps.
#include "runner/run/debugger/debug_link.h"
#include "tests/run/game/game_trace.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

int g_steps = 0;
int g_phase = 0;

}  // namespace

void kvl_Object_obj_tagger_Create_0(CInstance* self, CInstance*) { Trace(self, "created"); }

void kvl_Object_obj_tagger_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 3600) {
        Trace(self, "no debugger ended the game");
        test_game::GameEnd(self);
        return;
    }
    if (g_phase == 0 && DebuggerIsConnected()) {
        const int surface = int(Num(self, fn::surface_create, {32, 16}));
        Do(self, fn::surface_resize, {surface, 8, 8});
        Do(self, fn::surface_free, {surface});
        Do(self, fn::draw_texture_flush, {});
        Do(self, fn::game_save, {"tags.sav"});
        Do(self, fn::game_load, {"tags.sav"});
        Do(self, fn::show_debug_message, {"a message for the debugger"});
        Trace(self, "acted, surface %d", surface);
        g_phase = 1;
    } else if (g_phase == 1 && Debug_TagCount() == 0) {
        for (int i = 0; i <= kDebuggerMaxTags; ++i) Trace(self, "tag %d", i);
        Trace(self, "overflowed %d, %d waiting", Debug_TagsOverflowed() ? 1 : 0, Debug_TagCount());
        g_phase = 2;
    } else if (g_phase == 2 && Debug_TagCount() == 0) {
        Trace(self, "after the ping: overflowed %d", Debug_TagsOverflowed() ? 1 : 0);
        test_game::GameEnd(self);
    }
}
