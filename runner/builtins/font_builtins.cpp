// The font asset built-ins: what a font is, fonts made at run time from font files and sprites,
// and deleting them.
#include "runner/builtins/graphics_builtins.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"

namespace {

#define FONT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void SetText(RValue& result, const char* text)
{
    FREE_RValue(&result);
    VXSetString(&result, text);
}

FONT_BUILTIN(F_FontExists) { SetReal(result, Font_Exists(VXGetInt32(args, 0)) ? 1 : 0); }
FONT_BUILTIN(F_FontGetName) { SetText(result, Font_Name(VXGetInt32(args, 0))); }
FONT_BUILTIN(F_FontGetFontName)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetText(result, f ? f->GetName() : "");
}
FONT_BUILTIN(F_FontGetSize)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetReal(result, f ? double(f->GetSize()) : 0.0);
}
FONT_BUILTIN(F_FontGetBold)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetReal(result, f && f->GetBold() ? 1 : 0);
}
FONT_BUILTIN(F_FontGetItalic)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetReal(result, f && f->GetItalic() ? 1 : 0);
}
FONT_BUILTIN(F_FontGetFirst)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetReal(result, f ? f->GetFirst() : -1);
}
FONT_BUILTIN(F_FontGetLast)
{
    const CFontKV* f = Font_Data(VXGetInt32(args, 0));
    SetReal(result, f ? f->GetLast() : -1);
}
FONT_BUILTIN(F_FontAddEnableAA)
{
    (void)result;
    g_FontAntialias = VXGetBool(args, 0);
}
FONT_BUILTIN(F_FontAddGetEnableAA)
{
    (void)args;
    SetReal(result, g_FontAntialias ? 1 : 0);
}
FONT_BUILTIN(F_FontAdd)
{
    const char* name = VXGetString(args, 0);
    SetReal(result, Font_Add(name, VXGetFloat(args, 1), VXGetBool(args, 2), VXGetBool(args, 3), VXGetInt32(args, 4),
                             VXGetInt32(args, 5)));
}
FONT_BUILTIN(F_FontAddSprite)
{
    int sprite = VXGetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        SetReal(result, -1);
        VXErrorC("Trying to create font from non-existing sprite.");
        return;
    }
    SetReal(result, Font_AddSprite(sprite, VXGetInt32(args, 1), VXGetBool(args, 2), VXGetInt32(args, 3)));
}
FONT_BUILTIN(F_FontAddSpriteExt)
{
    int sprite = VXGetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        SetReal(result, -1);
        VXErrorC("Trying to create font from non-existing sprite.");
        return;
    }
    const char* map = VXGetString(args, 1);
    SetReal(result, Font_AddSpriteExt(sprite, map, VXGetBool(args, 2), VXGetInt32(args, 3)));
}
// The checks both replacing forms share; false (result 0) when the replacement cannot be made.
bool CanReplace(RValue& result, int font, int sprite)
{
    SetReal(result, 0);
    if (!Font_Exists(font)) {
        VXErrorC("Trying to replace non-existing font.");
        return false;
    }
    if (!Sprite_Exists(sprite)) {
        VXErrorC("Trying to replace font from non-existing sprite.");
        return false;
    }
    return true;
}
FONT_BUILTIN(F_FontReplaceSprite)
{
    int font = VXGetInt32(args, 0), sprite = VXGetInt32(args, 1);
    if (!CanReplace(result, font, sprite)) return;
    SetReal(result, Font_ReplaceSprite(font, sprite, VXGetInt32(args, 2), VXGetBool(args, 3), VXGetInt32(args, 4)));
}
FONT_BUILTIN(F_FontReplaceSpriteExt)
{
    int font = VXGetInt32(args, 0), sprite = VXGetInt32(args, 1);
    if (!CanReplace(result, font, sprite)) return;
    const char* map = VXGetString(args, 2);
    SetReal(result, Font_ReplaceSpriteExt(font, sprite, map, VXGetBool(args, 3), VXGetInt32(args, 4)));
}
FONT_BUILTIN(F_FontDelete)
{
    int font = VXGetInt32(args, 0);
    if (!Font_Exists(font)) {
        SetReal(result, 0);
        VXErrorC("Trying to delete non-existing font.");
        return;
    }
    SetReal(result, Font_Delete(font) ? 1 : 0);
}

}  // namespace

bool GV_FontTexturePageSize(CInstance*, int, RValue* r)
{
    FREE_RValue(r);
    *r = MakeReal(g_nFontTextureSize);
    return true;
}

bool SV_FontTexturePageSize(CInstance*, int, RValue* v)
{
    g_nFontTextureSize = VXGetInt32(v, 0);
    return true;
}

void InitFontResourceFunctions()
{
    Function_Add("font_exists", F_FontExists, 1, false);
    Function_Add("font_get_name", F_FontGetName, 1, false);
    Function_Add("font_get_fontname", F_FontGetFontName, 1, false);
    Function_Add("font_get_size", F_FontGetSize, 1, false);
    Function_Add("font_get_bold", F_FontGetBold, 1, false);
    Function_Add("font_get_italic", F_FontGetItalic, 1, false);
    Function_Add("font_get_first", F_FontGetFirst, 1, false);
    Function_Add("font_get_last", F_FontGetLast, 1, false);
    Function_Add("font_add_enable_aa", F_FontAddEnableAA, 1, false);
    Function_Add("font_add_get_enable_aa", F_FontAddGetEnableAA, 0, false);
    Function_Add("font_add", F_FontAdd, 6, false);
    Function_Add("font_add_sprite", F_FontAddSprite, 4, false);
    Function_Add("font_add_sprite_ext", F_FontAddSpriteExt, 4, false);
    Function_Add("font_replace_sprite", F_FontReplaceSprite, 5, false);
    Function_Add("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, false);
    Function_Add("font_delete", F_FontDelete, 1, false);
}
