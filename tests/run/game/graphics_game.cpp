// The graphics built-ins on the runner's own GL context: GPU states set, read, saved in a map and
// restored, a matrix built and applied, the script matrix stack, a surface resized at once and the
// application surface resized only once its frame is over, and the window's caption.
#include <cmath>
#include <string>

#include "runner/core/array_object.h"
#include "runner/gfx/app_surface.h"
#include "tests/run/game/game_trace.h"

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
enum {
    kSetBlendMode = 2,
    kGetBlendMode,
    kSetAnisoExt,
    kGetAnisoExt,
    kGetState,
    kSetState,
    kPushState,
    kPopState,
    kSetBlendEnable,
    kGetBlendEnable,
    kMatrixBuild,
    kTransformVertex,
    kStackPush,
    kStackTop,
    kStackIsEmpty,
    kStackPop,
    kSurfaceCreate,
    kSurfaceResize,
    kSurfaceWidth,
    kSurfaceHeight,
    kSurfaceFree,
    kSetCaption,
    kGetCaption,
    kMapDestroy,
};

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
    Do(self, kSetBlendMode, {1});
    Trace(self, "blend mode %g", Num(self, kGetBlendMode, {}));
    Do(self, kSetAnisoExt, {3, 7});
    double map = Num(self, kGetState, {});
    Do(self, kSetAnisoExt, {3, 2});
    Do(self, kSetState, {map});
    Do(self, kMapDestroy, {map});
    Trace(self, "stage 3 anisotropy %g after the map, stage 0 %g", Num(self, kGetAnisoExt, {3}),
          Num(self, kGetAnisoExt, {0}));
    Do(self, kPushState, {});
    Do(self, kSetBlendEnable, {false});
    double inside = Num(self, kGetBlendEnable, {});
    Do(self, kPopState, {});
    Trace(self, "blending %g inside the push, %g after the pop", inside, Num(self, kGetBlendEnable, {}));
}

void Matrices(CInstance* self)
{
    RValue m = Call(self, kMatrixBuild, {0, 0, 0, 0, 0, 90, 1, 1, 1});
    Trace(self, "z turn sends (1, 0, 0) to (%s)", Elements(Call(self, kTransformVertex, {m, 1, 0, 0}), 3).c_str());
    Do(self, kStackPush, {m});
    double empty = Num(self, kStackIsEmpty, {});
    RValue top = Call(self, kStackTop, {});
    Trace(self, "stack empty %g after a push, top sends (0, 1, 0) to (%s)", empty,
          Elements(Call(self, kTransformVertex, {top, 0, 1, 0}), 3).c_str());
    FREE_RValue(&top);
    Do(self, kStackPop, {});
    Trace(self, "stack empty %g after the pop", Num(self, kStackIsEmpty, {}));
    FREE_RValue(&m);
}

void SurfaceSize(CInstance* self, const char* what, double id)
{
    Trace(self, "%s %gx%g", what, Num(self, kSurfaceWidth, {id}), Num(self, kSurfaceHeight, {id}));
}
}  // namespace

void kvl_Object_obj_painter_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_painter_Step_0(CInstance* self, CInstance*)
{
    if (g_frame == 3) {
        GpuStates(self);
        Matrices(self);
        double s = Num(self, kSurfaceCreate, {32, 32});
        Trace(self, "resize answers %g", Num(self, kSurfaceResize, {s, 16, 8}));
        SurfaceSize(self, "surface now", s);
        Do(self, kSurfaceFree, {s});
        // The game draws through a surface of its own as its application surface.
        g_appSurface = int(Num(self, kSurfaceCreate, {64, 48}));
        g_ApplicationSurface = g_appSurface;
        Trace(self, "application surface resize answers %g", Num(self, kSurfaceResize, {g_appSurface, 20, 10}));
        SurfaceSize(self, "application surface in its frame", g_appSurface);
        Do(self, kSetCaption, {"Graphics game"});
        RValue caption = Call(self, kGetCaption, {});
        Trace(self, "caption \"%s\"", VXStringText(&caption));
        FREE_RValue(&caption);
    } else if (g_frame == 4) {
        SurfaceSize(self, "application surface next frame", g_appSurface);
        g_ApplicationSurface = APPLICATION_SURFACE_NONE;
        Do(self, kSurfaceFree, {g_appSurface});
        GameEnd(self);
    }
}
