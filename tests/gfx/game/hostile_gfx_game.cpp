// The compiled code of the hostile graphics game: on its first step it asks a surface for pixels
// and parts at the far ends of the integers, for a surface larger than any texture and for a
// vertex format of no elements; on a later step, with the overlay shown, it clears by hand and
// reads back the depth function GL holds against the state cache's record of it. A background
// asked of a web address nobody answers comes back through the image-loaded event.
#include <climits>
#include <cstdlib>
#include <string>

#include "runner/core/error.h"
#include "runner/draw/background.h"
#include "runner/instance/run_state.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/graphics_perf.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

int s_step = 0;
int s_loaded = 0, s_loads = 1;

std::string AsyncText(CInstance* self, const char* key)
{
    return test_game::AsyncText(self, fn::ds_map_find_value, key);
}

void Pixels(CInstance* self)
{
    double s = Num(self, fn::surface_create, {16, 16});
    Do(self, fn::surface_set_target, {s});
    Do(self, fn::draw_clear_alpha, {0x00FF00, 1});
    Do(self, fn::surface_reset_target, {});
    Trace(self, "pixel inside %g", Num(self, fn::surface_getpixel, {s, 3, 3}));
    Trace(self, "pixel at the largest x %g, ext at the largest x and y %g, at the smallest x %g",
          Num(self, fn::surface_getpixel, {s, INT_MAX, 0}), Num(self, fn::surface_getpixel_ext, {s, INT_MAX, INT_MAX}),
          Num(self, fn::surface_getpixel, {s, INT_MIN, 0}));
    Do(self, fn::surface_save_part, {s, "part_far.png", INT_MAX, INT_MAX, 4, 4});
    Do(self, fn::surface_save_part, {s, "part_huge.png", 0, 0, INT_MAX, INT_MAX});
    Do(self, fn::surface_save_part, {s, "part_edge.png", 12, 12, 8, 8});
    Trace(self, "parts saved");
    Do(self, fn::surface_free, {s});
    Trace(self, "surface of 60000 x 60000 %g", Num(self, fn::surface_create, {60000, 60000}));
}

void EmptyFormat(CInstance* self)
{
    Num(self, fn::vertex_format_begin, {});
    std::string message;
    try {
        Num(self, fn::vertex_format_end, {});
    } catch (const VXKVLException& e) {
        message = e.what();
    }
    // The refused format is gone: the next one begins and ends as usual.
    Num(self, fn::vertex_format_begin, {});
    Num(self, fn::vertex_format_add_position, {});
    const double next = Num(self, fn::vertex_format_end, {});
    Trace(self, "empty format: %s; the next one a handle %d", message.c_str(), int(next >= 16777216));
}

// GL's depth function as a comparison code (1 never ... 8 always).
int GLDepthFunction()
{
    GLint f = 0;
    g_GL.GetIntegerv(GL_DEPTH_FUNC, &f);
    return int(f) - int(GL_NEVER) + 1;
}

}  // namespace

void kvl_Object_obj_hostile_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "manual clear %d", int(g_bManualClear));
    Do(self, fn::show_debug_overlay, {true});
    const int index = Background_Add("http://127.0.0.1:1/tiles.png", false, false, false);
    Trace(self, "web background %d exists %d", index, int(Background_Exists(index)));
    // An image the test's own server gives, decoded into the background when it arrives.
    if (const char* url = std::getenv("VX_TEST_IMAGE_URL")) {
        Background_Add(url, false, false, false);
        ++s_loads;
    }
}

void kvl_Object_obj_hostile_Other_60(CInstance* self, CInstance*)
{
    Trace(self, "image loaded: %s id %s status %s http %s", AsyncText(self, "filename").c_str(),
          AsyncText(self, "id").c_str(), AsyncText(self, "status").c_str(), AsyncText(self, "http_status").c_str());
    const int index = std::atoi(AsyncText(self, "id").c_str());
    if (const CBackground* b = AsyncText(self, "status") == "0" ? Background_Data(index) : nullptr)
        Trace(self, "image loaded: background %d is %dx%d", index, b->GetWidth(), b->GetHeight());
    ++s_loaded;
}

void kvl_Object_obj_hostile_Step_0(CInstance* self, CInstance*)
{
    ++s_step;
    if (s_step == 1) {
        Pixels(self);
        EmptyFormat(self);
        return;
    }
    // A clear of colour and depth drawn by hand sets the depth function for itself; once the
    // cache has sent what is pending, GL and the cache must agree again.
    if (s_step == 3) {
        Graphics::Clear(0, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
        g_States.Flush();
        Trace(self, "depth function cached %u in GL %d", g_States.GetAppliedRenderState(eRS_ZFunc), GLDepthFunction());
        return;
    }
    if (s_step == 4) {
        Trace(self, "overlay flags %u frames %u", GraphicsPerf::ms_DisplayFlags,
              GraphicsPerf::ms_frameCount > 0 ? 1u : 0u);
    }
    if (s_step >= 4 && (s_loaded == s_loads || s_step > 600)) test_game::GameEnd(self);
}
