// The vertex_format_* built-ins: one format is built at a time, element by element.
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {

// The format being built, or null when none is open. It is owned here until vertex_format_end
// passes it to AddVertexFormat.
VertexFormat* s_newFormat = nullptr;
// The bit the next element gets: 1, 2, 4 and so on. It is 0 while no format is open.
unsigned s_formatBit = 0;

#define GFX_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Named apart from the shader built-ins' own: a unity batch may hold both files.
void SetFormatReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The named add built-ins share their checks; `name` is what their messages quote.
void AddNamed(const char* name, int type, int usage)
{
    // This test must come first: the bit is also 0 when no format is open, and the script would be
    // told of too many elements instead.
    if (!s_newFormat) {
        VXError("%s(): haven't started a new format.", name);
        return;
    }
    if (!s_formatBit) {
        VXError("%s(): Too many elements", name);
        return;
    }
    s_newFormat->Add(type, usage, s_formatBit);
    // With a 32-bit unsigned, the shift after the 32nd element leaves 0, which makes the next
    // named add fail.
    s_formatBit <<= 1;
}

GFX_BUILTIN(F_Vertex_Format_Begin)
{
    (void)args;
    // Set before the checks, so each way out returns -1; the handle comes only from
    // vertex_format_end.
    SetFormatReal(result, -1);
    if (argc != 0) {
        VXError("vertex_format_begin(): Illegal argument count");
        return;
    }
    // Overwriting the pointer would leak the open format, so it is left as it was and can still be
    // added to or ended.
    if (s_newFormat) {
        VXError("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    s_newFormat = new VertexFormat;
    s_formatBit = 1;
}

GFX_BUILTIN(F_Vertex_Format_End)
{
    (void)argc, (void)args;
    if (!s_newFormat) {
        VXError("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    // A format of no elements has no size: every vertex count worked out from it would divide
    // by zero.
    if (s_newFormat->count == 0) {
        // The empty format was never handed over, so it is deleted here. Clearing the state as
        // well lets the script begin again.
        delete s_newFormat;
        s_newFormat = nullptr;
        s_formatBit = 0;
        SetFormatReal(result, -1);
        VXError("vertex_format_end(): Can't end a format with no elements.");
        return;
    }
    // From here on the format is no longer deleted by this code, and the handle is read from the
    // format that comes back.
    VertexFormat* f = AddVertexFormat(s_newFormat);
    s_newFormat = nullptr;
    s_formatBit = 0;
    SetFormatReal(result, f->handle);
}

GFX_BUILTIN(F_Vertex_Format_Delete)
{
    (void)result, (void)argc;
    DeleteVertexFormat(GetVertexFormat(VXGetInt32(args, 0)));
}

GFX_BUILTIN(F_Vertex_Format_Add_Position)
{
    (void)result, (void)argc, (void)args, AddNamed("vertex_format_add_position", eVT_Float2, eVU_Position);
}
// Shares its usage with the 2D position; only the type differs, three floats for two.
GFX_BUILTIN(F_Vertex_Format_Add_Position_3D)
{
    (void)result, (void)argc, (void)args, AddNamed("vertex_format_add_position_3d", eVT_Float3, eVU_Position);
}
GFX_BUILTIN(F_Vertex_Format_Add_Colour)
{
    (void)result, (void)argc, (void)args, AddNamed("vertex_format_add_colour", eVT_Colour, eVU_Colour);
}
GFX_BUILTIN(F_Vertex_Format_Add_Normal)
{
    (void)result, (void)argc, (void)args, AddNamed("vertex_format_add_normal", eVT_Float3, eVU_Normal);
}
GFX_BUILTIN(F_Vertex_Format_Add_TextCoord)
{
    (void)result, (void)argc, (void)args, AddNamed("vertex_format_add_textcoord", eVT_Float2, eVU_TexCoord);
}

// Takes the type first and the usage second, both as numbers from the script. They are checked
// before the open format is, so a bad type is reported even when no format was begun.
GFX_BUILTIN(F_Vertex_Format_Add_Custom)
{
    (void)result, (void)argc;
    int type = VXGetInt32(args, 0), usage = VXGetInt32(args, 1);
    // The test accepts the whole range between these two constants, so a type numbered between
    // them is accepted as well.
    if (type < eVT_Float1 || type > eVT_UByte4) {
        VXError("vertex_format_add_custom(): illegal types");
        return;
    }
    if (usage < 1 || usage > 14) {
        VXError("vertex_format_add_custom(): illegal usage");
        return;
    }
    // Reported in the words the named adds use, so a script sees one message for one mistake.
    if (!s_newFormat) {
        VXError("vertex_format_add_custom(): haven't started a new format.");
        return;
    }
    // Usages 5 and 6 are stored as texture coordinates, so later code sees one usage for all three
    // numbers.
    if (usage == 5 || usage == 6) usage = eVU_TexCoord;
    s_newFormat->Add(type, usage, s_formatBit);
    s_formatBit <<= 1;
}

}  // namespace

// Registers each built-in under its script name with its argument count. Both spellings of colour
// and of textcoord lead to one function, so error messages quote "colour" and "textcoord"
// whichever the script used.
void InitVertexFormats()
{
    Function_Add("vertex_format_begin", F_Vertex_Format_Begin, 0, false);
    Function_Add("vertex_format_end", F_Vertex_Format_End, 0, false);
    Function_Add("vertex_format_delete", F_Vertex_Format_Delete, 1, false);
    Function_Add("vertex_format_add_position", F_Vertex_Format_Add_Position, 0, false);
    Function_Add("vertex_format_add_position_3d", F_Vertex_Format_Add_Position_3D, 0, false);
    Function_Add("vertex_format_add_colour", F_Vertex_Format_Add_Colour, 0, false);
    Function_Add("vertex_format_add_color", F_Vertex_Format_Add_Colour, 0, false);
    Function_Add("vertex_format_add_normal", F_Vertex_Format_Add_Normal, 0, false);
    Function_Add("vertex_format_add_textcoord", F_Vertex_Format_Add_TextCoord, 0, false);
    Function_Add("vertex_format_add_texcoord", F_Vertex_Format_Add_TextCoord, 0, false);
    Function_Add("vertex_format_add_custom", F_Vertex_Format_Add_Custom, 2, false);
}

// Drops a half-built format without registering it, after which vertex_format_begin works again.
// Deleting null does nothing, so it may be called with no format open.
void VertexFormat_AbandonOpen()
{
    delete s_newFormat;
    s_newFormat = nullptr;
    s_formatBit = 0;
}
