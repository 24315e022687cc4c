// Factories that wrap native routines and built-in variables as function objects and accessors.
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

#include <cstring>

namespace {

// The has-instance field holds a yes/no test; instanceof asks HasInstance itself, which also
// tells a prototype that is not an object apart.
bool HasInstanceYes(VXObjectBase* fn, RValue* value) { return HasInstance(fn, value) == 1; }

// Slot 0 of an accessor takes the getter and slot 1 the setter. The cell is written directly,
// without js::StoreCell, so the new reference from acc to fn has to be reported to the collector
// by hand.
void StoreAccessorFunction(VXObjectBase* acc, int slot, VXObjectBase* fn)
{
    RValue* cell = acc->InternalGetVXVar(slot);
    cell->pObj = fn;
    cell->flags = 0;
    // The kind marks the cell as an accessor's function rather than an ordinary object value, so
    // code that reads the slot must expect VALUE_ACCESSOR.
    cell->kind = VALUE_ACCESSOR;
    // Comes after the write, when the cell already refers to fn.
    DeterminePotentialRoot(acc, fn);
}

}  // namespace

// Copied into each function object as it is made. Assigning another hook later changes only the
// functions created afterwards.
CScriptRefHasInstance g_JSHasInstanceHook = HasInstanceYes;

// Wraps a native routine as a function object. With constructor false, m_constructFn is not set
// here, and a caller that needs its own construct routine assigns it afterwards, as the Function,
// Object and String setups do.
CScriptRef* JS_SetupFunction(JSNativeFn native, int length, bool constructor)
{
    CScriptRef* fn = JS_NewFunctionObject();
    fn->m_builtin = native;
    fn->m_hasInstanceHook = g_JSHasInstanceHook;
    if (constructor) fn->m_constructFn = JS_StandardBuiltInObjectConstructor;
    // The attributes are 0, so scripts see a "length" that is not enumerable, configurable or
    // writable.
    fn->Add("length", length, 0);
    return fn;
}

// Makes an accessor from two ordinary natives. Unlike JS_SetupBuiltinProperty it wraps both
// arguments without testing them for null.
VXObjectBase* JS_SetupProperty(JSNativeFn getter, JSNativeFn setter)
{
    VXObjectBase* acc = JS_NewAccessorObject();
    // The guard names acc as the object being written while both of its slots are filled.
    GCContextGuard ctx(acc);
    StoreAccessorFunction(acc, 0, JS_SetupFunction(getter, 0, false));
    StoreAccessorFunction(acc, 1, JS_SetupFunction(setter, 0, false));
    return acc;
}

// Wraps a built-in variable's routine, whose signature differs from JSNativeFn. It therefore
// cannot go into m_builtin and travels as a pointer in a hidden property instead.
CScriptRef* JS_SetupBuiltinAccessorFunction(JSBuiltinVarFn routine, int length)
{
    CScriptRef* fn = new CScriptRef(0, VALUE_UNSET);
    // The object is built with new here and not through JS_NewFunctionObject, so the extensible
    // flag and the three property hooks have to be set by hand. Without the hooks, its
    // own-property lookups, deletes and definitions would not go through the JS_ routines.
    fn->m_objFlags |= OBJF_EXTENSIBLE;
    fn->m_getOwnHook = JS_DefaultGetOwnProperty;
    fn->m_deleteHook = JS_DeleteProperty;
    fn->m_defineOwnHook = JS_DefineOwnProperty_Internal;
    // The name is a key shared with the code that calls the accessor; changing it here alone would
    // cut the routine off from its caller.
    fn->Add("[[Call_Cpp_Builtin]]", reinterpret_cast<void*>(routine), 0);
    fn->Add("length", length, 0);
    fn->m_hasInstanceHook = g_JSHasInstanceHook;
    fn->m_constructFn = JS_StandardBuiltInObjectConstructor;
    return fn;
}

// Either routine may be null, and the matching slot then stays as JS_NewAccessorObject left it. A
// variable with a getter and no setter thus gets slot 0 filled and slot 1 untouched.
VXObjectBase* JS_SetupBuiltinProperty(JSBuiltinVarFn getter, JSBuiltinVarFn setter)
{
    VXObjectBase* acc = JS_NewAccessorObject();
    GCContextGuard ctx(acc);
    if (getter != nullptr) StoreAccessorFunction(acc, 0, JS_SetupBuiltinAccessorFunction(getter, 0));
    // The lengths follow the roles: a getter takes no argument, a setter takes the one new value.
    if (setter != nullptr) StoreAccessorFunction(acc, 1, JS_SetupBuiltinAccessorFunction(setter, 1));
    return acc;
}

// Decides which entries of the variable table JS_GlobalObjectSetup puts on kv. The match is exact
// and case-sensitive, and name must not be null, which the caller checks first.
bool isGlobalBuiltinVar(const char* name)
{
    // The list is not in strict alphabetical order, so the scan below is linear; a binary search
    // would miss names.
    static const char* const kNames[] = {
        "argument",
        "argument0",
        "argument1",
        "argument10",
        "argument11",
        "argument12",
        "argument13",
        "argument14",
        "argument15",
        "argument2",
        "argument3",
        "argument4",
        "argument5",
        "argument6",
        "argument7",
        "argument8",
        "argument9",
        "argument_count",
        "argument_relative",
        "async_load",
        "background_alpha",
        "background_blend",
        "background_color",
        "background_colour",
        "background_foreground",
        "background_height",
        "background_hspeed",
        "background_htiled",
        "background_index",
        "background_showcolor",
        "background_showcolour",
        "background_visible",
        "background_vspeed",
        "background_vtiled",
        "background_width",
        "background_x",
        "background_xscale",
        "background_y",
        "background_yscale",
        "browser_height",
        "browser_width",
        "caption_health",
        "caption_lives",
        "caption_score",
        "current_day",
        "current_hour",
        "current_minute",
        "current_month",
        "current_second",
        "current_time",
        "current_weekday",
        "current_year",
        "cursor_sprite",
        "debug_mode",
        "delta_time",
        "display_aa",
        "error_last",
        "error_occurred",
        "event_action",
        "event_number",
        "event_object",
        "event_type",
        "fps",
        "fps_real",
        "game_display_name",
        "game_id",
        "game_project_name",
        "game_save_id",
        "korvane_version",
        "health",
        "iap_data",
        "instance_count",
        "instance_id",
        "keyboard_key",
        "keyboard_lastchar",
        "keyboard_lastkey",
        "keyboard_string",
        "lives",
        "mouse_button",
        "mouse_lastbutton",
        "mouse_x",
        "mouse_y",
        "os_browser",
        "os_device",
        "os_type",
        "os_version",
        "pointer_invalid",
        "pointer_null",
        "program_directory",
        "room",
        "room_caption",
        "room_first",
        "room_height",
        "room_last",
        "room_persistent",
        "room_speed",
        "room_width",
        "score",
        "secure_mode",
        "show_health",
        "show_lives",
        "show_score",
        "temp_directory",
        "transition_color",
        "transition_kind",
        "transition_steps",
        "undefined",
        "view_angle",
        "view_current",
        "view_enabled",
        "view_hborder",
        "view_hport",
        "view_hspeed",
        "view_hview",
        "view_object",
        "view_surface_id",
        "view_camera",
        "view_vborder",
        "view_visible",
        "view_vspeed",
        "view_wport",
        "view_wview",
        "view_xport",
        "view_xview",
        "view_yport",
        "view_yview",
    };
    // Adding or removing a name means changing this number too, otherwise the build stops.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == 126, "the fixed list of global built-in variables");
    // Tested apart from the table, so this name is not part of the 126.
    if (std::strcmp(name, "application_surface") == 0) return true;
    for (const char* n : kNames)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}
