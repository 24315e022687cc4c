#include "runner/draw/freetype_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

FT_Library g_FreeTypeLibrary = nullptr;

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kFreeTypeLibrary = "libfreetype.so.6";

// The table's entries, found in the library.
bool FindFreeType(void* lib, FreeTypeLibrary* ft)
{
    return Library_Find(lib, "FT_Init_FreeType", &ft->Init_FreeType) &&
           Library_Find(lib, "FT_Done_FreeType", &ft->Done_FreeType) &&
           Library_Find(lib, "FT_New_Memory_Face", &ft->New_Memory_Face) &&
           Library_Find(lib, "FT_Done_Face", &ft->Done_Face) &&
           Library_Find(lib, "FT_Set_Char_Size", &ft->Set_Char_Size) &&
           Library_Find(lib, "FT_Select_Charmap", &ft->Select_Charmap) &&
           Library_Find(lib, "FT_Get_First_Char", &ft->Get_First_Char) &&
           Library_Find(lib, "FT_Get_Next_Char", &ft->Get_Next_Char) &&
           Library_Find(lib, "FT_Get_Char_Index", &ft->Get_Char_Index) &&
           Library_Find(lib, "FT_Load_Glyph", &ft->Load_Glyph) &&
           Library_Find(lib, "FT_Get_Kerning", &ft->Get_Kerning) &&
           Library_Find(lib, "FT_Render_Glyph", &ft->Render_Glyph);
}

}  // namespace

// The library stays open for the process: the fonts' faces live until the modules finish.
const FreeTypeLibrary* FreeType_Library()
{
    return Library_Load(kFreeTypeLibrary, &dbg_csol, "Error while initialising FreeType", FindFreeType);
}

bool FreeType_Ready()
{
    if (g_FreeTypeLibrary) return true;
    if (!FreeType_Library()) return false;
    FT_Error e = Ft().Init_FreeType(&g_FreeTypeLibrary);
    if (e) {
        dbg_csol->Output("Error while initialising FreeType %d\n", int(e));
        g_FreeTypeLibrary = nullptr;
        return false;
    }
    return true;
}
