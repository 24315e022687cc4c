// The overlay's debug font: characters 32 to 136 of a monospaced face in a 16 x 7 grid of
// 16-pixel cells. Every box has the same height (13), so the overlay can step lines by one number.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/romdisk/images.h"

namespace {

constexpr int kCell = 16;
constexpr int kColumns = kOverlayFontWidth / kCell;
constexpr int kPixelSize = 11;
// The overlay steps lines by a box height plus 2 and expects 15; the face's own line (14 at
// this size) holds accents that ASCII never reaches, so the box is cut to 13 below the baseline.
constexpr int kBoxHeight = 13;
constexpr int kBaseline = 10;

struct Library {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

}  // namespace

bool RenderOverlayFont(const std::string& fontPath, OverlayFont* out, std::string* error)
{
    Library ft;
    if (FT_Init_FreeType(&ft.lib) || FT_New_Face(ft.lib, fontPath.c_str(), 0, &ft.face)) {
        *error = "cannot open the font " + fontPath;
        return false;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, kPixelSize)) {
        *error = "the font " + fontPath + " has no size " + std::to_string(kPixelSize);
        return false;
    }
    const int height = kBoxHeight;
    int advance = int(ft.face->size->metrics.max_advance >> 6);
    advance = std::clamp(advance, 1, kCell);

    out->rgba.assign(size_t(kOverlayFontWidth) * kOverlayFontHeight * 4, 0);
    for (size_t i = 0; i < out->rgba.size(); i += 4) out->rgba[i] = out->rgba[i + 1] = out->rgba[i + 2] = 255;
    out->glyphs.clear();
    for (int c = kOverlayFontFirst; c <= kOverlayFontLast; ++c) {
        int index = c - kOverlayFontFirst;
        int column = (index % kColumns) * kCell, row = (index / kColumns) * kCell;
        out->glyphs.insert(out->glyphs.end(), {uint8_t(column), uint8_t(row), uint8_t(advance), uint8_t(height)});
        // Characters past 126 have no printable form in this face's first range: they stay blank.
        if (c > 126 || FT_Load_Char(ft.face, FT_ULong(c), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = ft.face->glyph;
        for (unsigned y = 0; y < g->bitmap.rows; ++y)
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                int tx = column + g->bitmap_left + int(x), ty = row + kBaseline - g->bitmap_top + int(y);
                if (tx < column || tx >= column + kCell || ty < row || ty >= row + kBoxHeight) continue;
                uint8_t coverage = g->bitmap.buffer[y * unsigned(g->bitmap.pitch) + x];
                out->rgba[(size_t(ty) * kOverlayFontWidth + tx) * 4 + 3] = coverage;
            }
    }
    return true;
}
