// A room wider than its one view: the view's camera follows a player moving right, keeping it
// 64 units inside the view's right edge and stopping at the room's end. A controller reads the
// camera back each frame and makes, queries and destroys a camera of its own.
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"

using test_game::Num;
using test_game::Trace;

namespace {

enum {
    kViewGetCamera = 2,
    kCameraGetViewX,
    kCameraGetViewY,
    kCameraGetViewWidth,
    kCameraCreateView,
    kCameraGetViewSpeedX,
    kCameraGetViewBorderX,
    kCameraGetViewTarget,
    kCameraGetViewMat,
    kCameraDestroy,
    kCameraGetActive,
    kCameraSetViewPos,
    kCameraGetDefault,
    kCameraCreate,
    kViewGetWport,
};

int g_frame = 0;

}  // namespace

void kvl_Object_obj_player_Create_0(CInstance* self, CInstance*) { self->SetHspeed(50); }

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    ++g_frame;
    CInstance* player = CInstance::Find(100001);
    const double cam = Num(self, kViewGetCamera, {0});
    Trace(self, "frame %d: player x %g, view camera x %g y %g", g_frame, player ? double(player->i_x) : -1.0,
          Num(self, kCameraGetViewX, {cam}), Num(self, kCameraGetViewY, {cam}));
    if (g_frame == 1) {
        Trace(self, "view camera width %g, border %g, target %g, port width %g", Num(self, kCameraGetViewWidth, {cam}),
              Num(self, kCameraGetViewBorderX, {cam}), Num(self, kCameraGetViewTarget, {cam}),
              Num(self, kViewGetWport, {0}));
        const double mine = Num(self, kCameraCreateView, {0, 0, 320, 240});
        RValue mat = test_game::Call(self, kCameraGetViewMat, {mine});
        const bool array = (mat.kind & MASK_KIND_RVALUE) == VALUE_ARRAY;
        FREE_RValue(&mat);
        Num(self, kCameraSetViewPos, {mine, 30, 40});
        Trace(self, "own camera: speed %g, border %g, target %g, matrix is an array %d, moved to %g",
              Num(self, kCameraGetViewSpeedX, {mine}), Num(self, kCameraGetViewBorderX, {mine}),
              Num(self, kCameraGetViewTarget, {mine}), array ? 1 : 0, Num(self, kCameraGetViewX, {mine}));
        Num(self, kCameraDestroy, {mine});
        const double gone = Num(self, kCameraGetViewX, {mine});
        const double fresh = Num(self, kCameraCreate, {});
        Trace(self, "destroyed: x %g, default camera %g, a new camera reuses its id %d", gone,
              Num(self, kCameraGetDefault, {}), fresh == mine ? 1 : 0);
    }
    // The first drawn frame applied the view's camera.
    if (g_frame == 2) Trace(self, "active is the view camera %d", Num(self, kCameraGetActive, {}) == cam ? 1 : 0);
    if (g_frame == 20) test_game::GameEnd(self);
}
