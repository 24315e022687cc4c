/*
 * Connects the camera manager and the window views to the running game. Cameras_Install hands them
 * small functions that answer for instances, rooms, scripts and the window. After that,
 * Cameras_StartRoom and Cameras_EndRoom mark a room's beginning and end, and Room_UpdateViews
 * moves the views and defines them for the window. g_isPelk decides whether views move through
 * cameras or by their own records. Run_Room may be null, so the functions called from outside test
 * it before they read it.
 */
#include "runner/run/rooms/camera_wiring.h"

#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/core/array.h"
#include "runner/core/gc.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/context.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/passes.h"
#include "runner/instance/run_state.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/window_views.h"
#include "runner/platform/gl_view.h"
#include "runner/platform/input.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/scripts.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"

namespace {

// Splits the two kinds of follow target: 100005 is looked up as an instance id, 5 as an object
// index.
constexpr int kFirstInstanceId = 100000;

bool Live(const CInstance* i) { return i && !(i->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)); }

CInstance* FollowedInstance(int target)
{
    if (target >= kFirstInstanceId) {
        CInstance* i = CInstance::Find(target);
        return Live(i) ? i : nullptr;
    }
    CObjectKV* object = Object_Lookup(target);
    if (!object) return nullptr;
    // For an object, the first live instance in its recursive list is followed; destroyed and
    // deactivated ones are passed over. With several live instances, the list's order decides.
    for (SInstanceNode* n = object->m_InstancesRecursive.head; n; n = n->next)
        if (Live(n->inst)) return n->inst;
    return nullptr;
}

// The point is floored to whole units, so 10.7 gives 10 and -0.5 gives -1. When there is nobody to
// follow, it returns false and leaves *x and *y unwritten.
bool TargetPoint(int target, float* x, float* y)
{
    CInstance* i = FollowedInstance(target);
    if (!i) return false;
    if (i->i_flags & INSTF_BBOX_DIRTY) i->Compute_BoundingBox(true);
    *x = std::floor(i->i_x);
    *y = std::floor(i->i_y);
    return true;
}

bool RoomSize(int* w, int* h)
{
    if (!Run_Room) return false;
    *w = Run_Room->m_width;
    *h = Run_Room->m_height;
    return true;
}

bool IsCallable(const RValue* v) { return JS_IsCallable(v); }

// The value is either an object, called directly, or a number taken as a script index. The
// script's result is released unread, and the return is true even when nothing ran.
bool RunScript(const RValue* value, CInstance* scriptInstance)
{
    RValue result = MakeUndefined();
    RValue fn = *value;
    if (KIND_RValue(value) == VALUE_OBJECT) {
        Call_RValue(scriptInstance, &result, &fn, 0, nullptr);
    } else {
        int index = KIND_RValue(value) == VALUE_INT32   ? value->v32
                    : KIND_RValue(value) == VALUE_INT64 ? int(value->v64)
                                                        : int(value->val);
        // In a JS project the global object stands in both instance places and scriptInstance is
        // not used. Otherwise a script index needs scriptInstance, and a null one means the script
        // is not run.
        if (g_fIsJSProject) {
            auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
            Script_Perform(index, global, global, 0, &result, nullptr);
        } else if (scriptInstance) {
            Script_Perform(index, scriptInstance, scriptInstance, 0, &result, nullptr);
        }
    }
    FREE_RValue(&result);
    return true;
}

CInstance* MakeScriptInstance() { return CInstance::Alloc(0.0f, 0.0f, -1, g_DummyObjectIndex, false); }

void DropScriptInstance(CInstance* i)
{
    // Scripts may have kept it: the collector decides when it goes, but it leaves the dummy
    // object's lists now, since that object may go first.
    if (g_fGarbageCollection) i->DisconnectFromLists();
    else delete i;
}

bool RoomViewCameras(int ids[8])
{
    if (!Run_Room) return false;
    for (int i = 0; i < 8; ++i) ids[i] = Run_Room->m_Views[i].cameraId;
    return true;
}

double Epsilon() { return g_KVLMathEpsilon; }

void WindowDisplay(SWindowDisplay* d)
{
    // A client size of zero or less is reported as 1, so dividing by it stays defined. The other
    // sizes go out as they are.
    d->clientW = g_ClientWidth > 0 ? g_ClientWidth : 1;
    d->clientH = g_ClientHeight > 0 ? g_ClientHeight : 1;
    d->deviceW = g_DeviceWidth;
    d->deviceH = g_DeviceHeight;
    d->appW = g_ApplicationWidth;
    d->appH = g_ApplicationHeight;
    d->keepAspect = g_KeepAspectRatio;
    d->usingAppSurface = g_bUsingAppSurface;
}

void WindowToRoom(float wx, float wy, float* rx, float* ry)
{
    // Without a room the window's own position is the answer.
    if (!Run_Room) return;
    // The conversion works in whole units: a window x of 10.9 goes in as 10.
    int x = 0, y = 0;
    GR_Window_Views_Convert(int(wx), int(wy), &x, &y);
    *rx = float(x);
    *ry = float(y);
}

bool PassCameraBounds(int cameraId, float corners[8])
{
    CCamera* c = g_CM.GetCamera(cameraId);
    if (!c) return false;
    // A view that has changed is rebuilt before its inverse matrix is read; otherwise the corners
    // could belong to the camera's earlier position.
    if (c->IsViewDirty()) c->BuildView();
    const float* m = c->GetInvViewProjMat().m;
    const float clip[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        // Takes each clip corner back to room coordinates, with z as 0 and w as 1. With m[0] =
        // 320, m[4] = 0 and m[12] = 320, clip x -1 gives 0 and 1 gives 640. The corners go round
        // the rectangle, stored as x, y pairs.
        corners[2 * k] = m[0] * clip[k][0] + m[4] * clip[k][1] + m[12];
        corners[2 * k + 1] = m[1] * clip[k][0] + m[5] * clip[k][1] + m[13];
    }
    return true;
}

// Views without cameras follow by the view record itself, in whole units.
void FollowLegacy(CViewKV& v)
{
    // A negative object means the view follows nobody and stays where it is. Run_Room is read
    // below without a test, so the caller must have made sure of a room.
    if (v.object < 0) return;
    float px, py;
    if (!TargetPoint(v.object, &px, &py)) return;
    v.viewX = Camera_FollowAxis(v.viewX, v.viewW, float(v.borderX), float(v.speedX), px, float(Run_Room->m_width));
    v.viewY = Camera_FollowAxis(v.viewY, v.viewH, float(v.borderY), float(v.speedY), py, float(Run_Room->m_height));
}

}  // namespace

void Cameras_Install()
{
    g_CameraHooks.targetPoint = TargetPoint;
    g_CameraHooks.roomSize = RoomSize;
    g_CameraHooks.isCallable = IsCallable;
    g_CameraHooks.runScript = RunScript;
    g_CameraHooks.makeScriptInstance = MakeScriptInstance;
    g_CameraHooks.dropScriptInstance = DropScriptInstance;
    g_CameraHooks.roomViewCameras = RoomViewCameras;
    g_CameraHooks.epsilon = Epsilon;
    g_pfnWindowDisplay = WindowDisplay;
    g_pfnWindowToRoom = WindowToRoom;
    g_pfnPassCameraBounds = PassCameraBounds;
    INITIALIZE_Graphics_Window();
    CCameraManager::SetupKVLFunctions();
}

void Cameras_StartRoom()
{
    g_ViewsThroughCameras = g_isPelk;
    if (g_isPelk) g_CM.StartRoom();
}

void Cameras_EndRoom()
{
    if (!Run_Room) return;
    // Cameras take on their room's persistence before EndRoom is called. Views that are not
    // visible count too; an id of -1, or one the manager does not find, is skipped.
    for (const CViewKV& v : Run_Room->m_Views)
        if (CCamera* c = v.cameraId == -1 ? nullptr : g_CM.GetCamera(v.cameraId)) c->m_kept = Run_Room->m_persistent;
    if (g_isPelk) g_CM.EndRoom();
}

void Room_UpdateViews()
{
    // Counts calls, including those made without a room.
    ++g_CameraFrameCount;
    g_ViewsThroughCameras = g_isPelk;
    if (!Run_Room) return;
    if (!Run_Room->m_enableViews) {
        // With views switched off, all eight window views are withdrawn, so none stays defined
        // from an earlier frame. The default camera then gets the whole room, starting at 0, 0.
        for (int i = 0; i < 8; ++i) GR_Window_View_UnDefine(i);
        if (g_isPelk) g_CM.UpdateDefaultCamera(0, 0, float(Run_Room->m_width), float(Run_Room->m_height), 0);
        return;
    }
    SRoomViewIn in[8];
    for (int i = 0; i < 8; ++i) {
        CViewKV& v = Run_Room->m_Views[i];
        if (v.visible) {
            if (g_isPelk) {
                // Set around the update so that code reached from it reads the index of this view,
                // then put back to 0.
                Current_View = i;
                if (CCamera* c = v.cameraId == -1 ? nullptr : g_CM.GetCamera(v.cameraId)) c->CameraUpdate();
                Current_View = 0;
            } else {
                FollowLegacy(v);
            }
        }
        // Copied after the view has moved, so the window gets this frame's position. Hidden views
        // are passed as well, which keeps slot i for view i. The values are matched to SRoomViewIn
        // by position, so their order must follow its fields.
        in[i] = {v.visible, v.viewX, v.viewY, v.viewW, v.viewH,     v.portX,
                 v.portY,   v.portW, v.portH, v.angle, v.surfaceId, v.cameraId};
    }
    Window_DefineRoomViews(in, g_ApplicationWidth, g_ApplicationHeight);
}
