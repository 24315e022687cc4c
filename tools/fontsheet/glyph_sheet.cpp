/*
 * Rasterises a range of characters with FreeType and packs pixels into a PNG in memory with
 * libpng. RenderGlyphSheet fills the sheet in rows from left to right, starting a new row when a
 * box does not fit, and looks up kerning once it knows which glyphs exist. The coverage goes into
 * alpha only, over texels that are white from the start. Both functions use the same layout, four
 * bytes a texel and rows without padding, so the sheet's pixels can be passed straight to
 * EncodePNG.
 */
#include "tools/fontsheet/glyph_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstring>

namespace fontsheet {

namespace {

// Releases FreeType's objects on every return path. The face goes before the library that owns it,
// and null members are skipped because opening may have failed halfway.
struct Library {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

// Converts 26.6 fixed point to whole pixels, rounding up: 64 gives 1, 65 gives 2 and -65 gives -1.
int Ceil26(long v) { return int((v + 63) >> 6); }

// True for a bitmap without rows or columns too. Mono bitmaps hold eight pixels a byte, leftmost
// in the high bit: pixel 10 is bit 5 of byte 1.
bool Blank(const FT_Bitmap& b)
{
    for (unsigned r = 0; r < b.rows; ++r) {
        // Rows are `pitch` bytes apart, which may be more than the width or negative; the signed
        // cast keeps a negative pitch from wrapping.
        const uint8_t* row = b.buffer + ptrdiff_t(r) * b.pitch;
        for (unsigned k = 0; k < b.width; ++k)
            if (b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[k / 8] >> (7 - k % 8)) & 1 : row[k]) return false;
    }
    return true;
}

}  // namespace

bool RenderGlyphSheet(const std::string& fontPath, float points, int first, int last, int sheetWidth, int sheetHeight,
                      GlyphSheet* out, std::string* error, bool mono)
{
    Library ft;
    if (FT_Init_FreeType(&ft.lib) || FT_New_Face(ft.lib, fontPath.c_str(), 0, &ft.face)) {
        *error = "cannot open the font " + fontPath;
        return false;
    }
    // Sizes are in 1/64 point, so 11 points is passed as 704, and a width of 0 means the same as
    // the height.
    if (FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(points * 64), 96, 96) ||
        FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE)) {
        *error = "the font " + fontPath + " cannot be sized or has no Unicode map";
        return false;
    }
    const int ascender = Ceil26(ft.face->size->metrics.ascender);
    out->width = sheetWidth;
    out->height = sheetHeight;
    out->rgba.assign(size_t(sheetWidth) * size_t(sheetHeight) * 4, 0);
    // Clear texels are white as well, so that filtering at a glyph's edge does not mix in black.
    for (size_t i = 0; i < out->rgba.size(); i += 4) out->rgba[i] = out->rgba[i + 1] = out->rgba[i + 2] = 255;
    out->glyphs.clear();
    std::vector<FT_UInt> indices;
    int x = 2, y = 2, rowHeight = 0;
    for (int c = first; c <= last; ++c) {
        FT_UInt index = FT_Get_Char_Index(ft.face, FT_ULong(c));
        // Index 0 means that the face lacks the character. The space is exempt, so a sheet whose
        // range includes it can still have an entry for it.
        if (index == 0 && c != 32) continue;
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : 0))) continue;
        const FT_GlyphSlot g = ft.face->glyph;
        // Empty rows between the top of the line and the ink: an ascender of 14 and a bitmap top
        // of 11 give 3. Ink that rises above the ascender is moved down to row 0.
        const int top = std::max(0, ascender - g->bitmap_top);
        GlyphBox box{};
        box.ch = uint16_t(c);
        box.w = int16_t(g->bitmap.width);
        box.h = int16_t(g->bitmap.rows == 0 ? 0 : top + int(g->bitmap.rows));
        box.shift = int16_t(Ceil26(g->advance.x));
        box.offset = int16_t(g->bitmap_left);
        // A glyph without ink (the space and its kind) is as wide as it advances: layouts take
        // its width as the gap between words.
        const bool blank = Blank(g->bitmap);
        if (blank) box.w = box.shift;
        // The row height covers only the boxes placed so far in this row, so it is reset once y
        // has moved past them.
        if (x + box.w + 2 > sheetWidth) {
            x = 2;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        if (y + box.h + 2 > sheetHeight) {
            *error = "the glyphs of " + fontPath + " do not fit a sheet of " + std::to_string(sheetWidth) + " x " +
                     std::to_string(sheetHeight);
            return false;
        }
        box.x = int16_t(x);
        box.y = int16_t(y);
        // A blank glyph has nothing to copy, and its box may be narrower than its bitmap.
        for (unsigned r = 0; !blank && r < g->bitmap.rows; ++r)
            for (unsigned k = 0; k < g->bitmap.width; ++k) {
                const uint8_t* row = g->bitmap.buffer + ptrdiff_t(r) * g->bitmap.pitch;
                const uint8_t a =
                    g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[k / 8] >> (7 - k % 8)) & 1 ? 255 : 0) : row[k];
                out->rgba[(size_t(y + top + int(r)) * size_t(sheetWidth) + size_t(x) + k) * 4 + 3] = a;
            }
        x += box.w + 2;
        rowHeight = std::max(rowHeight, int(box.h));
        out->glyphs.push_back(box);
        indices.push_back(index);
    }
    if (FT_HAS_KERNING(ft.face))
        for (size_t i = 0; i < out->glyphs.size(); ++i)
            for (size_t o = 0; o < out->glyphs.size(); ++o) {
                // The pair is stored with its right-hand glyph. As `indices` runs parallel to the
                // glyphs and characters ascend, the inner loop yields each list already sorted.
                FT_Vector k{};
                if (!FT_Get_Kerning(ft.face, indices[o], indices[i], FT_KERNING_DEFAULT, &k) && k.x != 0)
                    out->glyphs[i].kerning.push_back(Kerning{out->glyphs[o].ch, int16_t(Ceil26(k.x))});
            }
    return true;
}

std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call only computes the size; the second call writes. The row stride of
    // 0 stands for tightly packed rows, so `rgba` must hold width * height * 4 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace fontsheet
