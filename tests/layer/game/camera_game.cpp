// A room wider than its first view: that view's camera follows a player moving right, keeping
// it 64 units inside the view's right edge and stopping at the room's end. The second view's
// camera pans by an update script instead, although it is told to follow the player too. A
// controller reads both cameras back each frame and makes, queries and destroys one of its own.
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

int g_frame = 0;

}  // namespace

// The second view's update script: 10 units right every frame.
RValue& kvl_Script_scr_pan(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    const double cam = Num(self, fn::view_get_camera, {1});
    Num(self, fn::camera_set_view_pos, {cam, Num(self, fn::camera_get_view_x, {cam}) + 10, 0});
    return result;
}

void kvl_Object_obj_player_Create_0(CInstance* self, CInstance*) { self->SetHspeed(50); }

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    ++g_frame;
    CInstance* player = CInstance::Find(100001);
    const double cam = Num(self, fn::view_get_camera, {0});
    const double panned = Num(self, fn::view_get_camera, {1});
    Trace(self, "frame %d: player x %g, view camera x %g y %g, panned x %g", g_frame,
          player ? double(player->i_x) : -1.0, Num(self, fn::camera_get_view_x, {cam}),
          Num(self, fn::camera_get_view_y, {cam}), Num(self, fn::camera_get_view_x, {panned}));
    if (g_frame == 1) {
        Num(self, fn::camera_set_update_script, {panned, scr::scr_pan});
        Num(self, fn::camera_set_view_target, {panned, 100001});
        Trace(self, "view camera width %g, border %g, target %g, port width %g",
              Num(self, fn::camera_get_view_width, {cam}), Num(self, fn::camera_get_view_border_x, {cam}),
              Num(self, fn::camera_get_view_target, {cam}), Num(self, fn::view_get_wport, {0}));
        const double mine = Num(self, fn::camera_create_view, {0, 0, 320, 240});
        RValue mat = test_game::Call(self, fn::camera_get_view_mat, {mine});
        const bool array = (mat.kind & MASK_KIND_RVALUE) == VALUE_ARRAY;
        FREE_RValue(&mat);
        Num(self, fn::camera_set_view_pos, {mine, 30, 40});
        Trace(self, "own camera: speed %g, border %g, target %g, matrix is an array %d, moved to %g",
              Num(self, fn::camera_get_view_speed_x, {mine}), Num(self, fn::camera_get_view_border_x, {mine}),
              Num(self, fn::camera_get_view_target, {mine}), array ? 1 : 0, Num(self, fn::camera_get_view_x, {mine}));
        Num(self, fn::camera_destroy, {mine});
        const double gone = Num(self, fn::camera_get_view_x, {mine});
        const double fresh = Num(self, fn::camera_create, {});
        Trace(self, "destroyed: x %g, default camera %g, a new camera reuses its id %d", gone,
              Num(self, fn::camera_get_default, {}), fresh == mine ? 1 : 0);
    }
    // Each view's camera is active only while its view is drawn: between frames none is.
    if (g_frame == 2) Trace(self, "active camera between frames %g", Num(self, fn::camera_get_active, {}));
    if (g_frame == 20) test_game::GameEnd(self);
}
