#pragma once
// One font's characters rendered into a sheet of white texels with alpha, each glyph in its own
// box from the top of the line down to its lowest row, boxes two texels apart so that a quad
// grown by one texel on every side never reaches a neighbour.
#include <cstdint>
#include <string>
#include <vector>

namespace fontsheet {

struct Kerning {
    uint16_t other;  // the character before
    int16_t amount;
};

struct GlyphBox {
    uint16_t ch;
    int16_t x, y, w, h, shift, offset;
    std::vector<Kerning> kerning;  // sorted by the character before
};

struct GlyphSheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<GlyphBox> glyphs;  // sorted by character
};

// Characters first..last the face has, at `points` and 96 dots per inch; `mono` renders them
// hinted for whole pixels, fully opaque or clear, for faces shown at very small sizes. False with
// a message when the file cannot be read or the glyphs do not fit the sheet.
bool RenderGlyphSheet(const std::string& fontPath, float points, int first, int last, int sheetWidth, int sheetHeight,
                      GlyphSheet* out, std::string* error, bool mono = false);

// The pixels as a PNG file's bytes; empty on failure.
std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace fontsheet
