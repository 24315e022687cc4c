#pragma once
// The glyph description a font's sheet is read back by in the game's data folder: a JSON object
// with "fontName", "size", "styleName" and "glyphs", the glyphs keyed by their decimal code, each
// with "character", "x", "y", "w", "h", "offset" and "shift" in pixels of the font's bitmap.
#include <string>
#include <vector>

#include "tools/fontsheet/glyph_sheet.h"

namespace gamedata {

std::string GlyphDescription(const std::string& fontName, double size, const std::string& styleName,
                             const std::vector<fontsheet::GlyphBox>& glyphs);

// The file name the game looks a font's description up by: the font's name lower-cased, blanks
// as "_", then ".vx".
std::string GlyphDescriptionFile(const std::string& fontName);

}  // namespace gamedata
