// The sprite scene as compiled game code: the spawner makes N instances of a 26x37 sprite
// (N after "-sprites" on the command line, 10,000 without), each moves and bounces at the room's
// edges and is drawn by the room as its own sprite. The spawner times 300 frames after a short
// warm-up by the wall clock and prints one line, then ends the game.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/code_call.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/game_file/compiled_tables.h"
#include "game_ids.h"

extern SKVLFuncRef* g_Funcs[];

namespace {

constexpr int kWarmup = 10;
// SPRITE_SCENE_FRAMES=N times N frames instead (for profiling under an instruction counter).
int g_timed = 300;
constexpr float kRoomW = 800, kRoomH = 600, kSpriteW = 26, kSpriteH = 37;
int g_count = 10000;
int g_frame = 0;
std::chrono::steady_clock::time_point g_start;
uint32_t g_seed = 1;

float Random(float range)
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return float(g_seed >> 8) / 16777216.0f * range;
}

void Call(CInstance* self, int fn, int argc, RValue* args)
{
    RValue* argv[4] = {&args[0], &args[1], &args[2], &args[3]};
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, argc, g_Funcs[fn]->index, argv);
    FREE_RValue(&result);
}

}  // namespace

void kvl_Object_obj_spawner_Create_0(CInstance* self, CInstance*)
{
    for (int i = 1; i + 1 < g_argc; ++i)
        if (!std::strcmp(g_argv[i], "-sprites")) g_count = std::atoi(g_argv[i + 1]);
    for (int i = 0; i < g_count; ++i) {
        RValue args[4] = {MakeReal(Random(kRoomW - kSpriteW)), MakeReal(Random(kRoomH - kSpriteH)), MakeReal(0),
                          MakeReal(obj::obj_sprite)};
        Call(self, fn::instance_create_depth, 4, args);
    }
}

void kvl_Object_obj_spawner_Step_1(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame == 1 && std::getenv("SPRITE_SCENE_FRAMES"))
        g_timed = std::max(1, std::atoi(std::getenv("SPRITE_SCENE_FRAMES")));
    if (g_frame == kWarmup) g_start = std::chrono::steady_clock::now();
    if (g_frame < kWarmup + g_timed) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
    std::printf("N=%d frames=%d ms/frame=%.2f fps=%.1f\n", g_count, g_timed, ms / g_timed, 1000.0 * g_timed / ms);
    std::fflush(stdout);
    RValue none[4] = {};
    Call(self, fn::game_end, 0, none);
}

void kvl_Object_obj_sprite_Create_0(CInstance* self, CInstance*)
{
    self->i_hspeed = Random(10) - 5;
    self->i_vspeed = Random(10) - 5;
}

void kvl_Object_obj_sprite_Step_0(CInstance* self, CInstance*)
{
    float x = self->i_x + self->i_hspeed, y = self->i_y + self->i_vspeed;
    if (x < 0 || x > kRoomW - kSpriteW) self->i_hspeed = -self->i_hspeed;
    if (y < 0 || y > kRoomH - kSpriteH) self->i_vspeed = -self->i_vspeed;
}
