/*
 * Connects script-visible global variables to the running room, the room order, the main loop and
 * the game header. The kRows table ties a variable name to its getter and, where writing is
 * offered, its setter, and RoomRows_Install hands these to the built-in variable table. Getters
 * leave their result through Put or PutText, while numeric setters convert the script value before
 * they look at the room. Run_Room may be null: getters then give a fallback such as -1, and writes
 * to room fields are dropped. Setting the room itself only records a request through
 * Command_GotoRoom.
 */
#include "runner/run/rooms/room_rows.h"

#include <cmath>
#include <cstring>

#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/global_state.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/draw/background.h"
#include "runner/gfx/app_surface.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

// Shared exit of the numeric getters. The number arrives as a double, so ints, floats and the -1
// fallback all widen to the one number kind a script sees. The result is true so that a getter can
// return this call directly.
bool Put(RValue* r, double d)
{
    // The slot may still hold an earlier value such as a string. It has to be released before the
    // assignment, which would overwrite the reference to it.
    FREE_RValue(r);
    *r = MakeReal(d);
    return true;
}

// Text counterpart of Put, used for the caption and the header's names.
bool PutText(RValue* r, const char* text)
{
    FREE_RValue(r);
    // Null becomes an empty string here, so getters can pass a caption or name pointer without
    // testing it first.
    VXCreateString(r, text ? text : "");
    return true;
}

// A value that is already a real is read straight from its field; any other kind goes through the
// general conversion.
double Num(const RValue* v) { return KIND_RValue(v) == VALUE_REAL ? v->val : REAL_RValue_Ex(v); }
// Rounds to the nearest integer instead of cutting the fraction off. In the default rounding mode
// ties go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -1.6 gives -2.
int Rounded(const RValue* v) { return static_cast<int>(std::nearbyint(Num(v))); }
// The value is rounded before the test, so the border lies just above one half: 0.5 rounds to 0
// and is false, 0.6 rounds to 1 and is true. Negative numbers are false.
bool Flag(const RValue* v) { return std::nearbyint(Num(v)) > 0.0; }

// Indexed rows address records 0 to 7; any other index addresses record 0.
int Slot(int index) { return index >= 0 && index < 8 ? index : 0; }

// ---- the room and the room order ----

bool GV_Room(CInstance*, int, RValue* r) { return Put(r, Current_Room); }
// Reading the variable straight after this still gives the old room, because the request changes
// New_Room while the getter reads Current_Room.
bool SV_Room(CInstance*, int, RValue* v)
{
    Command_GotoRoom(Rounded(v));
    return true;
}
// Both ends come from the room order, not from the lowest and highest room number, and are -1 when
// that order is empty.
bool GV_RoomFirst(CInstance*, int, RValue* r) { return Put(r, Room_First()); }
bool GV_RoomLast(CInstance*, int, RValue* r) { return Put(r, Room_Last()); }

// The -1 tells a script that no room is running.
bool GV_RoomWidth(CInstance*, int, RValue* r) { return Put(r, Run_Room ? Run_Room->m_width : -1); }
bool SV_RoomWidth(CInstance*, int, RValue* v)
{
    // Converted before the room test, so the conversion runs even when there is no room to store
    // into. The other numeric setters keep the same order.
    const int n = Rounded(v);
    if (Run_Room) Run_Room->m_width = n;
    return true;
}
bool GV_RoomHeight(CInstance*, int, RValue* r) { return Put(r, Run_Room ? Run_Room->m_height : -1); }
bool SV_RoomHeight(CInstance*, int, RValue* v)
{
    const int n = Rounded(v);
    if (Run_Room) Run_Room->m_height = n;
    return true;
}

// Without a room the caption reads as empty text, unlike the numeric rows, which give -1.
bool GV_RoomCaption(CInstance*, int, RValue* r) { return PutText(r, Run_Room ? Run_Room->m_pCaption : ""); }
bool SV_RoomCaption(CInstance*, int, RValue* v)
{
    if (!Run_Room) return true;
    // The room owns its caption, so the old text is freed before a new one takes its place. The
    // pointer is cleared at once because the branch below may not set it again.
    VXFree(Run_Room->m_pCaption);
    Run_Room->m_pCaption = nullptr;
    // Only a string sets a new caption. Assigning a number, for instance, leaves the caption null,
    // which the getter reports as empty text.
    if (KIND_RValue(v) == VALUE_STRING) {
        VXTextBuffer text;
        text.append(v);
        // The buffer is local and its text goes away at the end of this block, so the room keeps a
        // heap copy that the next assignment can free.
        Run_Room->m_pCaption = VXStrDup(text.c_str());
    }
    return true;
}

// The new generation runs at the game timer's rate, not at the room's speed.
bool GV_RoomSpeed(CInstance*, int, RValue* r)
{
    if (g_isPelk) return Put(r, g_GameTimer.GetFPS());
    return Put(r, Run_Room ? Run_Room->m_speed : -1);
}
bool SV_RoomSpeed(CInstance*, int, RValue* v)
{
    // The unrounded number is kept because the two targets below treat fractions differently.
    const double d = Num(v);
    // The limit is tested on the rounded number, so 0.5, which rounds to 0, is refused like 0
    // itself. Returning false reports the failed assignment, and neither the timer nor the room
    // has been touched.
    if (std::nearbyint(d) < 1.0) {
        VXError("Trying to set the room speed to a value <= 0.");
        return false;
    }
    // The timer receives the full double, so 59.94 keeps its fraction. A room stores an int and
    // the cast drops the fraction, so 30.7 becomes 30.
    if (g_isPelk) g_GameTimer.SetFrameRate(d);
    else if (Run_Room) Run_Room->m_speed = static_cast<int>(d);
    return true;
}

// ---- the room's colour and backgrounds ----

bool GV_BackgroundColor(CInstance*, int, RValue* r) { return Put(r, Run_Room ? double(Run_Room->m_colour) : -1); }
bool SV_BackgroundColor(CInstance*, int, RValue* v)
{
    const int n = Rounded(v);
    // The cast keeps the bit pattern, so a script value of -1 is stored as 0xFFFFFFFF.
    if (Run_Room) Run_Room->m_colour = static_cast<uint32_t>(n);
    return true;
}
bool GV_BackgroundShowColor(CInstance*, int, RValue* r)
{
    // Three results are possible: 1 and 0 for the flag, and -1 without a room.
    return Put(r, Run_Room ? (Run_Room->m_showColour ? 1 : 0) : -1);
}
bool SV_BackgroundShowColor(CInstance*, int, RValue* v)
{
    const bool f = Flag(v);
    if (Run_Room) Run_Room->m_showColour = f;
    return true;
}

// One pair of row functions per background field, generated from the field and its kind.
#define VX_BACK_FLAG(NAME, FIELD)                                                        \
    bool GV_##NAME(CInstance*, int i, RValue* r)                                         \
    {                                                                                    \
        return Put(r, Run_Room ? (Run_Room->m_Backgrounds[Slot(i)].FIELD ? 1 : 0) : -1); \
    }                                                                                    \
    bool SV_##NAME(CInstance*, int i, RValue* v)                                         \
    {                                                                                    \
        const bool f = Flag(v);                                                          \
        if (Run_Room) Run_Room->m_Backgrounds[Slot(i)].FIELD = f;                        \
        return true;                                                                     \
    }
// Numeric form of the pair. TYPE has to match the field and CONVERT has to produce that type from
// a script value. The index passes through Slot in both functions, so reading and writing index 9
// both reach record 0. The getter's cast to double gives both arms of the choice one type.
#define VX_BACK_NUMBER(NAME, FIELD, TYPE, CONVERT)                                     \
    bool GV_##NAME(CInstance*, int i, RValue* r)                                       \
    {                                                                                  \
        return Put(r, Run_Room ? double(Run_Room->m_Backgrounds[Slot(i)].FIELD) : -1); \
    }                                                                                  \
    bool SV_##NAME(CInstance*, int i, RValue* v)                                       \
    {                                                                                  \
        const TYPE n = CONVERT(v);                                                     \
        if (Run_Room) Run_Room->m_Backgrounds[Slot(i)].FIELD = n;                      \
        return true;                                                                   \
    }

// Converter for the float fields. Precision is cut to a float on the way in, so 0.1 reads back as
// roughly 0.100000001.
float Single(const RValue* v) { return static_cast<float>(Num(v)); }

// Each line below produces a GV_ and an SV_ function under the given name, and kRows refers to
// those names. Renaming or removing a line therefore needs the same change in the table. Index and
// blend are rounded to integers, while positions, scales, speeds and alpha keep their fractions.
VX_BACK_FLAG(BackgroundVisible, visible)
VX_BACK_FLAG(BackgroundForeground, foreground)
VX_BACK_NUMBER(BackgroundIndex, index, int32_t, Rounded)
VX_BACK_NUMBER(BackgroundX, x, float, Single)
VX_BACK_NUMBER(BackgroundY, y, float, Single)
VX_BACK_FLAG(BackgroundHTiled, tileH)
VX_BACK_FLAG(BackgroundVTiled, tileV)
VX_BACK_NUMBER(BackgroundXScale, xscale, float, Single)
VX_BACK_NUMBER(BackgroundYScale, yscale, float, Single)
VX_BACK_NUMBER(BackgroundHSpeed, hspeed, float, Single)
VX_BACK_NUMBER(BackgroundVSpeed, vspeed, float, Single)
VX_BACK_NUMBER(BackgroundBlend, blend, int32_t, Rounded)
VX_BACK_NUMBER(BackgroundAlpha, alpha, float, Single)

// ---- views ----

bool GV_ViewEnabled(CInstance*, int, RValue* r) { return Put(r, Run_Room ? (Run_Room->m_enableViews ? 1 : 0) : -1); }
bool SV_ViewEnabled(CInstance*, int, RValue* v)
{
    const bool f = Flag(v);
    if (Run_Room) Run_Room->m_enableViews = f;
    return true;
}

// Same pattern as the background flags, applied to the eight view records.
#define VX_VIEW_FLAG(NAME, FIELD)                                                  \
    bool GV_##NAME(CInstance*, int i, RValue* r)                                   \
    {                                                                              \
        return Put(r, Run_Room ? (Run_Room->m_Views[Slot(i)].FIELD ? 1 : 0) : -1); \
    }                                                                              \
    bool SV_##NAME(CInstance*, int i, RValue* v)                                   \
    {                                                                              \
        const bool f = Flag(v);                                                    \
        if (Run_Room) Run_Room->m_Views[Slot(i)].FIELD = f;                        \
        return true;                                                               \
    }
// Adds a NONE argument to the background version, because the value reported without a room is not
// the same for every view field.
#define VX_VIEW_NUMBER(NAME, FIELD, TYPE, CONVERT, NONE)                           \
    bool GV_##NAME(CInstance*, int i, RValue* r)                                   \
    {                                                                              \
        return Put(r, Run_Room ? double(Run_Room->m_Views[Slot(i)].FIELD) : NONE); \
    }                                                                              \
    bool SV_##NAME(CInstance*, int i, RValue* v)                                   \
    {                                                                              \
        const TYPE n = CONVERT(v);                                                 \
        if (Run_Room) Run_Room->m_Views[Slot(i)].FIELD = n;                        \
        return true;                                                               \
    }

// View rectangles and the angle are floats and keep fractions; ports, borders, speeds and ids are
// integers and are rounded. Writing 10.6 therefore stores about 10.6 in view_xview but 11 in
// view_xport. ViewCamera is the one entry that reports 0 instead of -1 without a room.
VX_VIEW_FLAG(ViewVisible, visible)
VX_VIEW_NUMBER(ViewXView, viewX, float, Single, -1)
VX_VIEW_NUMBER(ViewYView, viewY, float, Single, -1)
VX_VIEW_NUMBER(ViewWView, viewW, float, Single, -1)
VX_VIEW_NUMBER(ViewHView, viewH, float, Single, -1)
VX_VIEW_NUMBER(ViewXPort, portX, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewYPort, portY, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewWPort, portW, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewHPort, portH, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewAngle, angle, float, Single, -1)
VX_VIEW_NUMBER(ViewHBorder, borderX, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewVBorder, borderY, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewHSpeed, speedX, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewVSpeed, speedY, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewObject, object, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewSurfaceId, surfaceId, int32_t, Rounded, -1)
VX_VIEW_NUMBER(ViewCamera, cameraId, int32_t, Rounded, 0)

// The size of the background asset a slot shows; 0 for one that does not exist, and without a room.
bool GV_BackgroundWidth(CInstance*, int i, RValue* r)
{
    // The size is looked up on each read through the slot's current index, so it follows an
    // assignment to background_index without any stored size to refresh.
    const CBackground* b = Run_Room ? Background_Data(Run_Room->m_Backgrounds[Slot(i)].index) : nullptr;
    return Put(r, b ? b->GetWidth() : 0);
}
bool GV_BackgroundHeight(CInstance*, int i, RValue* r)
{
    const CBackground* b = Run_Room ? Background_Data(Run_Room->m_Backgrounds[Slot(i)].index) : nullptr;
    return Put(r, b ? b->GetHeight() : 0);
}

// ---- the main loop, drawing and the header ----

bool GV_Fps(CInstance*, int, RValue* r) { return Put(r, Fps); }
bool GV_FpsReal(CInstance*, int, RValue* r) { return Put(r, g_curRoomFPS); }
// The surface the room is drawn into; -1 while there is none.
bool GV_ApplicationSurface(CInstance*, int, RValue* r)
{
    return Put(r, g_ApplicationSurface == APPLICATION_SURFACE_NONE ? -1 : g_ApplicationSurface);
}
bool GV_DebugMode(CInstance*, int, RValue* r) { return Put(r, g_DebugBuild ? 0 : 1); }
bool GV_GameId(CInstance*, int, RValue* r) { return Put(r, g_GameID); }
// Both header names may be null; PutText turns that into empty text.
bool GV_GameProjectName(CInstance*, int, RValue* r) { return PutText(r, g_pProjectName); }
bool GV_GameDisplayName(CInstance*, int, RValue* r) { return PutText(r, g_pDisplayName); }

// One line of the install table: a variable name and the routines that serve it.
struct SRowInstall {
    // Key for the lookup in the built-in table, so it must match the name there exactly.
    const char* name;
    PFN_VariableAccess getter;
    // Null for variables that get no write routine here, such as room_first or fps.
    PFN_VariableAccess setter;
};

// The color and colour spellings share the same routines and so the same field. Order carries no
// meaning, since each entry is looked up by name.
const SRowInstall kRows[] = {
    {"room", GV_Room, SV_Room},
    {"room_first", GV_RoomFirst, nullptr},
    {"room_last", GV_RoomLast, nullptr},
    {"room_width", GV_RoomWidth, SV_RoomWidth},
    {"room_height", GV_RoomHeight, SV_RoomHeight},
    {"room_caption", GV_RoomCaption, SV_RoomCaption},
    {"room_speed", GV_RoomSpeed, SV_RoomSpeed},
    {"background_color", GV_BackgroundColor, SV_BackgroundColor},
    {"background_colour", GV_BackgroundColor, SV_BackgroundColor},
    {"background_showcolor", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_showcolour", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_visible", GV_BackgroundVisible, SV_BackgroundVisible},
    {"background_foreground", GV_BackgroundForeground, SV_BackgroundForeground},
    {"background_index", GV_BackgroundIndex, SV_BackgroundIndex},
    {"background_x", GV_BackgroundX, SV_BackgroundX},
    {"background_y", GV_BackgroundY, SV_BackgroundY},
    {"background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled},
    {"background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled},
    {"background_xscale", GV_BackgroundXScale, SV_BackgroundXScale},
    {"background_yscale", GV_BackgroundYScale, SV_BackgroundYScale},
    {"background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed},
    {"background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed},
    {"background_blend", GV_BackgroundBlend, SV_BackgroundBlend},
    {"background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha},
    {"view_enabled", GV_ViewEnabled, SV_ViewEnabled},
    {"view_visible", GV_ViewVisible, SV_ViewVisible},
    {"view_xview", GV_ViewXView, SV_ViewXView},
    {"view_yview", GV_ViewYView, SV_ViewYView},
    {"view_wview", GV_ViewWView, SV_ViewWView},
    {"view_hview", GV_ViewHView, SV_ViewHView},
    {"view_xport", GV_ViewXPort, SV_ViewXPort},
    {"view_yport", GV_ViewYPort, SV_ViewYPort},
    {"view_wport", GV_ViewWPort, SV_ViewWPort},
    {"view_hport", GV_ViewHPort, SV_ViewHPort},
    {"view_angle", GV_ViewAngle, SV_ViewAngle},
    {"view_hborder", GV_ViewHBorder, SV_ViewHBorder},
    {"view_vborder", GV_ViewVBorder, SV_ViewVBorder},
    {"view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed},
    {"view_vspeed", GV_ViewVSpeed, SV_ViewVSpeed},
    {"view_object", GV_ViewObject, SV_ViewObject},
    {"view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId},
    {"view_camera", GV_ViewCamera, SV_ViewCamera},
    {"background_width", GV_BackgroundWidth, nullptr},
    {"background_height", GV_BackgroundHeight, nullptr},
    {"fps", GV_Fps, nullptr},
    {"fps_real", GV_FpsReal, nullptr},
    {"application_surface", GV_ApplicationSurface, nullptr},
    {"debug_mode", GV_DebugMode, nullptr},
    {"game_id", GV_GameId, nullptr},
    {"game_project_name", GV_GameProjectName, nullptr},
    {"game_display_name", GV_GameDisplayName, nullptr},
};

}  // namespace

void Command_GotoRoom(int room)
{
    // Both values mean that the game is already ending. Taking a new room now would overwrite that
    // state and cancel the exit.
    if (New_Room == -100 || New_Room == -400) {
        dbg_csol->Output("Unable to change room when exiting the game\n");
        return;
    }
    // Only the request is stored here; Run_Room and Current_Room are left alone. The transition
    // kind is reset with it, so an earlier setting does not carry over to this change.
    New_Room = room;
    Transition_Kind = 0;
    if (!Room_Exists(room)) {
        // The game ends whether or not a script catches the error.
        New_Room = -400;
        // Comes after the state is set because raising the error may leave this function. From
        // then on the test at the top refuses further room changes.
        VXError("Unexisting room number: %d", room);
    }
}

void RoomRows_Install()
{
    // Rows are found by name and changed under the id they already have, so the built-in table
    // must be filled before this runs.
    for (const SRowInstall& r : kRows) Variable_BuiltIn_SetRoutines(Variable_BuiltIn_Find(r.name), r.getter, r.setter);
}
