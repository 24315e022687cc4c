// Particles in the running game: a system bursts green squares from an emitter and the main
// loop steps them after every end step, so each frame's step sees them two pixels further right,
// drawn into the window through the script's own drawing call, until their life ends. Two types
// that spawn each other step like any other, and a ring effect adds one particle above.
#include <cstdint>

#include "runner/gfx/display.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kShapeSquare = 2, kEffectRing = 1, kGreen = 0x00FF00, kRed = 0x0000FF;

int g_frame = 0;
double g_sparks = -1, g_cycle = -1;

// The window pixel at room (x, y) once the system is drawn alone over black.
uint32_t DrawnAt(CInstance* self, int x, int y)
{
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0, 0, float(g_DeviceWidth), float(g_DeviceHeight), 0);
    Graphics::Clear(0xFF000000u, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
    Do(self, fn::part_system_drawit, {g_sparks});
    Graphics::Flush();
    return GLFrame_ReadPixel(x, g_DeviceHeight - 1 - y) & 0xFFFFFF;
}

void Start(CInstance* self)
{
    double t = Num(self, fn::part_type_create, {});
    Do(self, fn::part_type_shape, {t, kShapeSquare});
    Do(self, fn::part_type_size, {t, 0.125, 0.125, 0, 0});
    Do(self, fn::part_type_colour1, {t, kGreen});
    Do(self, fn::part_type_speed, {t, 2, 2, 0, 0});
    Do(self, fn::part_type_direction, {t, 0, 0, 0, 0});
    Do(self, fn::part_type_life, {t, 4, 4});
    g_sparks = Num(self, fn::part_system_create, {});
    double e = Num(self, fn::part_emitter_create, {g_sparks});
    Do(self, fn::part_emitter_region, {g_sparks, e, 16, 16, 20, 20, 0, 0});
    Do(self, fn::part_emitter_burst, {g_sparks, e, t, 3});
    Trace(self, "system %g emitter %g: %g particles", g_sparks, e, Num(self, fn::part_particles_count, {g_sparks}));

    // a steps b and b steps a: a pass spawns only from particles that were there when it began.
    double a = Num(self, fn::part_type_create, {}), b = Num(self, fn::part_type_create, {});
    Do(self, fn::part_type_step, {a, 2, b});
    Do(self, fn::part_type_step, {b, 2, a});
    g_cycle = Num(self, fn::part_system_create, {});
    Do(self, fn::part_particles_create, {g_cycle, 0, 0, a, 1});

    Do(self, fn::effect_create_above, {kEffectRing, 100, 100, 1, kRed});
    double above = g_cycle + 2;  // the effects make the system below, then the one above
    Trace(self, "ring: system %g exists %g with %g particles", above, Num(self, fn::part_system_exists, {above}),
          Num(self, fn::part_particles_count, {above}));
}
}  // namespace

void kvl_Object_obj_sparks_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_sparks_Step_0(CInstance* self, CInstance*)
{
    if (g_frame < 3) return;
    if (g_frame == 3) {
        Start(self);
        return;
    }
    int steps = g_frame - 3;
    int x = 16 + 2 * steps;
    Trace(self, "after %d steps: %g sparks, pixel at %d %06x, at %d %06x; cycle %g", steps,
          Num(self, fn::part_particles_count, {g_sparks}), x, DrawnAt(self, x, 20), x - 6, DrawnAt(self, x - 6, 20),
          Num(self, fn::part_particles_count, {g_cycle}));
    if (steps == 2) {
        // Moved by the system's origin as it is drawn.
        Do(self, fn::part_system_position, {g_sparks, 10, 5});
        Trace(self, "placed at 10 5: pixel at %d %06x", x + 10, DrawnAt(self, x + 10, 25));
        Do(self, fn::part_system_position, {g_sparks, 0, 0});
    }
    if (steps == 4) GameEnd(self);
}
