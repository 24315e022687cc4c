// Phone live tiles: this platform has none, so each name only says so, or shows its usage when
// the call is malformed.
#include <cstring>

#include "runner/builtins/platform_builtins_internal.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"

namespace {

// Binds the winphone_tile_ names to four handlers that touch no tile and only write console text
// through dbg_csol. RegisterPhoneTileFunctions is the way in. Twelve names share
// F_Vexo_WinPhone_SetTile_OneText, which finds out from g_pFunction which name was called and
// looks up its argument text in kOneTextTiles. A name registered through OneText therefore needs a
// row in that table as well.
constexpr const char* kNotSupported = "Windows Phone functionality not supported on this platform\n";

struct STile {
    const char* name;
    const char* usage;  // the argument list of the usage line
};

// Found by linear search, so row order is free. A name without a row still runs; its usage line
// then has empty parentheses.
const STile kOneTextTiles[] = {
    {"winphone_tile_title", "title"},
    {"winphone_tile_back_title", "title"},
    {"winphone_tile_back_content", "content"},
    {"winphone_tile_back_content_wide", "content"},
    {"winphone_tile_front_image", "filename"},
    {"winphone_tile_front_image_small", "filename"},
    {"winphone_tile_front_image_wide", "filename"},
    {"winphone_tile_back_image", "filename"},
    {"winphone_tile_back_image_wide", "filename"},
    {"winphone_tile_icon_image", "filename"},
    {"winphone_tile_small_icon_image", "filename"},
    {"winphone_tile_small_background_image", "filename"},
};

// Exact, case-sensitive match. The pointer refers to the static table, so the caller frees
// nothing, but it must handle null for an unlisted name.
const STile* TileOf(const char* name)
{
    for (const STile& t : kOneTextTiles)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

// The name of the built-in being called, to pick its usage line.
const char* CalledName() { return g_pFunction ? g_pFunction->f_name : ""; }

PLATFORM_BUILTIN(F_Vexo_WinPhone_SetTile_OneText)
{
    // Set before the arguments are looked at, so both the accepted and the malformed call answer
    // 0.
    Platform_SetReal(result, 0);
    // The count is tested first, so args[0] is read only when it exists.
    if (argc == 1 && KIND_RValue(&args[0]) == VALUE_STRING) {
        dbg_csol->Output("%s", kNotSupported);
        return;
    }
    // With winphone_tile_back_content called on a number, this prints "incorrect arguments to
    // winphone_tile_back_content( content )".
    const STile* t = TileOf(CalledName());
    dbg_csol->Output("incorrect arguments to %s( %s )\n", t ? t->name : CalledName(), t ? t->usage : "");
}

// Leaves result exactly as the caller passed it, where the other three handlers set it to 0.
PLATFORM_BUILTIN(F_Vexo_WinPhone_SetTile_Untouched) { dbg_csol->Output("%s", kNotSupported); }

PLATFORM_BUILTIN(F_Vexo_WinPhone_SetTile_WideContent)
{
    Platform_SetReal(result, 0);
    dbg_csol->Output("%s", kNotSupported);
}

PLATFORM_BUILTIN(F_Vexo_WinPhone_SetTile_CycleImages)
{
    Platform_SetReal(result, 0);
    // One to nine arguments pass, and only the first has its type checked.
    if (argc >= 1 && argc <= 9 && KIND_RValue(&args[0]) == VALUE_STRING) {
        dbg_csol->Output("%s", kNotSupported);
        return;
    }
    dbg_csol->Output(
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    // Raises a script error on top of the usage line; the one-text handler stops at the console
    // line.
    VXError("Illegal argument count");
}

void OneText(const char* name) { Function_Add(name, F_Vexo_WinPhone_SetTile_OneText, 1, false); }

}  // namespace

void RegisterPhoneTileFunctions()
{
    OneText("winphone_tile_title");
    Function_Add("winphone_tile_count", F_Vexo_WinPhone_SetTile_Untouched, 1, false);
    OneText("winphone_tile_back_title");
    OneText("winphone_tile_back_content");
    OneText("winphone_tile_back_content_wide");
    OneText("winphone_tile_front_image");
    OneText("winphone_tile_front_image_small");
    OneText("winphone_tile_front_image_wide");
    OneText("winphone_tile_back_image");
    OneText("winphone_tile_back_image_wide");
    Function_Add("winphone_tile_background_color", F_Vexo_WinPhone_SetTile_Untouched, 1, false);
    Function_Add("winphone_tile_background_colour", F_Vexo_WinPhone_SetTile_Untouched, 1, false);
    OneText("winphone_tile_icon_image");
    OneText("winphone_tile_small_icon_image");
    Function_Add("winphone_tile_wide_content", F_Vexo_WinPhone_SetTile_WideContent, 2, false);
    // Registered with -1, any count, so the handler's own test for one to nine arguments decides.
    Function_Add("winphone_tile_cycle_images", F_Vexo_WinPhone_SetTile_CycleImages, -1, false);
    OneText("winphone_tile_small_background_image");
}
