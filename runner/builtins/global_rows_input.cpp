#include "runner/builtins/global_rows_input.h"

#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/ref_string.h"
#include "runner/core/row_values.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/platform/input.h"

namespace {

// One code point as UTF-8; anything outside the code space becomes the empty text.
int EncodeUtf8(int c, char out[5])
{
    int n = 0;
    if (c < 0 || c > 0x10FFFF) {
    } else if (c < 0x80) {
        out[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
        out[n++] = static_cast<char>(0xC0 | (c >> 6));
        out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out[n++] = static_cast<char>(0xE0 | (c >> 12));
        out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out[n++] = static_cast<char>(0xF0 | (c >> 18));
        out[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out[n] = '\0';
    return n;
}

const char* TextOf(const RValue* v)
{
    if (KIND_RValue(v) != VALUE_STRING || !v->pRefString) return nullptr;
    return v->pRefString->get();
}

}  // namespace

bool GV_MouseX(CInstance*, int, RValue* r) { return PutReal(r, GR_Window_Views_Mouse_Get_X(0)); }
bool GV_MouseY(CInstance*, int, RValue* r) { return PutReal(r, GR_Window_Views_Mouse_Get_Y(0)); }
bool GV_MouseButton(CInstance*, int, RValue* r) { return PutReal(r, IO_Button_Current_Get(0)); }
bool SV_MouseButton(CInstance*, int, RValue* v)
{
    IO_Button_Current_Set(Rounded(v), 0);
    return true;
}
bool GV_MouseLastButton(CInstance*, int, RValue* r) { return PutReal(r, IO_Button_Last_Get(0)); }
bool SV_MouseLastButton(CInstance*, int, RValue* v)
{
    IO_Button_Last_Set(Rounded(v), 0);
    return true;
}
bool GV_KeyboardKey(CInstance*, int, RValue* r) { return PutReal(r, IO_Key_Current_Get()); }
bool SV_KeyboardKey(CInstance*, int, RValue* v)
{
    IO_Key_Current_Set(Rounded(v));
    return true;
}
bool GV_KeyboardLastKey(CInstance*, int, RValue* r) { return PutReal(r, IO_Key_Last_Get()); }
bool SV_KeyboardLastKey(CInstance*, int, RValue* v)
{
    IO_Key_Last_Set(Rounded(v));
    return true;
}

bool GV_KeyboardLastChar(CInstance*, int, RValue* r)
{
    char text[5];
    EncodeUtf8(IO_Char_Last_Get(), text);
    FREE_RValue(r);
    VXCreateString(r, text);
    return true;
}
bool SV_KeyboardLastChar(CInstance*, int, RValue* v)
{
    const char* text = TextOf(v);
    if (text && *text) IO_Char_Last_Set(static_cast<unsigned char>(text[0]));
    return true;
}

bool GV_KeyboardString(CInstance*, int, RValue* r)
{
    FREE_RValue(r);
    VXCreateString(r, IO_String_Get());
    return true;
}
bool SV_KeyboardString(CInstance*, int, RValue* v)
{
    IO_String_Set(TextOf(v));
    return true;
}
