// A room that pours liquid into a box, run by the runner: a spout makes a row of particles each
// frame until 2,000 have fallen into a box of a static floor and two walls. The controller draws
// the particles with a sprite over the world's debug drawing and saves the screen once the
// liquid has settled; the traces tell how many particles there are and how many rest in the box.
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kShapes = 1;
constexpr int kRows = 100, kPerRow = 20, kShot = 420;
constexpr int kGrowBuffer = 1, kF32 = 8, kPositions = 2;
// In the box: between the walls' inner faces and above the floor's top.
constexpr double kLeft = 24, kRight = 136, kTop = 0, kFloor = 108;

int g_frame = 0;

int InTheBox(CInstance* self, int count)
{
    const double buffer = Num(self, fn::buffer_create, {count * 8, kGrowBuffer, 4});
    Do(self, fn::physics_particle_get_data, {buffer, kPositions});
    int inside = 0;
    for (int i = 0; i < count; ++i) {
        const double x = Num(self, fn::buffer_read, {buffer, kF32});
        const double y = Num(self, fn::buffer_read, {buffer, kF32});
        inside += x > kLeft && x < kRight && y > kTop && y < kFloor;
    }
    Do(self, fn::buffer_delete, {buffer});
    return inside;
}
}  // namespace

void kvl_Object_obj_pour_Create_0(CInstance* self, CInstance*)
{
    // Three sub-steps a frame: a particle moves at most a radius a sub-step.
    Do(self, fn::physics_world_update_speed, {180});
    Do(self, fn::physics_particle_set_radius, {1});
}

void kvl_Object_obj_pour_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame <= kRows) {
        for (int k = 0; k < kPerRow; ++k)
            Do(self, fn::physics_particle_create, {0, 66 + 1.5 * k, 12, 0, 120, 0xFF9020, 1, 1});
        if (g_frame == kRows) Trace(self, "%g particles poured", Num(self, fn::physics_particle_count, {}));
    }
    if (g_frame == kShot + 1) {
        const int count = int(Num(self, fn::physics_particle_count, {}));
        Trace(self, "%d particles, %d of them at rest in the box", count, InTheBox(self, count));
        GameEnd(self);
    }
}

void kvl_Object_obj_pour_Draw_0(CInstance* self, CInstance*)
{
    Do(self, fn::draw_clear, {0});
    Do(self, fn::physics_world_draw_debug, {kShapes});
    Do(self, fn::physics_particle_draw, {0, 0, 0, 0});
}

void kvl_Object_obj_pour_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame == kShot) Do(self, fn::screen_save, {"liquid_shot.png"});
}
