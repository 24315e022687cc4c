#pragma once
// Debian's FreeType, opened when the first font file is read rather than when the runner starts:
// it and the two libraries it brings would otherwise be mapped and relocated at every start, and
// searched for every symbol the GL driver's load looks up, in games that draw only sprite fonts.
#include <ft2build.h>
#include FT_FREETYPE_H

struct FreeTypeLibrary {
    decltype(&FT_Init_FreeType) Init_FreeType;
    decltype(&FT_Done_FreeType) Done_FreeType;
    decltype(&FT_New_Memory_Face) New_Memory_Face;
    decltype(&FT_Done_Face) Done_Face;
    decltype(&FT_Set_Char_Size) Set_Char_Size;
    decltype(&FT_Select_Charmap) Select_Charmap;
    decltype(&FT_Get_First_Char) Get_First_Char;
    decltype(&FT_Get_Next_Char) Get_Next_Char;
    decltype(&FT_Get_Char_Index) Get_Char_Index;
    decltype(&FT_Load_Glyph) Load_Glyph;
    decltype(&FT_Get_Kerning) Get_Kerning;
    decltype(&FT_Render_Glyph) Render_Glyph;
};

// The library, opened once on first call; null when it is not installed or lacks an entry.
const FreeTypeLibrary* FreeType_Library();
// The library's table where a face exists (whoever holds an FT object has it open).
inline const FreeTypeLibrary& Ft() { return *FreeType_Library(); }
// g_FreeTypeLibrary set up, the library opened first: false when either cannot be (no font file
// can then be read).
bool FreeType_Ready();

extern FT_Library g_FreeTypeLibrary;
