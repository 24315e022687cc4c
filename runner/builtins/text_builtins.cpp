// The text built-ins: font and alignment, measuring strings and drawing text, and their direct
// entry points for compiled scripts. The text layer does the work; a drawn text may be any
// value (its text form is drawn), a measured one must be a string or convert to one.
#include <string>

#include "runner/builtins/graphics_builtins.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/draw/text.h"

namespace {

// The argument count has no name here, so bodies index args directly. The count registered in
// InitTextFunctions therefore has to cover the highest index a body reads.
#define TEXT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The text form of argument 2, whatever its kind.
std::string TextOf(RValue* args)
{
    // The buffer lives only in this function, so its text is copied into a std::string, with its
    // length given, before it goes away.
    VXTextBuffer text(1024);
    text.append(&args[2]);
    return std::string(text.c_str(), size_t(text.length()));
}

// The text is argument 0 here, while TextOf takes argument 2, because a measuring call has no
// position in front of its text.
std::string MeasuredText(RValue* args) { return std::string(VXGetString(args, 0)); }

// Like the other setters, it leaves the result untouched. The font is kept by the text layer, not
// in this file, so draw_get_font asks that layer for it.
TEXT_BUILTIN(F_DrawSetFont)
{
    (void)result;
    GR_Text_Set_Font(VXGetInt32(args, 0));
}
TEXT_BUILTIN(F_DrawGetFont)
{
    (void)args;
    SetReal(result, GR_Text_Get_Font());
}
TEXT_BUILTIN(F_DrawSetHAlign)
{
    (void)result;
    GR_Text_Set_HAlign(VXGetInt32(args, 0));
}
TEXT_BUILTIN(F_DrawGetHAlign)
{
    (void)args;
    SetReal(result, GR_Text_Get_HAlign());
}
TEXT_BUILTIN(F_DrawSetVAlign)
{
    (void)result;
    GR_Text_Set_VAlign(VXGetInt32(args, 0));
}
TEXT_BUILTIN(F_DrawGetVAlign)
{
    (void)args;
    SetReal(result, GR_Text_Get_VAlign());
}

TEXT_BUILTIN(F_StringWidth)
{
    std::string s = MeasuredText(args);
    // The two -1 values take the places that string_width_ext fills from its arguments 1 and 2.
    SetReal(result, GR_Text_Width(s.c_str(), -1, -1));
}
TEXT_BUILTIN(F_StringHeight)
{
    std::string s = MeasuredText(args);
    SetReal(result, GR_Text_Height(s.c_str(), -1, -1));
}
TEXT_BUILTIN(F_StringWidthExt)
{
    std::string s = MeasuredText(args);
    SetReal(result, GR_Text_Width(s.c_str(), VXGetInt32(args, 1), VXGetInt32(args, 2)));
}
TEXT_BUILTIN(F_StringHeightExt)
{
    std::string s = MeasuredText(args);
    SetReal(result, GR_Text_Height(s.c_str(), VXGetInt32(args, 1), VXGetInt32(args, 2)));
}

// All draw built-ins share this start: x and y in arguments 0 and 1 and the text in argument 2.
// The -1 pair fills the separation and width that only the ext forms take from the script.
TEXT_BUILTIN(F_DrawText)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), -1, -1);
}
// Separation and width follow the text as arguments 3 and 4.
TEXT_BUILTIN(F_DrawTextExt)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), VXGetInt32(args, 3), VXGetInt32(args, 4));
}
// With no separation or width from the script, arguments 3 to 5 are the x scale, y scale and
// angle.
TEXT_BUILTIN(F_DrawTextTransformed)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Transformed(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), -1, -1, VXGetFloat(args, 3),
                             VXGetFloat(args, 4), VXGetFloat(args, 5));
}
// Separation and width come first, at 3 and 4, which moves the scales and angle up to 5 to 7.
TEXT_BUILTIN(F_DrawTextExtTransformed)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Transformed(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), VXGetInt32(args, 3),
                             VXGetInt32(args, 4), VXGetFloat(args, 5), VXGetFloat(args, 6), VXGetFloat(args, 7));
}
// The four colours are arguments 3 to 6 and alpha is 7. They are read as signed integers and cast,
// which keeps the bit pattern: -1 becomes 0xFFFFFFFF.
TEXT_BUILTIN(F_DrawTextColor)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Color(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), -1, -1, uint32_t(VXGetInt32(args, 3)),
                       uint32_t(VXGetInt32(args, 4)), uint32_t(VXGetInt32(args, 5)), uint32_t(VXGetInt32(args, 6)),
                       VXGetFloat(args, 7));
}
// The colours come after the scales and angle, so they sit at 6 to 9 and alpha at 10.
TEXT_BUILTIN(F_DrawTextTransformedColor)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Transformed_Color(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), -1, -1, VXGetFloat(args, 3),
                                   VXGetFloat(args, 4), VXGetFloat(args, 5), uint32_t(VXGetInt32(args, 6)),
                                   uint32_t(VXGetInt32(args, 7)), uint32_t(VXGetInt32(args, 8)),
                                   uint32_t(VXGetInt32(args, 9)), VXGetFloat(args, 10));
}
// Separation and width at 3 and 4 put the colours at 5 to 8 and alpha at 9.
TEXT_BUILTIN(F_DrawTextExtColor)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Color(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), VXGetInt32(args, 3), VXGetInt32(args, 4),
                       uint32_t(VXGetInt32(args, 5)), uint32_t(VXGetInt32(args, 6)), uint32_t(VXGetInt32(args, 7)),
                       uint32_t(VXGetInt32(args, 8)), VXGetFloat(args, 9));
}
// The longest form has every group in turn: separation and width at 3 and 4, scales and angle at 5
// to 7, colours at 8 to 11 and alpha at 12.
TEXT_BUILTIN(F_DrawTextExtTransformedColor)
{
    (void)result;
    std::string t = TextOf(args);
    GR_Text_Draw_Transformed_Color(VXGetFloat(args, 0), VXGetFloat(args, 1), t.c_str(), VXGetInt32(args, 3),
                                   VXGetInt32(args, 4), VXGetFloat(args, 5), VXGetFloat(args, 6), VXGetFloat(args, 7),
                                   uint32_t(VXGetInt32(args, 8)), uint32_t(VXGetInt32(args, 9)),
                                   uint32_t(VXGetInt32(args, 10)), uint32_t(VXGetInt32(args, 11)),
                                   VXGetFloat(args, 12));
}

}  // namespace

// From here on the entries take plain C++ values, so they skip the argument array and its
// conversions and call the same text layer functions as the built-ins above.
void VXKVL_draw_set_font(int font) { GR_Text_Set_Font(font); }
void VXKVL_draw_set_halign(int halign) { GR_Text_Set_HAlign(halign); }
void VXKVL_draw_set_valign(int valign) { GR_Text_Set_VAlign(valign); }
void VXKVL_draw_text(float x, float y, const char* text)
{
    // A null text is drawn as an empty one. The other direct drawing entries do the same, because
    // a std::string must not be built from a null pointer.
    std::string t = text ? text : "";
    GR_Text_Draw(x, y, t.c_str(), -1, -1);
}
void VXKVL_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle)
{
    std::string t = text ? text : "";
    GR_Text_Draw_Transformed(x, y, t.c_str(), -1, -1, xscale, yscale, angle);
}
// The colours arrive as signed integers and are cast just as in the script version, so both routes
// pass on the same bits.
void VXKVL_draw_text_color(float x, float y, const char* text, int c1, int c2, int c3, int c4, float alpha)
{
    std::string t = text ? text : "";
    GR_Text_Draw_Color(x, y, t.c_str(), -1, -1, uint32_t(c1), uint32_t(c2), uint32_t(c3), uint32_t(c4), alpha);
}
void VXKVL_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha)
{
    std::string t = text ? text : "";
    GR_Text_Draw_Transformed_Color(x, y, t.c_str(), -1, -1, xscale, yscale, angle, uint32_t(c1), uint32_t(c2),
                                   uint32_t(c3), uint32_t(c4), alpha);
}
// Unlike the entries above, this one is given the separation and width by its caller and passes
// them on unchanged in place of the -1 pair.
void VXKVL_draw_text_ext_color(float x, float y, const char* text, int sep, int w, int c1, int c2, int c3, int c4,
                               float alpha)
{
    std::string t = text ? text : "";
    GR_Text_Draw_Color(x, y, t.c_str(), sep, w, uint32_t(c1), uint32_t(c2), uint32_t(c3), uint32_t(c4), alpha);
}
void VXKVL_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int w, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha)
{
    std::string t = text ? text : "";
    GR_Text_Draw_Transformed_Color(x, y, t.c_str(), sep, w, xscale, yscale, angle, uint32_t(c1), uint32_t(c2),
                                   uint32_t(c3), uint32_t(c4), alpha);
}

// Each count is one more than the highest argument index its handler reads:
// draw_text_ext_transformed_color reads up to 12 and is registered with 13. The color and colour
// spellings share one handler, so a changed count has to be made in both rows.
void InitTextFunctions()
{
    Function_Add("draw_get_font", F_DrawGetFont, 0, false);
    Function_Add("draw_set_font", F_DrawSetFont, 1, false);
    Function_Add("draw_get_halign", F_DrawGetHAlign, 0, false);
    Function_Add("draw_set_halign", F_DrawSetHAlign, 1, false);
    Function_Add("draw_get_valign", F_DrawGetVAlign, 0, false);
    Function_Add("draw_set_valign", F_DrawSetVAlign, 1, false);
    Function_Add("string_width", F_StringWidth, 1, false);
    Function_Add("string_height", F_StringHeight, 1, false);
    Function_Add("string_width_ext", F_StringWidthExt, 3, false);
    Function_Add("string_height_ext", F_StringHeightExt, 3, false);
    Function_Add("draw_text", F_DrawText, 3, false);
    Function_Add("draw_text_ext", F_DrawTextExt, 5, false);
    Function_Add("draw_text_transformed", F_DrawTextTransformed, 6, false);
    Function_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8, false);
    Function_Add("draw_text_color", F_DrawTextColor, 8, false);
    Function_Add("draw_text_colour", F_DrawTextColor, 8, false);
    Function_Add("draw_text_transformed_color", F_DrawTextTransformedColor, 11, false);
    Function_Add("draw_text_transformed_colour", F_DrawTextTransformedColor, 11, false);
    Function_Add("draw_text_ext_color", F_DrawTextExtColor, 10, false);
    Function_Add("draw_text_ext_colour", F_DrawTextExtColor, 10, false);
    Function_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColor, 13, false);
    Function_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColor, 13, false);
}
