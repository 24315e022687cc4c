// A room wider than its first view: that view's camera follows a player moving right, keeping
// it 64 units inside the view's right edge and stopping at the room's end. The second view's
// camera pans by an update script instead, although it is told to follow the player too. A
// controller reads both cameras back each frame and makes, queries and destroys one of its own.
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
    kCameraSetUpdateScript,
    kCameraSetViewTarget,
};
constexpr int kScrPan = 0;

int g_frame = 0;

}  // namespace

// The second view's update script: 10 units right every frame.
RValue& kvl_Script_scr_pan(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    const double cam = Num(self, kViewGetCamera, {1});
    Num(self, kCameraSetViewPos, {cam, Num(self, kCameraGetViewX, {cam}) + 10, 0});
    return result;
}

void kvl_Object_obj_player_Create_0(CInstance* self, CInstance*) { self->SetHspeed(50); }

void kvl_Object_obj_ctl_Step_2(CInstance* self, CInstance*)
{
    ++g_frame;
    CInstance* player = CInstance::Find(100001);
    const double cam = Num(self, kViewGetCamera, {0});
    const double panned = Num(self, kViewGetCamera, {1});
    Trace(self, "frame %d: player x %g, view camera x %g y %g, panned x %g", g_frame,
          player ? double(player->i_x) : -1.0, Num(self, kCameraGetViewX, {cam}), Num(self, kCameraGetViewY, {cam}),
          Num(self, kCameraGetViewX, {panned}));
    if (g_frame == 1) {
        Num(self, kCameraSetUpdateScript, {panned, kScrPan});
        Num(self, kCameraSetViewTarget, {panned, 100001});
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
    // Each view's camera is active only while its view is drawn: between frames none is.
    if (g_frame == 2) Trace(self, "active camera between frames %g", Num(self, kCameraGetActive, {}));
    if (g_frame == 20) test_game::GameEnd(self);
}
