// The compiled code of the frame test game: its one object reports, through show_debug_message,
// what the graphics start-up left and what a few frames of the runner did to the scene, then ends
// the game.
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/scene.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

int s_steps = 0;

void TraceFrame(CInstance* self, const char* when)
{
    char line[256];
    int w = 0, h = 0;
    GR_D3D_Get_Region(w, h);
    int sw = 0, sh = 0;
    uint8_t* shot = GR_D3D_Screenshot_Full(&sw, &sh);
    std::snprintf(line, sizeof line, "trace: %s region %dx%d graphics %d scenes %d open %d flip %d pixel %u shot %s",
                  when, w, h, int(g_GraphicsInitialised), g_SceneBegin, int(g_SceneOpen), int(g_fFlip),
                  GR_D3D_GetPixel(1, 1), shot ? "taken" : "none");
    if (shot) MemoryManager::Free(shot);
    test_game::Print(self, line);
}

}  // namespace

void kvl_Object_obj_frame_Create_0(CInstance* self, CInstance*) { TraceFrame(self, "create"); }

void kvl_Object_obj_frame_Step_0(CInstance* self, CInstance*)
{
    if (++s_steps < 3) return;
    TraceFrame(self, "step 3");
    test_game::GameEnd(self);
}
