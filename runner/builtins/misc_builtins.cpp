/*
 * Registers a large set of script-callable natives by name and defines the small ones here:
 * alarms, clipboard stubs, game speed and debug messages. InitMiscFunctions binds the names, most
 * of them to handlers declared in misc_internal.h. Handlers read an argument array, act on self
 * where they need an instance, and answer through result. Both speed calls work on the shared
 * g_GameTimer. Debug text from the script call and from its compiled-code twin meets in
 * VXKVL_show_debug_message, which prints it and then raises a debugger tag when tags are on.
 */
#include "runner/builtins/misc_builtins.h"

#include <cstring>

#include "runner/builtins/date_builtins.h"
#include "runner/builtins/misc_internal.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/debug_tag.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"

namespace {

// The console's formatter works in one block; longer texts go out in pieces of this size.
constexpr int DEBUG_LINE_LIMIT = 1024;
constexpr int DEBUG_PIECE = DEBUG_LINE_LIMIT - 1;
constexpr double MICROSECONDS = 1000000.0;
constexpr int SPEED_FPS = 0;
constexpr int SPEED_MICROSECONDS = 1;

// The text must end in a zero and length must be its full length, because the last write goes by
// the terminator and not by the count.
void PrintDebugText(const char* text, int length)
{
    if (length <= DEBUG_LINE_LIMIT) {
        rel_csol->Output("%s\n", text);
        return;
    }
    // Pieces go out without a newline, so the console still shows one line. A text of 2500
    // characters is written as 1023, 1023 and then 454 with the newline; the rest is never empty.
    while (length > DEBUG_PIECE) {
        rel_csol->Output("%.*s", DEBUG_PIECE, text);
        text += DEBUG_PIECE;
        length -= DEBUG_PIECE;
    }
    rel_csol->Output("%s\n", text);
}

MISC_BUILTIN(F_AlarmSet)
{
    // Without an instance there is no timer to set, and the call does nothing.
    if (self) self->SetTimer(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

MISC_BUILTIN(F_AlarmGet)
{
    int n = VXGetInt32(args, 0);
    FREE_RValue(&result);
    // With no self the answer is -1.
    result = MakeReal(self ? self->GetTimer(n) : -1);
}

// This platform has no clipboard: the result stays as the caller set it.
MISC_BUILTIN(F_ClipboardHasText) {}
MISC_BUILTIN(F_ClipboardSetText) {}
MISC_BUILTIN(F_ClipboardGetText) {}

// Type 0 takes frames per second and type 1 microseconds per frame: 20000 of type 1 becomes
// 1000000 / 20000 = 50 frames per second. A positive speed with another type leaves the rate as it
// was.
MISC_BUILTIN(F_GameSetSpeed)
{
    double speed = VXGetReal(args, 0);
    int type = VXGetInt32(args, 1);
    if (speed < 0) {
        VXError("game_set_speed() - game time can't run backwards");
        return;
    }
    // Zero is taken first, whatever the type, so the microseconds branch never divides by zero.
    if (speed == 0) g_GameTimer.SetFrameRate(0);
    else if (type == SPEED_FPS) g_GameTimer.SetFrameRate(speed);
    else if (type == SPEED_MICROSECONDS) g_GameTimer.SetFrameRate(MICROSECONDS / speed);
}

// A timer without a positive rate reads as 0 in either unit. Unlike the setter, every type other
// than 0 means microseconds here: 50 frames per second gives 20000.
MISC_BUILTIN(F_GameGetSpeed)
{
    int type = VXGetInt32(args, 0);
    double speed = 0;
    if (g_GameTimer.m_frameRate > 0) {
        double fps = g_GameTimer.GetFPS();
        speed = type == SPEED_FPS ? fps : (fps > 0 ? MICROSECONDS / fps : 0);
    }
    FREE_RValue(&result);
    result = MakeReal(speed);
}

}  // namespace

// Strings are printed straight from their own text, with a null text shown as an empty line; other
// kinds are first turned into text in a local buffer.
void VXKVL_show_debug_message(RValue* value)
{
    if (KIND_RValue(value) == VALUE_STRING) {
        const char* text = VXStringText(value);
        if (!text) text = "";
        PrintDebugText(text, (int)strlen(text));
        // The message goes in as an argument to "%s", so percent signs in it are not read as a
        // format.
        if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagMessage, "%s", text);
        return;
    }
    VXTextBuffer text;
    text.append(value);
    PrintDebugText(text.c_str(), text.length());
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagMessage, "%s", text.c_str());
}

MISC_BUILTIN(F_ShowDebugMessage)
{
    // A call without arguments prints an undefined value instead of reading args[0].
    RValue none = MakeUndefined();
    VXKVL_show_debug_message(argc > 0 ? &args[0] : &none);
}

void InitMiscFunctions()
{
    Function_Add("event_inherited", F_EventInherited, 0, false);
    Function_Add("event_perform", F_EventPerform, 2, false);
    Function_Add("event_perform_async", F_EventPerformAsync, 2, false);
    Function_Add("event_user", F_EventUser, 1, false);
    Function_Add("event_perform_object", F_EventObject, 3, false);
    // The flags are tested once, at registration, so g_SteamWorkshop and g_isPelk must have their
    // final values before this function runs.
    if (!g_SteamWorkshop) {
        Function_Add("external_define", F_ExternalDefine, -1, true);
        Function_Add("external_call", F_ExternalCall, -1, true);
        Function_Add("external_free", F_ExternalFree, 1, true);
    }
    Function_Add("window_handle", F_WindowHandle, 0, false);
    Function_Add("window_device", F_WindowD3DDevice, 0, false);
    Function_Add("show_debug_message", F_ShowDebugMessage, 1, false);
    Function_Add("show_debug_overlay", F_ShowDebugOverlay, 1, false);
    Function_Add("debug_event", F_DebugEvent, 1, false);
    Function_Add("debug_get_callstack", F_VMGetCallStack, 0, false);
    if (g_isPelk) {
        Function_Add("gif_add_surface", F_GifAddSurface, 3, false);
        Function_Add("gif_save", F_GifSave, 2, false);
        Function_Add("gif_save_buffer", F_GifSaveBuffer, 1, false);
        Function_Add("gif_open", F_GifOpen, -1, false);
    }
    Function_Add("alarm_set", F_AlarmSet, 2, false);
    Function_Add("alarm_get", F_AlarmGet, 1, false);
    Function_Add("variable_global_exists", F_VariableGlobalExists, 1, false);
    Function_Add("variable_global_get", F_VariableGlobalGet, 1, false);
    Function_Add("variable_global_set", F_VariableGlobalSet, 2, false);
    Function_Add("variable_instance_exists", F_VariableInstanceExists, 2, false);
    Function_Add("variable_instance_get", F_VariableInstanceGet, 2, false);
    Function_Add("variable_instance_set", F_VariableInstanceSet, 3, false);
    Function_Add("variable_instance_get_names", F_VariableInstanceGetNames, 1, false);
    Function_Add("variable_instance_names_count", F_VariableInstanceNamesCount, 1, false);
    // Most struct names share their function with the instance names above, so a change to one of
    // those handlers changes both families. The pre, post and remove handlers are registered under
    // struct names only.
    Function_Add("variable_struct_exists", F_VariableInstanceExists, 2, false);
    Function_Add("variable_struct_get", F_VariableInstanceGet, 2, false);
    Function_Add("variable_struct_set", F_VariableInstanceSet, 3, false);
    Function_Add("variable_struct_set_pre", F_VariableInstanceSetPre, 3, false);
    Function_Add("variable_struct_set_post", F_VariableInstanceSetPost, 3, false);
    Function_Add("variable_struct_get_names", F_VariableInstanceGetNames, 1, false);
    Function_Add("variable_struct_names_count", F_VariableInstanceNamesCount, 1, false);
    Function_Add("variable_struct_remove", F_VariableInstanceRemove, 2, false);
    if (g_isPelk) {
        Function_Add("gc_collect", F_GCCollect, 0, false);
        Function_Add("gc_enable", F_GCEnable, 1, false);
        Function_Add("gc_is_enabled", F_GCIsEnabled, 0, false);
        Function_Add("gc_get_stats", F_GCGetStats, 0, false);
        Function_Add("gc_target_frame_time", F_GCTargetFrameTime, 1, false);
        Function_Add("gc_get_target_frame_time", F_GCGetTargetFrameTime, 1, false);
    }
    Function_Add("clipboard_has_text", F_ClipboardHasText, 0, false);
    Function_Add("clipboard_set_text", F_ClipboardSetText, 1, false);
    Function_Add("clipboard_get_text", F_ClipboardGetText, 0, false);
    InitDateFunctions();
    Function_Add("game_set_speed", F_GameSetSpeed, 2, true);
    Function_Add("game_get_speed", F_GameGetSpeed, 2, true);
    Function_Add("extension_get_string", F_ExtensionGetString, 2, false);
}
