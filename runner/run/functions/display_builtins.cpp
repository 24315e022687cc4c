// The display and window built-ins: what the display is, where and how big the window is, its
// caption, colour, cursor and full screen, the mouse in window and view coordinates, the frame
// timing method and the vector-sprite edges. Settings that mean nothing on this desktop accept
// their arguments and do nothing.
#include <algorithm>
#include <string>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/virtual_key_builtins.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/draw/vector_aa.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/display_shims.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/main_window.h"
#include "runner/platform/window_control.h"
#include "runner/run/functions/graphic_functions.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room_table.h"

namespace {

// The shared signature of the routines here. The two instance parameters are unnamed, so no
// routine can depend on the calling instance; argc and args are named, and the (void) casts in the
// bodies keep unused ones from raising warnings.
#define DISPLAY_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Releases what result held before storing the number. Getters answer through this; plain setters
// leave result as the caller prepared it.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

DISPLAY_BUILTIN(F_DisplayGetWidth)
{
    (void)argc, (void)args;
    SetReal(result, Graphics_DisplayWidth());
}

DISPLAY_BUILTIN(F_DisplayGetHeight)
{
    (void)argc, (void)args;
    SetReal(result, Graphics_DisplayHeight());
}

// Reports the refresh rate held in g_DisplayRefresh; the display is not queried here.
DISPLAY_BUILTIN(F_DisplayGetFrequency)
{
    (void)argc, (void)args;
    SetReal(result, g_DisplayRefresh);
}

// Desktop displays are always landscape.
DISPLAY_BUILTIN(F_DisplayZero)
{
    (void)argc, (void)args;
    SetReal(result, 0);
}

// The position on the display, as opposed to window_mouse_get_x and the view variants further
// down, which ask the window code.
DISPLAY_BUILTIN(F_DisplayMouseGetX)
{
    (void)argc, (void)args;
    SetReal(result, DisplayGetMouseX());
}

DISPLAY_BUILTIN(F_DisplayMouseGetY)
{
    (void)argc, (void)args;
    SetReal(result, DisplayGetMouseY());
}

DISPLAY_BUILTIN(F_DisplayReset)
{
    (void)result, (void)argc;
    // Just the low byte of the sample count is used, so 260 is taken as 4.
    Graphics::SetMultiSample(VXGetInt32(args, 0) & 0xFF);
    Graphics::SetVSync(VXGetBool(args, 1));
    // The reset is only requested here. Both settings are stored before the flag goes up, so they
    // are in place when the reset is carried out.
    g_DoReset = 1;
}

DISPLAY_BUILTIN(F_DisplayMouseSet)
{
    (void)result, (void)argc;
    DisplaySetMouse(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

DISPLAY_BUILTIN(F_DrawEnableDrawEvent)
{
    (void)result, (void)argc;
    // Stores the script's choice in a global; nothing is drawn or stopped at this point.
    Draw_Automatic = VXGetBool(args, 0);
}

// Accepts its one argument without reading it and answers 0.
DISPLAY_BUILTIN(F_DrawSetWindowsAlternateSync)
{
    (void)argc, (void)args;
    SetReal(result, 0);
}

DISPLAY_BUILTIN(F_DisplaySetUIVisibility)
{
    (void)argc, (void)args;
    // Always 0, whatever visibility was asked for.
    SetReal(result, 0);
}

// Method 0 turns sleep timing on and 1 turns it off. Another number, such as 2, leaves the current
// method in place and raises no error.
DISPLAY_BUILTIN(F_DisplaySetTimingMethod)
{
    (void)result, (void)argc;
    int method = VXGetInt32(args, 0);
    if (method == 0) g_UseSleepTiming = true;
    else if (method == 1) g_UseSleepTiming = false;
}

DISPLAY_BUILTIN(F_DisplayGetTimingMethod)
{
    (void)argc, (void)args;
    // The inverse of the setter's mapping: sleep timing reads as 0, the other method as 1.
    SetReal(result, g_UseSleepTiming ? 0 : 1);
}

DISPLAY_BUILTIN(F_DisplaySetSleepMargin)
{
    (void)result, (void)argc;
    // Stored without a range check, so a negative margin is kept as it is.
    g_SleepMargin = VXGetInt32(args, 0);
}

DISPLAY_BUILTIN(F_DisplayGetSleepMargin)
{
    (void)argc, (void)args;
    // The margin is read back as unsigned: after setting -1 this returns 4294967295. Non-negative
    // margins come back unchanged.
    SetReal(result, double(uint32_t(g_SleepMargin)));
}

// --- window ---

DISPLAY_BUILTIN(F_WindowStub) { (void)result, (void)argc, (void)args; }

// The getter partner of F_WindowStub. Since those setters store nothing, these properties read 0
// even right after a script has set them to true.
DISPLAY_BUILTIN(F_WindowStubZero)
{
    (void)argc, (void)args;
    SetReal(result, 0);
}

// Reads g_Visible, which window_set_visible does not touch because that name is registered to the
// stub.
DISPLAY_BUILTIN(F_WindowGetVisible)
{
    (void)argc, (void)args;
    SetReal(result, g_Visible ? 1 : 0);
}

DISPLAY_BUILTIN(F_WindowSetFullscreen)
{
    (void)result, (void)argc;
    GR_Window_Set_FullScreen(VXGetBool(args, 0));
}

DISPLAY_BUILTIN(F_WindowGetFullscreen)
{
    (void)argc, (void)args;
    // The state is asked of the window code on each call, so no copy kept here can go stale after
    // a switch.
    SetReal(result, GR_Window_Get_FullScreen() ? 1 : 0);
}

DISPLAY_BUILTIN(F_WindowSetCaption)
{
    (void)result, (void)argc;
    // The same call, with the same false flag, as VXKVL_window_set_caption below; a change to one
    // belongs in both.
    GR_Window_Set_Caption(VXGetString(args, 0), false);
}

DISPLAY_BUILTIN(F_WindowGetCaption)
{
    (void)argc, (void)args;
    // Held in a local string so that the c_str pointer stays valid until the script string has
    // been made.
    std::string caption = GR_Window_Get_Caption();
    FREE_RValue(&result);
    // After the release, result is set to undefined so that VXCreateString starts from a value
    // that owns nothing.
    result = MakeUndefined();
    VXCreateString(&result, caption.c_str());
}

DISPLAY_BUILTIN(F_WindowSetCursor)
{
    (void)result, (void)argc;
    // The cursor number goes through unchecked; this layer keeps no list of valid cursors.
    GR_Window_Set_Cursor(VXGetInt32(args, 0));
}

DISPLAY_BUILTIN(F_WindowGetCursor)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Get_Cursor());
}

DISPLAY_BUILTIN(F_WindowSetColor)
{
    (void)result, (void)argc;
    // Read as unsigned, so a colour with its top bit set is not treated as negative. Unlike
    // draw_clear, no alpha byte is forced in.
    GR_Window_Set_Color(VXGetUint32(args, 0));
}

DISPLAY_BUILTIN(F_WindowGetColor)
{
    (void)argc, (void)args;
    SetReal(result, double(GR_Window_Get_Color()));
}

// The four size limits are passed on one by one. No comparison between a minimum and its maximum
// is made at this level.
DISPLAY_BUILTIN(F_WindowSetMinWidth)
{
    (void)result, (void)argc;
    GR_Window_Set_Min_Width(VXGetInt32(args, 0));
}

DISPLAY_BUILTIN(F_WindowSetMaxWidth)
{
    (void)result, (void)argc;
    GR_Window_Set_Max_Width(VXGetInt32(args, 0));
}

DISPLAY_BUILTIN(F_WindowSetMinHeight)
{
    (void)result, (void)argc;
    GR_Window_Set_Min_Height(VXGetInt32(args, 0));
}

DISPLAY_BUILTIN(F_WindowSetMaxHeight)
{
    (void)result, (void)argc;
    GR_Window_Set_Max_Height(VXGetInt32(args, 0));
}

DISPLAY_BUILTIN(F_WindowSetPosition)
{
    (void)result, (void)argc;
    // Argument 0 is the horizontal and argument 1 the vertical position, both converted to whole
    // numbers first.
    GR_Window_Set_Position(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

DISPLAY_BUILTIN(F_WindowSetSize)
{
    (void)result, (void)argc;
    GR_Window_Set_Size(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

DISPLAY_BUILTIN(F_WindowSetRectangle)
{
    (void)result, (void)argc;
    // All four values go in one call, so position and size change together instead of through two
    // separate requests.
    GR_Window_Set_Rectangle(VXGetInt32(args, 0), VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3));
}

DISPLAY_BUILTIN(F_WindowCenter)
{
    (void)result, (void)argc, (void)args;
    GR_Window_Center();
}

DISPLAY_BUILTIN(F_WindowGetX)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Get_X());
}

DISPLAY_BUILTIN(F_WindowGetY)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Get_Y());
}

DISPLAY_BUILTIN(F_WindowGetWidth)
{
    (void)argc, (void)args;
    // The same width that screen_save_part clamps against.
    SetReal(result, GR_Window_Get_Width());
}

DISPLAY_BUILTIN(F_WindowGetHeight)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Get_Height());
}

DISPLAY_BUILTIN(F_DisplayGetVisibleRects)
{
    (void)argc;
    // Starts as null so that a call which sets no block still leaves a pointer that delete[]
    // accepts.
    double* block = nullptr;
    int n = Display_Get_Visible_Rects(VXGetReal(args, 0), VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3),
                                      &block);
    // Each rectangle takes eight numbers in one flat array: 2 rectangles give 16 entries. A count
    // of 0 or less gives an empty array, not an undefined result.
    CreateArrayFrom(&result, n > 0 ? n * 8 : 0, block);
    // The block belongs to this routine and may go only after the array has been built from it.
    delete[] block;
}

DISPLAY_BUILTIN(F_WindowMouseGetX)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Mouse_Get_X());
}

DISPLAY_BUILTIN(F_WindowMouseGetY)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Mouse_Get_Y());
}

DISPLAY_BUILTIN(F_WindowMouseSet)
{
    (void)result, (void)argc;
    // Works in window coordinates, where display_mouse_set takes display ones.
    GR_Window_Mouse_Set(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

DISPLAY_BUILTIN(F_WindowViewMouseGetX)
{
    (void)argc;
    // Argument 0 picks the view whose coordinates are wanted; it is passed on without a range
    // check.
    SetReal(result, GR_Window_View_Mouse_Get_X(VXGetInt32(args, 0)));
}

DISPLAY_BUILTIN(F_WindowViewMouseGetY)
{
    (void)argc;
    SetReal(result, GR_Window_View_Mouse_Get_Y(VXGetInt32(args, 0)));
}

DISPLAY_BUILTIN(F_WindowViewsMouseGetX)
{
    (void)argc, (void)args;
    // No view is named by the script, so a fixed 0 is passed. The Y version must pass the same
    // value for the pair to describe one point.
    SetReal(result, GR_Window_Views_Mouse_Get_X(0));
}

DISPLAY_BUILTIN(F_WindowViewsMouseGetY)
{
    (void)argc, (void)args;
    SetReal(result, GR_Window_Views_Mouse_Get_Y(0));
}

// --- vector-sprite edges ---

DISPLAY_BUILTIN(F_DrawEnableSWFAA)
{
    (void)result, (void)argc;
    // A switch separate from the level: turning the edges off keeps g_AA_extrascale for later.
    g_SWF_AA = VXGetBool(args, 0);
}

DISPLAY_BUILTIN(F_DrawSetSWFAAlevel)
{
    (void)result, (void)argc;
    // Clamped to 0 through 1, so 1.7 is stored as 1 and -0.2 as 0. The argument order also matters
    // for NaN: std::max(0.0f, NaN) returns its first argument, so 0 is stored.
    g_AA_extrascale = std::min(1.0f, std::max(0.0f, VXGetFloat(args, 0)));
}

DISPLAY_BUILTIN(F_DrawGetSWFAAlevel)
{
    (void)argc, (void)args;
    // Returns the clamped level, which can differ from what the script passed in.
    SetReal(result, g_AA_extrascale);
}

}  // namespace

// A direct entry that skips the function table and the RValue arguments.
void VXKVL_window_set_caption(const char* text) { GR_Window_Set_Caption(text, false); }

void InitDisplayFunctions()
{
    Function_Add("display_get_width", F_DisplayGetWidth, 0, false);
    Function_Add("display_get_height", F_DisplayGetHeight, 0, false);
    Function_Add("display_get_frequency", F_DisplayGetFrequency, 0, false);
    // Orientation uses the constant-zero routine.
    Function_Add("display_get_orientation", F_DisplayZero, 0, false);
    Function_Add("display_reset", F_DisplayReset, 2, false);
    Function_Add("display_mouse_get_x", F_DisplayMouseGetX, 0, false);
    Function_Add("display_mouse_get_y", F_DisplayMouseGetY, 0, false);
    Function_Add("display_mouse_set", F_DisplayMouseSet, 2, false);
    Function_Add("draw_enable_drawevent", F_DrawEnableDrawEvent, 1, false);
    // Registered with one argument although the routine ignores it, so scripts that pass a value
    // still match the entry.
    Function_Add("display_set_windows_alternate_sync", F_DrawSetWindowsAlternateSync, 1, false);
    Function_Add("display_set_ui_visibility", F_DisplaySetUIVisibility, 1, false);
    Function_Add("display_set_timing_method", F_DisplaySetTimingMethod, 1, false);
    Function_Add("display_get_timing_method", F_DisplayGetTimingMethod, 0, false);
    Function_Add("display_set_sleep_margin", F_DisplaySetSleepMargin, 1, false);
    Function_Add("display_get_sleep_margin", F_DisplayGetSleepMargin, 0, false);
}

void InitWindowFunctions()
{
    // A stub setter beside a working getter; the border, icon, stay-on-top and sizeable pairs
    // below are stubs on both sides.
    Function_Add("window_set_visible", F_WindowStub, 1, false);
    Function_Add("window_get_visible", F_WindowGetVisible, 0, false);
    Function_Add("window_set_fullscreen", F_WindowSetFullscreen, 1, false);
    Function_Add("window_get_fullscreen", F_WindowGetFullscreen, 0, false);
    Function_Add("window_set_showborder", F_WindowStub, 1, false);
    Function_Add("window_get_showborder", F_WindowStubZero, 0, false);
    Function_Add("window_set_showicons", F_WindowStub, 1, false);
    Function_Add("window_get_showicons", F_WindowStubZero, 0, false);
    Function_Add("window_set_stayontop", F_WindowStub, 1, false);
    Function_Add("window_get_stayontop", F_WindowStubZero, 0, false);
    Function_Add("window_set_sizeable", F_WindowStub, 1, false);
    Function_Add("window_get_sizeable", F_WindowStubZero, 0, false);
    Function_Add("window_set_caption", F_WindowSetCaption, 1, false);
    Function_Add("window_get_caption", F_WindowGetCaption, 0, false);
    Function_Add("window_set_cursor", F_WindowSetCursor, 1, false);
    Function_Add("window_get_cursor", F_WindowGetCursor, 0, false);
    // Both spellings lead to one routine, written out as two entries here.
    Function_Add("window_set_color", F_WindowSetColor, 1, false);
    Function_Add("window_set_colour", F_WindowSetColor, 1, false);
    Function_Add("window_get_color", F_WindowGetColor, 0, false);
    Function_Add("window_get_colour", F_WindowGetColor, 0, false);
    Function_Add("window_set_min_width", F_WindowSetMinWidth, 1, false);
    Function_Add("window_set_max_width", F_WindowSetMaxWidth, 1, false);
    Function_Add("window_set_min_height", F_WindowSetMinHeight, 1, false);
    Function_Add("window_set_max_height", F_WindowSetMaxHeight, 1, false);
    Function_Add("window_set_position", F_WindowSetPosition, 2, false);
    Function_Add("window_set_size", F_WindowSetSize, 2, false);
    Function_Add("window_set_rectangle", F_WindowSetRectangle, 4, false);
    Function_Add("window_center", F_WindowCenter, 0, false);
    // Accepted as a call, but the window stays as it is.
    Function_Add("window_default", F_WindowStub, 0, false);
    Function_Add("window_get_x", F_WindowGetX, 0, false);
    Function_Add("window_get_y", F_WindowGetY, 0, false);
    Function_Add("window_get_width", F_WindowGetWidth, 0, false);
    Function_Add("window_get_height", F_WindowGetHeight, 0, false);
    // The routine's own name begins with F_Display, though scripts reach it under a window name.
    Function_Add("window_get_visible_rects", F_DisplayGetVisibleRects, 4, false);
    Function_Add("window_mouse_get_x", F_WindowMouseGetX, 0, false);
    Function_Add("window_mouse_get_y", F_WindowMouseGetY, 0, false);
    Function_Add("window_mouse_set", F_WindowMouseSet, 2, false);
    Function_Add("window_view_mouse_get_x", F_WindowViewMouseGetX, 1, false);
    Function_Add("window_view_mouse_get_y", F_WindowViewMouseGetY, 1, false);
    // The mouse can be read in view coordinates but not set in them: this entry and
    // window_views_mouse_set go to the stub.
    Function_Add("window_view_mouse_set", F_WindowStub, 3, false);
    Function_Add("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false);
    Function_Add("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false);
    Function_Add("window_views_mouse_set", F_WindowStub, 2, false);
}

void InitVectorAAFunctions()
{
    // The switch and the setter take one argument each, the getter none.
    Function_Add("draw_enable_swf_aa", F_DrawEnableSWFAA, 1, false);
    Function_Add("draw_set_swf_aa_level", F_DrawSetSWFAAlevel, 1, false);
    Function_Add("draw_get_swf_aa_level", F_DrawGetSWFAAlevel, 0, false);
}

void Graphics_ApplyPendingChanges()
{
    // The window reset runs first and the application surface is resized after it, so the resize
    // sees the window as the reset left it. Scripts merely request such changes; they take effect
    // when this is called.
    GR_Window_ApplyReset();
    ApplicationSurface_ApplyResize();
}
