// A room where blocks of particles of different flags fall onto a floor, run by the runner: a
// block of liquid spreads, an elastic block of the same size keeps its shape, a red and a blue
// block of elastic colour-mixing particles side by side turn purple, and a green elastic block
// beside the blue one, which does not mix, stays green. The controller draws the particles with
// a sprite and saves the screen once they have settled; the traces tell what each block did.
#include <algorithm>

#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
constexpr int kElastic = 16, kMixing = 256;
constexpr int kShot = 240;
constexpr int kGrowBuffer = 1, kU32 = 5, kF32 = 8, kPositions = 2, kColours = 8;

int g_frame = 0;
struct Extent {
    double width = 0, height = 0;
};
Extent g_madeWater, g_madeElastic;
int g_water = -1, g_elastic = -1, g_red = -1, g_blue = -1, g_green = -1;

int Block(CInstance* self, int flags, double x, double y, double halfWidth, int colour)
{
    Do(self, fn::physics_particle_group_begin, {flags, 0, x, y, 0, 0, 0, 0, colour, 1, 1, 0});
    Do(self, fn::physics_particle_group_box, {halfWidth, 9});
    return int(Num(self, fn::physics_particle_group_end, {}));
}

Extent Size(CInstance* self, int group)
{
    const int count = int(Num(self, fn::physics_particle_group_count, {group}));
    const double buffer = Num(self, fn::buffer_create, {count * 8, kGrowBuffer, 4});
    Do(self, fn::physics_particle_group_get_data, {group, buffer, kPositions});
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < count; ++i) {
        const double x = Num(self, fn::buffer_read, {buffer, kF32});
        const double y = Num(self, fn::buffer_read, {buffer, kF32});
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    Do(self, fn::buffer_delete, {buffer});
    return {x1 - x0, y1 - y0};
}

// The group's mean red, green and blue (0 to 255), read as alpha, red, green, blue from the top
// byte of each particle's colour.
struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour Mean(CInstance* self, int group)
{
    const int count = int(Num(self, fn::physics_particle_group_count, {group}));
    const double buffer = Num(self, fn::buffer_create, {count * 4, kGrowBuffer, 4});
    Do(self, fn::physics_particle_group_get_data, {group, buffer, kColours});
    Colour c;
    for (int i = 0; i < count; ++i) {
        RValue v = test_game::Call(self, fn::buffer_read, {buffer, kU32});  // an integer, not a real
        const unsigned argb = unsigned(kvl::Real(v));
        FREE_RValue(&v);
        c.r += (argb >> 16) & 0xFF, c.g += (argb >> 8) & 0xFF, c.b += argb & 0xFF;
    }
    Do(self, fn::buffer_delete, {buffer});
    c.r /= count, c.g /= count, c.b /= count;
    return c;
}

bool Purple(const Colour& c) { return c.r > 64 && c.r < 192 && c.b > 64 && c.b < 192 && c.g < 1; }
}  // namespace

void kvl_Object_obj_flags_Create_0(CInstance* self, CInstance*)
{
    // Three sub-steps a frame: a particle moves at most a radius a sub-step.
    Do(self, fn::physics_world_update_speed, {180});
    Do(self, fn::physics_particle_set_radius, {1});
    // Colours are 0xBBGGRR.
    g_water = Block(self, 0, 24, 90, 9, 0xFF9020);
    g_elastic = Block(self, kElastic, 62, 90, 9, 0xFFFFFF);
    g_red = Block(self, kElastic | kMixing, 100, 90, 6, 0x0000FF);
    g_blue = Block(self, kElastic | kMixing, 112, 90, 6, 0xFF0000);
    g_green = Block(self, kElastic, 124, 90, 6, 0x00FF00);
    g_madeWater = Size(self, g_water), g_madeElastic = Size(self, g_elastic);
    Trace(self, "a block of liquid %.1f x %.1f and an elastic block %.1f x %.1f pixels", g_madeWater.width,
          g_madeWater.height, g_madeElastic.width, g_madeElastic.height);
}

void kvl_Object_obj_flags_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame != kShot + 1) return;
    const Extent water = Size(self, g_water), elastic = Size(self, g_elastic);
    Trace(self, "the liquid %s",
          water.width > 2 * g_madeWater.width && water.height < 0.5 * g_madeWater.height ? "spread over the floor"
                                                                                         : "held its shape");
    Trace(self, "the elastic block %s",
          elastic.width < g_madeElastic.width + 2 && elastic.height > 0.75 * g_madeElastic.height ? "kept its shape"
                                                                                                  : "lost its shape");
    const Colour red = Mean(self, g_red), blue = Mean(self, g_blue), green = Mean(self, g_green);
    Trace(self, "the red block is %s, the blue block is %s", Purple(red) ? "purple" : "not purple",
          Purple(blue) ? "purple" : "not purple");
    Trace(self, "the green block is %s", green.g == 255 && green.r == 0 && green.b == 0 ? "still green" : "mixed");
    GameEnd(self);
}

void kvl_Object_obj_flags_Draw_0(CInstance* self, CInstance*)
{
    Do(self, fn::draw_clear, {0});
    Do(self, fn::physics_particle_draw, {0xFFFF, 0, 0, 0});
}

void kvl_Object_obj_flags_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame == kShot) Do(self, fn::screen_save, {"particle_flags_shot.png"});
}
