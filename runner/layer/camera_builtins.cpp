// The script's camera built-ins and the view built-ins that forward to the room's view rows.
#include <cstring>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/variable_table.h"
#include "runner/gfx/gl/context.h"
#include "runner/layer/camera_manager.h"

// The parameter names are part of the contract: the macros further down expand to bodies that use
// result, self, argc and args by name.
#define CAMERA_BUILTIN(NAME) static void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace {

// Insists on an exact argument count and reports a mismatch under the script-side name. The
// callers store -1 in result beforehand, so returning on false leaves the script with -1.
bool Count(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// Reads args[0] without looking at argc, so the count has to be checked first. An id that no
// camera has gives null, which the callers treat as nothing to do.
CCamera* Arg(RValue* args) { return g_CM.GetCamera(VXGetInt32(args, 0)); }

// Hands a matrix to the script as a new flat array of 16 reals, element k being m.m[k]. MatrixArg
// reads the same order, so a matrix got from one camera can be passed to another as it is.
void MatrixResult(RValue& result, const vxMatrix& m)
{
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(16);
    for (int k = 0; k < 16; ++k) a->m_pArray[k] = MakeReal(m.m[k]);
    // MakeUndefined replaces the whole value, so it has to come before the array pointer and the
    // kind are filled in.
    result = MakeUndefined();
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}

// Converts a script array to a matrix, the reverse of MatrixResult. On false an error has been
// raised and *out has not been written, so the caller must not use it.
bool MatrixArg(RValue* v, const char* name, vxMatrix* out)
{
    if (KIND_RValue(v) != VALUE_ARRAY || !v->pRefArray) {
        VXError("%s() - array invalid (has it been created properly?)", name);
        return false;
    }
    RefDynamicArrayOfRValue* a = v->pRefArray;
    // Only a flat array passes: four nested rows of four have length 4 and are refused.
    if (a->m_length != 16) {
        VXError("%s() - must be 16 entries in array", name);
        return false;
    }
    for (int k = 0; k < 16; ++k) out->m[k] = VXGetFloat(a->m_pArray, k);
    return true;
}

}  // namespace

// ---- creating, destroying, applying ----

CAMERA_BUILTIN(F_CameraCreate)
{
    // Stored before the argument check so that the error path returns -1, which is never the id of
    // a camera in the table.
    result = MakeReal(-1);
    if (argc != 0) {
        VXError("camera_create() - doesn't take any arguments");
        return;
    }
    result = MakeReal(g_CM.CreateCamera()->GetID());
}

// Takes x, y, width and height, then optionally angle, target, x speed, y speed, x border and y
// border. Each optional value is tested on its own, so with seven arguments the x speed is the
// script's and the y speed is the default.
CAMERA_BUILTIN(F_CameraCreateView)
{
    result = MakeReal(-1);
    if (argc < 4) {
        VXError("camera_create_view() - must have at least 4 arguments");
        return;
    }
    CCamera* c = g_CM.CreateCamera();
    result = MakeReal(c->GetID());
    c->SetViewX(VXGetFloat(args, 0));
    c->SetViewY(VXGetFloat(args, 1));
    c->SetViewWidth(VXGetFloat(args, 2));
    c->SetViewHeight(VXGetFloat(args, 3));
    c->SetViewAngle(argc > 4 ? VXGetFloat(args, 4) : 0.0f);
    // CameraUpdate follows a target only when its id is 0 or more, so -1 gives a camera that stays
    // where it is put.
    c->SetTargetInstance(argc > 5 ? VXGetInt32(args, 5) : -1);
    // Camera_FollowAxis limits the step only for speeds of 0 or more. The default of -1 therefore
    // lets the view reach its target in one update, while 0 would hold it still.
    c->SetViewSpeedX(argc > 6 ? VXGetFloat(args, 6) : -1.0f);
    c->SetViewSpeedY(argc > 7 ? VXGetFloat(args, 7) : -1.0f);
    c->SetViewBorderX(argc > 8 ? VXGetFloat(args, 8) : 0.0f);
    c->SetViewBorderY(argc > 9 ? VXGetFloat(args, 9) : 0.0f);
    // Build2DView takes the centre of the view, not its corner: x 100 with width 640 gives 420,
    // and y 50 with height 480 gives 290.
    c->Build2DView(c->GetViewX() + c->GetViewWidth() * 0.5f, c->GetViewY() + c->GetViewHeight() * 0.5f);
}

// The result is -1 whether or not a camera was destroyed. An unknown id is ignored by
// DestroyCamera, which also drops the camera from the active slot and the room list.
CAMERA_BUILTIN(F_CameraDestroy)
{
    result = MakeReal(-1);
    if (Count(argc, 1, "camera_destroy")) g_CM.DestroyCamera(VXGetInt32(args, 0));
}

CAMERA_BUILTIN(F_CameraApply)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "camera_apply")) return;
    if (CCamera* c = Arg(args)) c->ApplyMatrices();
}

CAMERA_BUILTIN(F_CameraGetActive)
{
    CCamera* c = g_CM.GetActiveCamera();
    // With no active camera, as after the active one was destroyed, the script gets -1.
    result = MakeReal(c ? c->GetID() : -1);
}

CAMERA_BUILTIN(F_CameraGetDefault)
{
    // The stored id is looked up and not just returned, so a default whose camera has been
    // destroyed reads as -1.
    CCamera* c = g_CM.GetCamera(g_DefaultCameraID);
    result = MakeReal(c ? g_DefaultCameraID : -1);
}

CAMERA_BUILTIN(F_CameraSetDefault)
{
    if (argc < 1) return;
    int id = VXGetInt32(args, 0);
    // The default changes only to a camera that exists; an unknown id, -1 included, leaves the
    // previous default in place.
    if (g_CM.GetCamera(id)) g_DefaultCameraID = id;
}

// ---- matrices ----

CAMERA_BUILTIN(F_CameraSetViewMat)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "camera_set_view_mat")) return;
    CCamera* c = Arg(args);
    vxMatrix m;
    // The camera is tested first, so a malformed array raises its error only when the id names a
    // camera.
    if (!c || !MatrixArg(&args[1], "camera_set_view_mat", &m)) return;
    // A pending rebuild from the position, size or angle setters runs before the script's matrix
    // is stored, so that the matrix goes in on top of the rebuilt ones.
    if (c->IsViewDirty()) c->BuildView();
    c->SetViewMat(m);
}

CAMERA_BUILTIN(F_CameraSetProjMat)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "camera_set_proj_mat")) return;
    CCamera* c = Arg(args);
    vxMatrix m;
    if (!c || !MatrixArg(&args[1], "camera_set_proj_mat", &m)) return;
    // Same order as for the view matrix: the pending rebuild first, then the script's projection.
    if (c->IsViewDirty()) c->BuildView();
    c->SetProjMat(m);
}

CAMERA_BUILTIN(F_CameraGetViewMat)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "camera_get_view_mat")) return;
    CCamera* c = Arg(args);
    if (!c) return;
    // The view setters only mark the camera dirty, so without this a script that moves the camera
    // and reads the matrix at once would get the one from before the move.
    if (c->IsViewDirty()) c->BuildView();
    MatrixResult(result, c->GetViewMat());
}

CAMERA_BUILTIN(F_CameraGetProjMat)
{
    result = MakeReal(-1);
    if (!Count(argc, 1, "camera_get_proj_mat")) return;
    CCamera* c = Arg(args);
    if (!c) return;
    if (c->IsViewDirty()) c->BuildView();
    // A script reads the projection as it set it while the window is the target; inside a
    // surface it reads it flipped in y, as the surface receives it relative to the window.
    vxMatrix m = c->GetProjMat();
    // Negates elements 1, 5, 9 and 13, the y column, so an m[5] of -1.5 is returned as 1.5. The
    // work is done on a local copy, and the camera's own projection keeps its sign.
    if (g_RenderTargetActive == -1)
        for (int r = 0; r < 4; ++r) m.m[4 * r + 1] = -m.m[4 * r + 1];
    MatrixResult(result, m);
}

// ---- scripts ----

#define CAMERA_SCRIPT_SET(FN, NAME, SETTER)              \
    CAMERA_BUILTIN(FN)                                   \
    {                                                    \
        result = MakeReal(-1);                           \
        if (!Count(argc, 2, NAME)) return;               \
        if (CCamera* c = Arg(args)) c->SETTER(&args[1]); \
    }
// The getter writes straight over the -1 in result, so -1 remains only when the count is wrong or
// the id is unknown.
#define CAMERA_SCRIPT_GET(FN, NAME, GETTER)             \
    CAMERA_BUILTIN(FN)                                  \
    {                                                   \
        result = MakeReal(-1);                          \
        if (!Count(argc, 1, NAME)) return;              \
        if (CCamera* c = Arg(args)) c->GETTER(&result); \
    }

// The second argument is passed on as an RValue without conversion to a number, so a method
// reaches the camera as a method and not only as a script index.
CAMERA_SCRIPT_SET(F_CameraSetUpdateScript, "camera_set_update_script", SetUpdateScript)
CAMERA_SCRIPT_SET(F_CameraSetBeginScript, "camera_set_begin_script", SetBeginScript)
CAMERA_SCRIPT_SET(F_CameraSetEndScript, "camera_set_end_script", SetEndScript)
CAMERA_SCRIPT_GET(F_CameraGetUpdateScript, "camera_get_update_script", GetUpdateScript)
CAMERA_SCRIPT_GET(F_CameraGetBeginScript, "camera_get_begin_script", GetBeginScript)
CAMERA_SCRIPT_GET(F_CameraGetEndScript, "camera_get_end_script", GetEndScript)

// ---- view settings ----

#define CAMERA_SET_PAIR(FN, NAME, SETX, SETY, DIRTY) \
    CAMERA_BUILTIN(FN)                               \
    {                                                \
        result = MakeReal(-1);                       \
        if (!Count(argc, 3, NAME)) return;           \
        CCamera* c = Arg(args);                      \
        if (!c) return;                              \
        c->SETX(VXGetFloat(args, 1));                \
        c->SETY(VXGetFloat(args, 2));                \
        if (DIRTY) c->SetViewDirty();                \
    }

CAMERA_SET_PAIR(F_CameraSetViewPos, "camera_set_view_pos", SetViewX, SetViewY, true)
CAMERA_SET_PAIR(F_CameraSetViewSize, "camera_set_view_size", SetViewWidth, SetViewHeight, true)
CAMERA_SET_PAIR(F_CameraSetViewSpeed, "camera_set_view_speed", SetViewSpeedX, SetViewSpeedY, false)
CAMERA_SET_PAIR(F_CameraSetViewBorder, "camera_set_view_border", SetViewBorderX, SetViewBorderY, false)

CAMERA_BUILTIN(F_CameraSetViewAngle)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "camera_set_view_angle")) return;
    if (CCamera* c = Arg(args)) {
        c->SetViewAngle(VXGetFloat(args, 1));
        // The angle goes into the matrices, so they are now out of date. They are rebuilt later,
        // by CameraUpdate or by the first matrix built-in that finds the camera dirty.
        c->SetViewDirty();
    }
}

CAMERA_BUILTIN(F_CameraSetViewTarget)
{
    result = MakeReal(-1);
    if (!Count(argc, 2, "camera_set_view_target")) return;
    // No dirty mark is needed: the target is not part of the matrices and is read at the next
    // CameraUpdate. A negative id stops the following.
    if (CCamera* c = Arg(args)) c->SetTargetInstance(VXGetInt32(args, 1));
}

// Registered under no name: kept for compiled code that calls it directly.
CAMERA_BUILTIN(F_CameraSetView)
{
    // The argument order differs from camera_create_view: after the size come speeds (5, 6),
    // borders (7, 8), angle (9) and target (10), whereas there angle and target come before the
    // speeds. All eleven arguments are required.
    result = MakeReal(-1);
    if (!Count(argc, 11, "camera_set_view")) return;
    CCamera* c = Arg(args);
    if (!c) return;
    c->SetViewX(VXGetFloat(args, 1));
    c->SetViewY(VXGetFloat(args, 2));
    c->SetViewWidth(VXGetFloat(args, 3));
    c->SetViewHeight(VXGetFloat(args, 4));
    c->SetViewSpeedX(VXGetFloat(args, 5));
    c->SetViewSpeedY(VXGetFloat(args, 6));
    c->SetViewBorderX(VXGetFloat(args, 7));
    c->SetViewBorderY(VXGetFloat(args, 8));
    c->SetViewAngle(VXGetFloat(args, 9));
    c->SetTargetInstance(VXGetInt32(args, 10));
    // One mark at the end covers position, size and angle together, so the matrices are rebuilt
    // once and not after each setter.
    c->SetViewDirty();
}

// Returns a stored setting, which is current even while the matrices are dirty, so no rebuild is
// needed. A -1 is ambiguous for some of these: it is also the speed without a limit and the target
// of a camera that follows nothing.
#define CAMERA_GET(FN, NAME, GETTER)                                \
    CAMERA_BUILTIN(FN)                                              \
    {                                                               \
        result = MakeReal(-1);                                      \
        if (!Count(argc, 1, NAME)) return;                          \
        if (CCamera* c = Arg(args)) result = MakeReal(c->GETTER()); \
    }

CAMERA_GET(F_CameraGetViewX, "camera_get_view_x", GetViewX)
CAMERA_GET(F_CameraGetViewY, "camera_get_view_y", GetViewY)
CAMERA_GET(F_CameraGetViewWidth, "camera_get_view_width", GetViewWidth)
CAMERA_GET(F_CameraGetViewHeight, "camera_get_view_height", GetViewHeight)
CAMERA_GET(F_CameraGetViewSpeedX, "camera_get_view_speed_x", GetViewSpeedX)
CAMERA_GET(F_CameraGetViewSpeedY, "camera_get_view_speed_y", GetViewSpeedY)
CAMERA_GET(F_CameraGetViewBorderX, "camera_get_view_border_x", GetViewBorderX)
CAMERA_GET(F_CameraGetViewBorderY, "camera_get_view_border_y", GetViewBorderY)
CAMERA_GET(F_CameraGetViewAngle, "camera_get_view_angle", GetViewAngle)
CAMERA_GET(F_CameraGetViewTarget, "camera_get_view_target", GetTargetInstance)

// ---- the room's views, through their built-in variable rows ----

namespace {

RVariableRoutine* ViewRow(const char* name) { return Variable_BuiltIn_Row(Variable_BuiltIn_Find(name)); }

// Turns a function call into an indexed read of a built-in variable: args[0] is the view number
// and becomes the array index. With no row, no getter or no argument, result is left as it came
// in.
void ViewGet(const char* row, RValue& result, CInstance* self, int argc, RValue* args)
{
    RVariableRoutine* r = ViewRow(row);
    if (!r || !r->f_get_routine || argc < 1) return;
    r->f_get_routine(self, VXGetInt32(args, 0), &result);
}

void ViewSet(const char* row, CInstance* self, int argc, RValue* args)
{
    RVariableRoutine* r = ViewRow(row);
    if (!r || !r->f_set_routine || argc < 2) return;
    // The value is converted to a real first, so the row's setter receives a real whatever numeric
    // kind the script passed.
    RValue v = MakeReal(VXGetReal(args, 1));
    r->f_set_routine(self, VXGetInt32(args, 0), &v);
}

}  // namespace

// Getter and setter are made from one row name, so the two always address the same variable.
#define VIEW_PAIR(GETFN, SETFN, ROW)                                  \
    CAMERA_BUILTIN(GETFN) { ViewGet(ROW, result, self, argc, args); } \
    CAMERA_BUILTIN(SETFN) { ViewSet(ROW, self, argc, args); }

VIEW_PAIR(F_ViewGetCamera, F_ViewSetCamera, "view_camera")
VIEW_PAIR(F_ViewGetVisible, F_ViewSetVisible, "view_visible")
VIEW_PAIR(F_ViewGetXport, F_ViewSetXport, "view_xport")
VIEW_PAIR(F_ViewGetYport, F_ViewSetYport, "view_yport")
VIEW_PAIR(F_ViewGetWport, F_ViewSetWport, "view_wport")
VIEW_PAIR(F_ViewGetHport, F_ViewSetHport, "view_hport")
VIEW_PAIR(F_ViewGetSurfaceID, F_ViewSetSurfaceID, "view_surface_id")

void CCameraManager::SetupKVLFunctions()
{
    struct Row {
        const char* name;
        TRoutine fn;
        int argc;
    };
    // Every script name is bound here, so a new built-in needs a row as well as a body. The count
    // for camera_create_view is its minimum of 4, though the function reads up to ten; most others
    // repeat the number that the body checks.
    static const Row rows[] = {
        {"camera_create", F_CameraCreate, 0},
        {"camera_create_view", F_CameraCreateView, 4},
        {"camera_destroy", F_CameraDestroy, 1},
        {"camera_apply", F_CameraApply, 1},
        {"camera_get_active", F_CameraGetActive, 0},
        {"camera_get_default", F_CameraGetDefault, 0},
        {"camera_set_default", F_CameraSetDefault, 1},
        {"camera_set_view_mat", F_CameraSetViewMat, 2},
        {"camera_set_proj_mat", F_CameraSetProjMat, 2},
        {"camera_set_update_script", F_CameraSetUpdateScript, 2},
        {"camera_set_begin_script", F_CameraSetBeginScript, 2},
        {"camera_set_end_script", F_CameraSetEndScript, 2},
        {"camera_set_view_pos", F_CameraSetViewPos, 3},
        {"camera_set_view_size", F_CameraSetViewSize, 3},
        {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
        {"camera_set_view_border", F_CameraSetViewBorder, 3},
        {"camera_set_view_angle", F_CameraSetViewAngle, 2},
        {"camera_set_view_target", F_CameraSetViewTarget, 2},
        {"camera_get_view_mat", F_CameraGetViewMat, 1},
        {"camera_get_proj_mat", F_CameraGetProjMat, 1},
        {"camera_get_update_script", F_CameraGetUpdateScript, 1},
        {"camera_get_begin_script", F_CameraGetBeginScript, 1},
        {"camera_get_end_script", F_CameraGetEndScript, 1},
        {"camera_get_view_x", F_CameraGetViewX, 1},
        {"camera_get_view_y", F_CameraGetViewY, 1},
        {"camera_get_view_width", F_CameraGetViewWidth, 1},
        {"camera_get_view_height", F_CameraGetViewHeight, 1},
        {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
        {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
        {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
        {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
        {"camera_get_view_angle", F_CameraGetViewAngle, 1},
        {"camera_get_view_target", F_CameraGetViewTarget, 1},
        {"view_get_camera", F_ViewGetCamera, 1},
        {"view_get_visible", F_ViewGetVisible, 1},
        {"view_get_xport", F_ViewGetXport, 1},
        {"view_get_yport", F_ViewGetYport, 1},
        {"view_get_wport", F_ViewGetWport, 1},
        {"view_get_hport", F_ViewGetHport, 1},
        {"view_get_surface_id", F_ViewGetSurfaceID, 1},
        {"view_set_camera", F_ViewSetCamera, 2},
        {"view_set_visible", F_ViewSetVisible, 2},
        {"view_set_xport", F_ViewSetXport, 2},
        {"view_set_yport", F_ViewSetYport, 2},
        {"view_set_wport", F_ViewSetWport, 2},
        {"view_set_hport", F_ViewSetHport, 2},
        {"view_set_surface_id", F_ViewSetSurfaceID, 2},
    };
    for (const Row& r : rows) Function_Add(r.name, r.fn, r.argc, true);
    (void)F_CameraSetView;
}
