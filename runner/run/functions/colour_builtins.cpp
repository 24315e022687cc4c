// The draw colour and alpha, colour arithmetic and clears; reading pixels of the back buffer and
// saving the screen, or a part of the window, as an opaque PNG.
#include <algorithm>
#include <cstdint>

#include "runner/core/colour.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/image_readers.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/window_views.h"
#include "runner/platform/window_control.h"
#include "runner/run/functions/draw_functions.h"

namespace {

#define COLOUR_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

// The old value is released before it is overwritten; the other way round, FREE_RValue would act
// on the new real and the old contents would be lost.
void PutReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// Every grabbed pixel made opaque, then written into the save area.
void SaveOpaque(const char* name, int x, int y, int w, int h)
{
    // Width and height go in by address, so the loop and the PNG use whatever sizes the grab
    // leaves in them.
    uint8_t* pixels = Graphics::GrabScreenRect(0, 0, x, y, &w, &h);
    if (!pixels) return;
    // The fourth byte of each pixel is its alpha. The count is 64-bit so that a large w * h cannot
    // overflow an int.
    for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i) pixels[i * 4 + 3] = 255;
    // Without a name nothing is written, but the pixels are still freed.
    if (name) WritePNG32(name, pixels, w, h);
    MemoryManager::Free(pixels);
}

// Takes a world position, cut toward zero to whole units (3.9 becomes 3), and converts it through
// the current view to the pixel that is read. Both pixel built-ins go through here and differ only
// in the mask.
uint32_t PixelAt(RValue* args)
{
    int px = 0, py = 0;
    GR_Window_View_Convert_World(Current_View, int(VXGetFloat(args, 0)), int(VXGetFloat(args, 1)), &px, &py);
    return GR_D3D_GetPixel(px, py);
}

COLOUR_BUILTIN(F_ScreenSave)
{
    const char* name = VXGetString(args, 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    // The offsets are the edges of the displayed area, so the size is their difference: left 100
    // and right 1180 save a width of 1080.
    SaveOpaque(name, left, top, right - left, bottom - top);
}

COLOUR_BUILTIN(F_ScreenSavePart)
{
    const char* name = VXGetString(args, 0);
    ScreenPart part = ClampScreenPart(VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3),
                                      VXGetInt32(args, 4), GR_Window_Get_Width(), GR_Window_Get_Height());
    // A part wholly outside the window comes back from the clamp with a size of 0 or less and must
    // not reach the grab.
    if (part.w <= 0 || part.h <= 0) return;
    SaveOpaque(name, part.x, part.y, part.w, part.h);
}

// Drops the top byte, so 0xFF0000FF is returned as 255.
COLOUR_BUILTIN(F_DrawGetPixel) { PutReal(result, double(PixelAt(args) & 0xFFFFFF)); }
// Keeps all 32 bits; a double holds each of them exactly.
COLOUR_BUILTIN(F_DrawGetPixelExt) { PutReal(result, double(PixelAt(args))); }

COLOUR_BUILTIN(F_DrawSetColor) { VXKVL_draw_set_colour(VXGetInt32(args, 0)); }
COLOUR_BUILTIN(F_DrawSetAlpha) { VXKVL_draw_set_alpha(VXGetFloat(args, 0)); }
// Masked like draw_getpixel, so a script sees just the three colour bytes.
COLOUR_BUILTIN(F_DrawGetColor) { PutReal(result, double(GR_Draw_Get_Color() & 0xFFFFFF)); }
COLOUR_BUILTIN(F_DrawGetAlpha) { PutReal(result, double(GR_Draw_Get_Alpha())); }

COLOUR_BUILTIN(F_MakeColorRGB)
{
    PutReal(result, double(VXKVL_make_color_rgb(VXGetInt32(args, 0), VXGetInt32(args, 1), VXGetInt32(args, 2))));
}

COLOUR_BUILTIN(F_MakeColorHSV)
{
    // The three parts are gathered into a THSV first, then packed into one colour number.
    THSV hsv = Color_HSV(VXGetFloat(args, 0), VXGetFloat(args, 1), VXGetFloat(args, 2));
    PutReal(result, double(Color_HSVToColor(hsv)));
}

COLOUR_BUILTIN(F_ColorGetRed) { PutReal(result, double(VXKVL_color_get_red(VXGetInt32(args, 0)))); }
COLOUR_BUILTIN(F_ColorGetGreen) { PutReal(result, double(VXKVL_color_get_green(VXGetInt32(args, 0)))); }
COLOUR_BUILTIN(F_ColorGetBlue) { PutReal(result, double(VXKVL_color_get_blue(VXGetInt32(args, 0)))); }
// Hue, saturation and value each convert the whole colour again and pick one field of the result.
COLOUR_BUILTIN(F_ColorGetHue) { PutReal(result, double(Color_ColorToHSV(uint32_t(VXGetInt32(args, 0))).h)); }
COLOUR_BUILTIN(F_ColorGetSaturation) { PutReal(result, double(Color_ColorToHSV(uint32_t(VXGetInt32(args, 0))).s)); }
COLOUR_BUILTIN(F_ColorGetValue) { PutReal(result, double(Color_ColorToHSV(uint32_t(VXGetInt32(args, 0))).v)); }

COLOUR_BUILTIN(F_MergeColor)
{
    uint32_t c1 = uint32_t(VXGetInt32(args, 0)), c2 = uint32_t(VXGetInt32(args, 1));
    PutReal(result, double(Color_Merge(c1, c2, VXGetFloat(args, 2))));
}

// The alpha byte is forced to 255, so 0x0000FF clears with 0xFF0000FF whatever the script put in
// the top byte.
COLOUR_BUILTIN(F_DrawClear) { GR_Draw_Clear(uint32_t(VXGetInt32(args, 0)) | 0xFF000000u); }
// Here the alpha travels as its own argument and the colour is passed on unchanged.
COLOUR_BUILTIN(F_DrawClearAlpha) { GR_Draw_Clear_Alpha(uint32_t(VXGetInt32(args, 0)), VXGetFloat(args, 1)); }

// Both spellings of a colour name share one function.
void AddBoth(const char* color, const char* colour, TRoutine f, int argc)
{
    // Two table entries point to the same routine, so the spellings cannot drift apart.
    Function_Add(color, f, argc, false);
    Function_Add(colour, f, argc, false);
}

}  // namespace

// The size is shortened before the corner is set to 0, because it needs the old negative value: x
// -10 with w 50 gives x 0, w 40. In a window 100 wide, x 80 with w 50 is cut to 20, and x 120
// gives w -20, which the caller rejects.
ScreenPart ClampScreenPart(int x, int y, int w, int h, int windowWidth, int windowHeight)
{
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, windowWidth - x);
    h = std::min(h, windowHeight - y);
    return {x, y, w, h};
}

// Red sits in the low byte, green in the next, blue in the third. Red 300 with green 0 gives 300,
// which reads back as red 44 and green 1. The sum is unsigned because signed overflow is undefined
// in C++.
int32_t VXKVL_make_color_rgb(int32_t red, int32_t green, int32_t blue)
{
    // Unclamped, in 32-bit arithmetic: an overflowing red spills into green.
    return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}
// The mask keeps each part within 0 to 255 even for a negative colour: -1 gives 255 for all three.
// For 0x102030 red is 0x30, green 0x20 and blue 0x10.
int32_t VXKVL_color_get_red(int64_t colour) { return int32_t(colour & 0xFF); }
int32_t VXKVL_color_get_green(int64_t colour) { return int32_t((colour >> 8) & 0xFF); }
int32_t VXKVL_color_get_blue(int64_t colour) { return int32_t((colour >> 16) & 0xFF); }

void InitScreenSaveFunctions()
{
    // The number beside each name matches what its routine reads: screen_save_part uses args 0 to
    // 4, hence 5. The routines do not look at a count themselves, so both must change together.
    Function_Add("screen_save", F_ScreenSave, 1, false);
    Function_Add("screen_save_part", F_ScreenSavePart, 5, false);
    Function_Add("draw_getpixel", F_DrawGetPixel, 2, false);
    Function_Add("draw_getpixel_ext", F_DrawGetPixelExt, 2, false);
}

void InitColourFunctions()
{
    AddBoth("draw_set_color", "draw_set_colour", F_DrawSetColor, 1);
    Function_Add("draw_set_alpha", F_DrawSetAlpha, 1, false);
    AddBoth("draw_get_color", "draw_get_colour", F_DrawGetColor, 0);
    Function_Add("draw_get_alpha", F_DrawGetAlpha, 0, false);
    AddBoth("make_color_rgb", "make_colour_rgb", F_MakeColorRGB, 3);
    AddBoth("make_color_hsv", "make_colour_hsv", F_MakeColorHSV, 3);
    AddBoth("color_get_red", "colour_get_red", F_ColorGetRed, 1);
    AddBoth("color_get_green", "colour_get_green", F_ColorGetGreen, 1);
    AddBoth("color_get_blue", "colour_get_blue", F_ColorGetBlue, 1);
    AddBoth("color_get_hue", "colour_get_hue", F_ColorGetHue, 1);
    AddBoth("color_get_saturation", "colour_get_saturation", F_ColorGetSaturation, 1);
    AddBoth("color_get_value", "colour_get_value", F_ColorGetValue, 1);
    AddBoth("merge_color", "merge_colour", F_MergeColor, 3);
    // The clears have no colour word in their names, so one entry each is enough.
    Function_Add("draw_clear", F_DrawClear, 1, false);
    Function_Add("draw_clear_alpha", F_DrawClearAlpha, 2, false);
}
