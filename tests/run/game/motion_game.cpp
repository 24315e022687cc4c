// An instance following a path asset, a grid path found round a hand-blocked column and a wall
// instance, and room changes through the main loop: room_goto asked in a step ends that step
// (its end step does not run) and the next room starts before the next step; in the second room
// game_end followed by game_restart in one step ends the game, and the game-end script runs once
// although the game is ended twice.
#include <cstdio>

#include "runner/core/error.h"
#include "tests/run/game/test_box.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

using test_game::GiveBox;

int g_frame = 0;

void FindGridPath(CInstance* self)
{
    // 6 x 6 cells of 16: column 2 blocked in rows 0 and 1 by hand and in row 2 by the wall.
    const double grid = Num(self, fn::mp_grid_create, {0, 0, 6, 6, 16, 16});
    Num(self, fn::mp_grid_add_cell, {grid, 2, 0});
    Num(self, fn::mp_grid_add_cell, {grid, 2, 1});
    Num(self, fn::mp_grid_add_instances, {grid, obj::obj_wall, 0});
    const double path = Num(self, fn::path_add, {});
    const double found = Num(self, fn::mp_grid_path, {grid, path, 8, 8, 56, 8, 0});
    const int n = static_cast<int>(Num(self, fn::path_get_number, {path}));
    char points[256] = "";
    int at = 0;
    for (int i = 0; i < n && at < 200; ++i)
        at += std::snprintf(points + at, sizeof points - size_t(at), " (%g,%g)",
                            Num(self, fn::path_get_point_x, {path, i}), Num(self, fn::path_get_point_y, {path, i}));
    Trace(self, "grid path found %g, wall cell %g, %d points:%s", found, Num(self, fn::mp_grid_get_cell, {grid, 2, 2}),
          n, points);
}

}  // namespace

void kvl_Object_obj_walker_Create_0(CInstance* self, CInstance*)
{
    GiveBox(self);
    // Absolute: the walker jumps to the path's start and walks it at 4 units a step.
    Num(self, fn::path_start, {0, 4, 0, true});
    Trace(self, "walker starts at (%g, %g)", double(self->i_x), double(self->i_y));
}

void kvl_Object_obj_walker_Step_2(CInstance* self, CInstance*)
{
    if (g_frame == 1 || g_frame == 5 || g_frame == 10 || g_frame == 11)
        Trace(self, "frame %d: walker at (%g, %g), on the path %d", g_frame, double(self->i_x), double(self->i_y),
              self->i_pathstate && self->i_pathstate->pathIndex >= 0 ? 1 : 0);
}

void kvl_Object_obj_wall_Create_0(CInstance* self, CInstance*) { GiveBox(self); }

void kvl_Object_obj_ctl_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    switch (g_frame) {
    case 2:
        FindGridPath(self);
        break;
    case 3:
        self->SetPosition(24, 0);
        Num(self, fn::move_snap, {16, 16});
        Trace(self, "snapped to x %g, on the grid %g", double(self->i_x), Num(self, fn::place_snapped, {16, 16}));
        break;
    case 12:
        Trace(self, "frame 12: asking for room 1");
        Num(self, fn::room_goto, {1});
        break;
    case 14:
        Trace(self, "frame 14: game_end then game_restart");
        test_game::GameEnd(self);
        Num(self, fn::game_restart, {});
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    if (g_frame >= 11) Trace(self, "frame %d: end step", g_frame);
}

void kvl_Object_obj_ctl_Other_4(CInstance* self, CInstance*)
{
    Trace(self, "room %d starts after frame %d", Current_Room, g_frame);
}

RValue& kvl_Script_scr_farewell(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    Trace(self, "game-end script in frame %d", g_frame);
    return result;
}
