// The room editing built-ins: rooms made, copied and assigned at run time, a stored room's size,
// caption, persistence, colour, views and cameras, and the instances it creates when it starts.
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/layer/camera.h"
#include "runner/layer/camera_manager.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

namespace {

// Reads args[0], so the argument count must be checked first. Callers test the result for null and
// leave everything unchanged when there is no such room.
CRoom* RoomArg(RValue* args) { return Room_Data(VXGetInt32(args, 0)); }

// The view of argument 1 for the view built-ins: 0 to 7 only, and only a slot that holds a view.
CViewKV* ViewArg(CRoom* room, RValue* args)
{
    // The cast to unsigned lets one comparison reject both ends: -1 becomes 4294967295 and fails
    // the test against 8, just as 8 does.
    const uint32_t view = uint32_t(VXGetInt32(args, 1));
    return room && view < 8 ? &room->m_Views[view] : nullptr;
}

RESOURCE_BUILTIN(F_RoomExists)
{
    if (!Resource_Args(argc, 1, "room_exists")) return;
    Resource_Real(result, Room_Exists(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_RoomGetName)
{
    if (!Resource_Args(argc, 1, "room_get_name")) return;
    Resource_String(result, Room_Name(VXGetInt32(args, 0)));
}

RESOURCE_BUILTIN(F_RoomSetWidth)
{
    if (!Resource_Args(argc, 2, "room_set_width")) return;
    if (CRoom* r = RoomArg(args)) r->m_width = VXGetInt32(args, 1);
}

RESOURCE_BUILTIN(F_RoomSetHeight)
{
    if (!Resource_Args(argc, 2, "room_set_height")) return;
    if (CRoom* r = RoomArg(args)) r->m_height = VXGetInt32(args, 1);
}

RESOURCE_BUILTIN(F_RoomSetCaption)
{
    if (!Resource_Args(argc, 2, "room_set_caption")) return;
    CRoom* r = RoomArg(args);
    if (!r) return;
    // The room owns its caption, so the old text is freed and a copy of the new one stored. A null
    // text is stored as an empty string.
    const char* text = VXGetString(args, 1);
    VXFree(r->m_pCaption);
    r->m_pCaption = VXStrDup(text ? text : "");
}

RESOURCE_BUILTIN(F_RoomSetPersistent)
{
    if (!Resource_Args(argc, 2, "room_set_persistent")) return;
    if (CRoom* r = RoomArg(args)) r->m_persistent = VXGetBool(args, 1);
}

// Registered as room_set_background_color and room_set_background_colour.
RESOURCE_BUILTIN(F_RoomSetBackgroundColor)
{
    // Both spellings run this function, so a call through either one raises the error with the
    // "colour" spelling.
    if (!Resource_Args(argc, 3, "room_set_background_colour")) return;
    if (CRoom* r = RoomArg(args)) {
        r->m_colour = uint32_t(VXGetInt32(args, 1));
        // The third argument only decides whether the colour is shown; the colour is stored even
        // when it is false.
        r->m_showColour = VXGetBool(args, 2);
    }
}

RESOURCE_BUILTIN(F_RoomSetViewEnabled)
{
    if (!Resource_Args(argc, 2, "room_set_view_enabled")) return;
    if (CRoom* r = RoomArg(args)) r->m_enableViews = VXGetBool(args, 1);
}

RESOURCE_BUILTIN(F_RoomSetViewport)
{
    if (!Resource_Args(argc, 7, "room_set_viewport")) return;
    // An unknown room or a view outside the range changes nothing and raises no error.
    if (CViewKV* v = ViewArg(RoomArg(args), args)) {
        v->visible = VXGetBool(args, 2);
        v->portX = VXGetInt32(args, 3);
        v->portY = VXGetInt32(args, 4);
        v->portW = VXGetInt32(args, 5);
        v->portH = VXGetInt32(args, 6);
    }
}

RESOURCE_BUILTIN(F_RoomGetViewport)
{
    if (!Resource_Args(argc, 2, "room_get_viewport")) return;
    // The array has five elements in every case: visible, x, y, width, height. With no such room
    // or view they are all 0, which a script cannot tell from a hidden view of zero size.
    double values[5] = {0, 0, 0, 0, 0};
    if (const CViewKV* v = ViewArg(RoomArg(args), args)) {
        values[0] = v->visible ? 1 : 0;
        values[1] = v->portX, values[2] = v->portY, values[3] = v->portW, values[4] = v->portH;
    }
    Resource_Reals(result, values, 5);
}

RESOURCE_BUILTIN(F_RoomGetCamera)
{
    // Set before the checks, so a missing argument, room or view answers -1. A view whose cameraId
    // is -1 gives the same answer.
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 2, "room_get_camera")) return;
    if (const CViewKV* v = ViewArg(RoomArg(args), args)) Resource_Real(result, v->cameraId);
}

RESOURCE_BUILTIN(F_RoomSetCamera)
{
    if (!Resource_Args(argc, 3, "room_set_camera")) return;
    if (CViewKV* v = ViewArg(RoomArg(args), args)) v->cameraId = VXGetInt32(args, 2);
}

RESOURCE_BUILTIN(F_RoomAdd) { Resource_Real(result, Room_Add()); }

RESOURCE_BUILTIN(F_RoomDuplicate)
{
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 1, "room_duplicate")) return;
    const int source = VXGetInt32(args, 0);
    // A missing source answers -1 without raising an error.
    if (!Room_Exists(source)) return;
    const int copy = Room_Duplicate(source);
    // The cameras named by the copy's views lose their m_roomCamera mark. Views with cameraId -1
    // are skipped, and so are ids for which the manager has no camera.
    if (CRoom* r = Room_Data(copy))
        for (CViewKV& v : r->m_Views)
            if (CCamera* c = v.cameraId != -1 ? g_CM.GetCamera(v.cameraId) : nullptr) c->m_roomCamera = false;
    Resource_Real(result, copy);
}

RESOURCE_BUILTIN(F_RoomAssign)
{
    if (!Resource_Args(argc, 2, "room_assign")) return;
    // Unlike the setters above, a failed assignment raises an error instead of passing silently.
    if (!Room_Assign(VXGetInt32(args, 0), VXGetInt32(args, 1))) VXError("Error assigning a room.");
}

RESOURCE_BUILTIN(F_RoomInstanceAdd)
{
    Resource_Real(result, -1);
    if (!Resource_Args(argc, 4, "room_instance_add")) return;
    CRoom* r = RoomArg(args);
    // With no such room the -1 set at the start is the answer.
    if (!r) return;
    // Positions are narrowed to float before they are stored, so very large coordinates lose their
    // fine fraction.
    const float x = float(VXGetReal(args, 1)), y = float(VXGetReal(args, 2));
    Resource_Real(result, r->AddInstanceToStorage(x, y, VXGetInt32(args, 3)));
}

RESOURCE_BUILTIN(F_RoomInstanceClear)
{
    if (!Resource_Args(argc, 1, "room_instance_clear")) return;
    if (CRoom* r = RoomArg(args)) r->ClearStorageInstances();
}

}  // namespace

// The table order must hold, so the new generation's rows sit in two separate places: the viewport
// pair in the middle and the camera pair at the end. Without newGeneration those four names are
// not registered here.
void Resource_AddRoomBuiltins(bool newGeneration)
{
    Function_Add("room_exists", F_RoomExists, 1, false);
    Function_Add("room_get_name", F_RoomGetName, 1, false);
    Function_Add("room_set_width", F_RoomSetWidth, 2, true);
    Function_Add("room_set_height", F_RoomSetHeight, 2, true);
    Function_Add("room_set_caption", F_RoomSetCaption, 2, true);
    Function_Add("room_set_persistent", F_RoomSetPersistent, 2, true);
    Function_Add("room_set_background_color", F_RoomSetBackgroundColor, 3, true);
    Function_Add("room_set_background_colour", F_RoomSetBackgroundColor, 3, true);
    if (newGeneration) {
        Function_Add("room_set_viewport", F_RoomSetViewport, 7, true);
        Function_Add("room_get_viewport", F_RoomGetViewport, 2, true);
    }
    Function_Add("room_set_view_enabled", F_RoomSetViewEnabled, 2, true);
    Function_Add("room_add", F_RoomAdd, 0, true);
    Function_Add("room_duplicate", F_RoomDuplicate, 1, true);
    Function_Add("room_assign", F_RoomAssign, 2, true);
    Function_Add("room_instance_add", F_RoomInstanceAdd, 4, true);
    Function_Add("room_instance_clear", F_RoomInstanceClear, 1, true);
    if (newGeneration) {
        Function_Add("room_get_camera", F_RoomGetCamera, 2, true);
        Function_Add("room_set_camera", F_RoomSetCamera, 3, true);
    }
}
