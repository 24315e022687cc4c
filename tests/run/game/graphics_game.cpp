// The graphics built-ins on the runner's own GL context: GPU states set, read, saved in a map and
// restored, a matrix built and applied, the script matrix stack, a surface resized at once and the
// application surface resized only once its frame is over, and the window's caption.
#include <cmath>
#include <string>

#include "runner/core/array_object.h"
#include "runner/gfx/app_surface.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {

int g_frame = 0;
int g_appSurface = -1;

// An array result as "a b c", each element rounded to two places (minus zero shown as zero).
std::string Elements(RValue r, int count)
{
    std::string out;
    if ((r.kind & MASK_KIND_RVALUE) != VALUE_ARRAY || !r.pRefArray || r.pRefArray->m_length < count) {
        FREE_RValue(&r);
        return "not an array";
    }
    for (int i = 0; i < count; ++i) {
        char text[32];
        double v = std::round(r.pRefArray->m_pArray[i].val * 100) / 100;
        std::snprintf(text, sizeof text, "%s%g", i ? " " : "", v == 0 ? 0.0 : v);
        out += text;
    }
    FREE_RValue(&r);
    return out;
}

void GpuStates(CInstance* self)
{
    Do(self, fn::gpu_set_blendmode, {1});
    Trace(self, "blend mode %g", Num(self, fn::gpu_get_blendmode, {}));
    Do(self, fn::gpu_set_tex_max_aniso_ext, {3, 7});
    double map = Num(self, fn::gpu_get_state, {});
    Do(self, fn::gpu_set_tex_max_aniso_ext, {3, 2});
    Do(self, fn::gpu_set_state, {map});
    Do(self, fn::ds_map_destroy, {map});
    Trace(self, "stage 3 anisotropy %g after the map, stage 0 %g", Num(self, fn::gpu_get_tex_max_aniso_ext, {3}),
          Num(self, fn::gpu_get_tex_max_aniso_ext, {0}));
    Do(self, fn::gpu_push_state, {});
    Do(self, fn::gpu_set_blendenable, {false});
    double inside = Num(self, fn::gpu_get_blendenable, {});
    Do(self, fn::gpu_pop_state, {});
    Trace(self, "blending %g inside the push, %g after the pop", inside, Num(self, fn::gpu_get_blendenable, {}));
}

void Matrices(CInstance* self)
{
    RValue m = Call(self, fn::matrix_build, {0, 0, 0, 0, 0, 90, 1, 1, 1});
    Trace(self, "z turn sends (1, 0, 0) to (%s)",
          Elements(Call(self, fn::matrix_transform_vertex, {m, 1, 0, 0}), 3).c_str());
    Do(self, fn::matrix_stack_push, {m});
    double empty = Num(self, fn::matrix_stack_is_empty, {});
    RValue top = Call(self, fn::matrix_stack_top, {});
    Trace(self, "stack empty %g after a push, top sends (0, 1, 0) to (%s)", empty,
          Elements(Call(self, fn::matrix_transform_vertex, {top, 0, 1, 0}), 3).c_str());
    FREE_RValue(&top);
    Do(self, fn::matrix_stack_pop, {});
    Trace(self, "stack empty %g after the pop", Num(self, fn::matrix_stack_is_empty, {}));
    FREE_RValue(&m);
}

void SurfaceSize(CInstance* self, const char* what, double id)
{
    Trace(self, "%s %gx%g", what, Num(self, fn::surface_get_width, {id}), Num(self, fn::surface_get_height, {id}));
}
}  // namespace

void kvl_Object_obj_painter_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_painter_Step_0(CInstance* self, CInstance*)
{
    if (g_frame == 3) {
        GpuStates(self);
        Matrices(self);
        double s = Num(self, fn::surface_create, {32, 32});
        Trace(self, "resize answers %g", Num(self, fn::surface_resize, {s, 16, 8}));
        SurfaceSize(self, "surface now", s);
        Do(self, fn::surface_free, {s});
        // The game draws through a surface of its own as its application surface.
        g_appSurface = int(Num(self, fn::surface_create, {64, 48}));
        g_ApplicationSurface = g_appSurface;
        Trace(self, "application surface resize answers %g", Num(self, fn::surface_resize, {g_appSurface, 20, 10}));
        SurfaceSize(self, "application surface in its frame", g_appSurface);
        Do(self, fn::window_set_caption, {"Graphics game"});
        RValue caption = Call(self, fn::window_get_caption, {});
        Trace(self, "caption \"%s\"", VXStringText(&caption));
        FREE_RValue(&caption);
    } else if (g_frame == 4) {
        SurfaceSize(self, "application surface next frame", g_appSurface);
        g_ApplicationSurface = APPLICATION_SURFACE_NONE;
        Do(self, fn::surface_free, {g_appSurface});
        GameEnd(self);
    }
}
