#pragma once
// The font chunk (FONT): one record per font pointing at a texture-page entry of the TPAG
// chunk, written before it, and at its glyph records with their kerning pairs. The record form
// follows the file's version: above 16 the form with a float size and the ascender word.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct FontKerning {
    uint16_t other;
    int16_t amount;
};

struct FontGlyph {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
    std::vector<FontKerning> kerning;  // sorted by the character before
};

struct FontRecord {
    bool present = true;  // false writes an empty slot
    std::string name;  // the resource name
    std::string face;
    float size = 12;
    bool bold = false, italic = false;
    uint32_t rangeWord = 32;  // first character; charset << 16; (antialias + 1) << 24
    int32_t last = 127;
    int32_t entry = -1;  // texture-page entry index, -1 for none
    float xscale = 1, yscale = 1;
    int32_t ascenderOffset = 0;
    std::vector<FontGlyph> glyphs;  // in ascending character order
};

// Throws std::runtime_error when an entry index has no texture-page entry.
void WriteFonts(GameDataWriter& w, const std::vector<FontRecord>& fonts, int version);

}  // namespace gamedata
