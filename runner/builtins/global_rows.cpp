// The global rows of the built-in variable table and their registration order.
#include "runner/builtins/global_rows.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

#include "runner/builtins/global_rows_input.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/builtins/global_rows_least.h"
#include "runner/builtins/global_state.h"
#include "runner/core/array.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/ref_string.h"
#include "runner/core/row_values.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/room_instances.h"
#include "runner/layer/camera_manager.h"
#include "runner/vm/vm_arguments.h"

namespace {

bool FlagOf(const RValue* v) { return std::nearbyint(Num(v)) > 0.0; }

// Arguments. Writes stay inside the argument array the call was given.
bool ReadArgument(int n, int index, RValue* r)
{
    // Releases what r held, so that the undefined value below does not overwrite a live reference.
    FREE_RValue(r);
    // An argument the call was not given reads as undefined and the read counts as a success,
    // unlike the indexed form in GV_Argument, which raises an error.
    if (n >= g_ArgumentCount || !Argument) {
        *r = MakeUndefined();
        return true;
    }
    return GET_RValue(r, &Argument[n], nullptr, index, false, false);
}

bool WriteArgument(int n, int index, RValue* v)
{
    // Writing to an argument the call was not given is refused with false; the argument list is
    // not extended.
    if (n >= g_ArgumentCount || !Argument) return false;
    SET_RValue(&Argument[n], v, nullptr, index);
    return true;
}

// The table's function signature has no room for the argument's number, and its index parameter is
// the array index in an access such as argument0[2]. So the number is fixed at compile time, with
// one pair of functions for each of argument0 to argument15.
template <int N>
bool GV_ArgumentN(CInstance*, int index, RValue* r)
{
    return ReadArgument(N, index, r);
}
template <int N>
bool SV_ArgumentN(CInstance*, int index, RValue* v)
{
    return WriteArgument(N, index, v);
}

bool GV_ArgumentRelative(CInstance*, int, RValue* r)
{
    return PutReal(r, Code_Main_GET_Argument_Relative() ? 1.0 : 0.0);
}
bool GV_ArgumentCount(CInstance*, int, RValue* r) { return PutReal(r, g_ArgumentCount); }
bool GV_ViewCurrent(CInstance*, int, RValue* r) { return PutReal(r, Current_View); }

// Here index is the argument's number itself, as in argument[2], and not an index into an
// argument's array. With two arguments given, indices 0 and 1 are valid and 2 raises the error.
bool GV_Argument(CInstance*, int index, RValue* r)
{
    if (index < 0 || index >= g_ArgumentCount || !Argument) {
        VXError("illegal access of argument, argument is not provided to script");
        return false;
    }
    FREE_RValue(r);
    COPY_RValue(r, &Argument[index]);
    return true;
}

bool SV_Argument(CInstance*, int index, RValue* v)
{
    // The cast turns a negative index into a very large one, so a single test catches both ends:
    // -1 and 16 both become 0, and the write goes to the first argument. An index from 0 to 15
    // that is beyond the arguments given is refused on the next line instead.
    if (static_cast<uint32_t>(index) > 15) index = 0;
    if (index >= g_ArgumentCount || !Argument) return false;
    // The release and the copy run with a null entry on top of the context stack. The refusal
    // above returns before this push, so the push and the pop stay paired; a new early return
    // below must pop first.
    PushContextStack(nullptr);
    FREE_RValue(&Argument[index]);
    COPY_RValue(&Argument[index], v);
    PopContextStack(1);
    return true;
}

// Fixed values.
bool GV_PointerInvalid(CInstance*, int, RValue* r)
{
    // The old value goes first: once the payload and kind are overwritten, a reference it held
    // could no longer be released.
    FREE_RValue(r);
    // The payload is -1, all bits set, which keeps it distinct from the null pointer's 0 below.
    r->v64 = -1;
    r->flags = 0;
    r->kind = VALUE_PTR;
    return true;
}
bool GV_PointerNull(CInstance*, int, RValue* r)
{
    FREE_RValue(r);
    r->v64 = 0;
    r->flags = 0;
    r->kind = VALUE_PTR;
    return true;
}
bool GV_Undefined(CInstance*, int, RValue* r)
{
    // Relies on FREE_RValue leaving the value undefined, so nothing more is stored.
    FREE_RValue(r);
    return true;
}
bool GV_NaN(CInstance*, int, RValue* r) { return PutReal(r, std::numeric_limits<double>::quiet_NaN()); }
bool GV_Infinity(CInstance*, int, RValue* r) { return PutReal(r, std::numeric_limits<double>::infinity()); }

bool GV_TransitionKind(CInstance*, int, RValue* r) { return PutReal(r, Transition_Kind); }
// Whatever number is written, the variable is back at 0 when the call returns, and a line goes to
// the console on each write.
bool SV_TransitionKind(CInstance*, int, RValue* v)
{
    Transition_Kind = Rounded(v);
    dbg_csol->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    Transition_Kind = 0;
    return true;
}
// Accepts the write and drops it. Returning true keeps the assignment from being treated as
// refused.
bool SV_TransitionSteps(CInstance*, int, RValue*) { return true; }

bool GV_RoomPersistent(CInstance*, int, RValue* r)
{
    // With no running room the answer is -1, which can be told apart from a room that is not
    // persistent (0).
    if (!g_pRunInstances) return PutReal(r, -1.0);
    return PutReal(r, g_pRunInstances->m_persistent ? 1.0 : 0.0);
}
bool SV_RoomPersistent(CInstance*, int, RValue* v)
{
    bool on = FlagOf(v);
    // Without a running room the value is dropped, yet the write still reports success.
    if (g_pRunInstances) g_pRunInstances->m_persistent = on;
    return true;
}
bool GV_InstanceCount(CInstance*, int, RValue* r)
{
    return PutReal(r, g_pRunInstances ? g_pRunInstances->m_Active.count : 0);
}
bool GV_InstanceId(CInstance*, int index, RValue* r)
{
    // An index outside the active list gives -4 rather than an error, the same answer as when the
    // list ends early.
    if (!g_pRunInstances || index < 0 || index >= g_pRunInstances->m_Active.count) return PutReal(r, -4.0);
    CInstance* inst = g_pRunInstances->m_Active.head;
    // The active instances form a linked list, so index 2 follows two links from the head. A
    // script that loops over instance_id walks from the head again for each index, and an instance
    // that leaves the active list shifts the indices of those after it.
    for (int i = 0; inst && i < index; ++i) inst = inst->i_activenext;
    return PutReal(r, inst ? inst->i_id : -4.0);
}

// Score, lives and health.
bool GV_Score(CInstance*, int, RValue* r) { return PutReal(r, Score); }
// Score is kept as a rounded number and a change raises no event, unlike lives and health below.
bool SV_Score(CInstance*, int, RValue* v)
{
    Score = Rounded(v);
    return true;
}
bool GV_Lives(CInstance*, int, RValue* r) { return PutReal(r, Lives); }
bool SV_Lives(CInstance*, int, RValue* v)
{
    int old = Lives;
    // The new value is stored before the event runs, so handlers see it. A handler that sets lives
    // from 0 back to 3 comes through here again with old = 0 and does not raise the event a second
    // time.
    Lives = Rounded(v);
    // The event belongs to the crossing, not to the state: 1 to 0 raises it, while 0 to -1 does
    // not.
    if (old > 0 && Lives < 1) Perform_Event_All(ev_other, ev_no_more_lives);
    return true;
}
bool GV_Health(CInstance*, int, RValue* r) { return PutReal(r, Health); }
bool SV_Health(CInstance*, int, RValue* v)
{
    double old = Health;
    // Health keeps its fraction, so the test is against 0 and not 1: going from 0.5 to 0 raises
    // the event, and going from 1 to 0.5 does not.
    Health = Num(v);
    if (old > 0.0 && Health <= 0.0) Perform_Event_All(ev_other, ev_no_more_health);
    return true;
}

bool GV_ShowScore(CInstance*, int, RValue* r) { return PutReal(r, Score_ShowCaption ? 1.0 : 0.0); }
bool SV_ShowScore(CInstance*, int, RValue* v)
{
    Score_ShowCaption = FlagOf(v);
    // Records that a script has set the flag, whether to on or off. The lives and health setters
    // below keep no such record.
    Score_ShowCaptionSet = true;
    return true;
}
bool GV_ShowLives(CInstance*, int, RValue* r) { return PutReal(r, Lives_ShowCaption ? 1.0 : 0.0); }
bool SV_ShowLives(CInstance*, int, RValue* v)
{
    Lives_ShowCaption = FlagOf(v);
    return true;
}
bool GV_ShowHealth(CInstance*, int, RValue* r) { return PutReal(r, Health_ShowCaption ? 1.0 : 0.0); }
bool SV_ShowHealth(CInstance*, int, RValue* v)
{
    Health_ShowCaption = FlagOf(v);
    return true;
}

// Text held by counted reference. A value that is not a string leaves the text as it was, so
// the variable never takes a payload that is not text.
bool GetText(RefString* holder, RValue* r)
{
    FREE_RValue(r);
    // A text that has not been set is a null holder and reads as the empty string.
    if (holder) VXSetString(r, holder);
    else VXSetString(r, "");
    return true;
}
// Takes the holder by reference because the global pointer itself is replaced; the text is shared
// with the script's value and not copied. A value that is refused still reports success.
bool SetText(RefString*& holder, RValue* v)
{
    if (KIND_RValue(v) != VALUE_STRING || !v->pRefString) return true;
    RefString* next = v->pRefString;
    // The new text is counted before the old one is let go. If a script assigns a caption to
    // itself, both are the same object, and the other order could free it while it is still
    // needed.
    next->inc();
    if (holder) holder->dec();
    holder = next;
    return true;
}
bool GV_CaptionScore(CInstance*, int, RValue* r) { return GetText(Score_Caption, r); }
bool SV_CaptionScore(CInstance*, int, RValue* v) { return SetText(Score_Caption, v); }
bool GV_CaptionLives(CInstance*, int, RValue* r) { return GetText(Lives_Caption, r); }
bool SV_CaptionLives(CInstance*, int, RValue* v) { return SetText(Lives_Caption, v); }
bool GV_CaptionHealth(CInstance*, int, RValue* r) { return GetText(Health_Caption, r); }
bool SV_CaptionHealth(CInstance*, int, RValue* v) { return SetText(Health_Caption, v); }
// error_last reads and writes the same message the error display uses, through the same
// counted-text helpers as the captions.
bool GV_ErrorLast(CInstance*, int, RValue* r) { return GetText(Display_Error_Message, r); }
bool SV_ErrorLast(CInstance*, int, RValue* v) { return SetText(Display_Error_Message, v); }

bool GV_ErrorOccurred(CInstance*, int, RValue* r) { return PutReal(r, Code_Error_Occured ? 1.0 : 0.0); }
bool SV_ErrorOccurred(CInstance*, int, RValue* v)
{
    // Compares with 0.5 directly instead of using FlagOf, so exactly 0.5 is on here although it is
    // off for the show flags.
    Code_Error_Occured = Num(v) >= 0.5;
    return true;
}

bool GV_CursorSprite(CInstance*, int, RValue* r) { return PutReal(r, Cursor_Sprite); }
bool SV_CursorSprite(CInstance*, int, RValue* v)
{
    Cursor_Sprite = Rounded(v);
    return true;
}

// The clock.
bool GV_CurrentTime(CInstance*, int, RValue* r) { return PutReal(r, static_cast<double>(Timing_Time() / 1000)); }
// The local date and time of the wall clock (a test's fixed date when it set one).
std::tm Now()
{
    std::time_t t = static_cast<std::time_t>(Timing_WallClock());
    // Zeroed first, so the fields are defined even if the conversion fails. localtime_r fills this
    // local struct and not a static one that other callers could overwrite.
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}
// tm_year counts from 1900, so 124 becomes 2024. Each clock row calls Now() afresh, so a script
// that reads several of them in a row can see them on either side of a tick.
bool GV_CurrentYear(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_year + 1900); }
// tm_mon runs from 0 to 11; scripts see 1 to 12.
bool GV_CurrentMonth(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_mon + 1); }
bool GV_CurrentDay(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_mday); }
// Passed on as the C library counts it, with 0 for Sunday and 6 for Saturday.
bool GV_CurrentWeekday(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_wday); }
bool GV_CurrentHour(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_hour); }
bool GV_CurrentMinute(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_min); }
bool GV_CurrentSecond(CInstance*, int, RValue* r) { return PutReal(r, Now().tm_sec); }

// Events.
bool GV_EventType(CInstance*, int, RValue* r) { return PutReal(r, Current_Event_Type); }
bool GV_EventNumber(CInstance*, int, RValue* r) { return PutReal(r, Current_Event_Number); }
bool GV_EventObject(CInstance*, int, RValue* r) { return PutReal(r, Current_Object); }
bool GV_EventAction(CInstance*, int, RValue* r) { return PutReal(r, Current_Action_Index); }

// One built-in variable: its script name and its two access functions. A null setter belongs to a
// variable that scripts may read but not assign.
struct SRow {
    const char* name;
    PFN_VariableAccess getter;
    PFN_VariableAccess setter;
};

// Builds the row from the number alone: for 3, #n gives "3", the adjacent literals join into
// "argument3", and the templates are instantiated with 3. The number must be a plain literal,
// since its spelling becomes part of the name.
#define VX_ARG_ROW(n)                                   \
    {                                                   \
        "argument" #n, GV_ArgumentN<n>, SV_ArgumentN<n> \
    }

// Rows marked "least" keep their owner's place in the order until the owner's getter arrives.
const SRow kGlobalRows[] = {
    {"argument_relative", GV_ArgumentRelative, nullptr},
    {"argument", GV_Argument, SV_Argument},
    VX_ARG_ROW(0),
    VX_ARG_ROW(1),
    VX_ARG_ROW(2),
    VX_ARG_ROW(3),
    VX_ARG_ROW(4),
    VX_ARG_ROW(5),
    VX_ARG_ROW(6),
    VX_ARG_ROW(7),
    VX_ARG_ROW(8),
    VX_ARG_ROW(9),
    VX_ARG_ROW(10),
    VX_ARG_ROW(11),
    VX_ARG_ROW(12),
    VX_ARG_ROW(13),
    VX_ARG_ROW(14),
    VX_ARG_ROW(15),
    {"argument_count", GV_ArgumentCount, nullptr},
    {"debug_mode", GV_DebugMode, nullptr},  // least
    {"pointer_invalid", GV_PointerInvalid, nullptr},
    {"pointer_null", GV_PointerNull, nullptr},
    {"undefined", GV_Undefined, nullptr},
    {"NaN", GV_NaN, nullptr},
    {"infinity", GV_Infinity, nullptr},
    {"room", GV_Room, SV_Room},  // least
    {"room_first", GV_LeastMinusOne, nullptr},  // least
    {"room_last", GV_LeastMinusOne, nullptr},  // least
    {"transition_kind", GV_TransitionKind, SV_TransitionKind},
    {"transition_steps", GV_LeastZero, SV_TransitionSteps},
    {"score", GV_Score, SV_Score},
    {"lives", GV_Lives, SV_Lives},
    {"health", GV_Health, SV_Health},
    {"game_id", GV_LeastZero, nullptr},  // least
    {"game_display_name", GV_GameDisplayName, nullptr},  // least
    {"game_project_name", GV_LeastEmptyText, nullptr},  // least
    {"game_save_id", GV_SaveDirectory, nullptr},  // least
    {"working_directory", GV_WorkingDirectory, nullptr},  // least
    {"temp_directory", GV_TempDirectory, nullptr},  // least
    {"program_directory", GV_ProgramDirectory, nullptr},  // least
    {"instance_count", GV_InstanceCount, nullptr},
    {"instance_id", GV_InstanceId, nullptr},
    {"room_width", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"room_height", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"room_caption", GV_RoomCaption, SV_LeastAny},  // least
    {"room_speed", GV_RoomSpeed, SV_RoomSpeed},  // least
    {"room_persistent", GV_RoomPersistent, SV_RoomPersistent},
    {"background_color", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_showcolor", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_colour", GV_LeastMinusOne, SV_LeastNumber},  // least, shares background_color's
    {"background_showcolour", GV_LeastMinusOne, SV_LeastNumber},  // least, shares background_showcolor's
    {"background_visible", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_foreground", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_index", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_x", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_y", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_width", GV_LeastZero, nullptr},  // least
    {"background_height", GV_LeastZero, nullptr},  // least
    {"background_htiled", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_vtiled", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_xscale", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_yscale", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_hspeed", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_vspeed", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_blend", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"background_alpha", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_enabled", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_current", GV_ViewCurrent, nullptr},
    {"view_visible", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_xview", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_yview", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_wview", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_hview", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_xport", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_yport", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_wport", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_hport", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_angle", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_hborder", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_vborder", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_hspeed", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_vspeed", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_object", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_surface_id", GV_LeastMinusOne, SV_LeastNumber},  // least
    {"view_camera", GV_LeastZero, SV_LeastNumber},  // least
    {"mouse_x", GV_MouseX, nullptr},
    {"mouse_y", GV_MouseY, nullptr},
    {"mouse_button", GV_MouseButton, SV_MouseButton},
    {"mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton},
    {"keyboard_key", GV_KeyboardKey, SV_KeyboardKey},
    {"keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey},
    {"keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar},
    {"keyboard_string", GV_KeyboardString, SV_KeyboardString},
    {"cursor_sprite", GV_CursorSprite, SV_CursorSprite},
    {"show_score", GV_ShowScore, SV_ShowScore},
    {"show_lives", GV_ShowLives, SV_ShowLives},
    {"show_health", GV_ShowHealth, SV_ShowHealth},
    {"caption_score", GV_CaptionScore, SV_CaptionScore},
    {"caption_lives", GV_CaptionLives, SV_CaptionLives},
    {"caption_health", GV_CaptionHealth, SV_CaptionHealth},
    {"fps", GV_LeastZero, nullptr},  // least
    {"fps_real", GV_LeastZero, nullptr},  // least
    {"current_time", GV_CurrentTime, nullptr},
    {"current_year", GV_CurrentYear, nullptr},
    {"current_month", GV_CurrentMonth, nullptr},
    {"current_day", GV_CurrentDay, nullptr},
    {"current_weekday", GV_CurrentWeekday, nullptr},
    {"current_hour", GV_CurrentHour, nullptr},
    {"current_minute", GV_CurrentMinute, nullptr},
    {"current_second", GV_CurrentSecond, nullptr},
    {"event_type", GV_EventType, nullptr},
    {"event_number", GV_EventNumber, nullptr},
    {"event_object", GV_EventObject, nullptr},
    {"event_action", GV_EventAction, nullptr},
    {"error_occurred", GV_ErrorOccurred, SV_ErrorOccurred},
    {"error_last", GV_ErrorLast, SV_ErrorLast},
    {"application_surface", GV_LeastMinusOne, nullptr},  // least
    {"font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize},
};
// Stops the build when a row is added or lost by accident; a deliberate change must update the
// number here as well.
static_assert(sizeof(kGlobalRows) / sizeof(kGlobalRows[0]) == 118, "118 global rows");

}  // namespace

void InitGlobalVariableRows()
{
    // Rows are registered in the order they are written, so moving a line in the table changes the
    // order of the variables. The names are string literals and stay valid for the life of the
    // program.
    for (const SRow& row : kGlobalRows) Variable_BuiltIn_Add(row.name, row.getter, row.setter, false);
}
