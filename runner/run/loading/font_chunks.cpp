/*
 * Checks each font record, its texts, texture page entry and glyphs against the file, then gives
 * the unchanged chunk to Font_Load.
 */
#include "runner/run/loading/font_chunks.h"

#include "runner/draw/font.h"
#include "runner/instance/run_state.h"
#include "runner/run/game_file/game_data.h"

namespace {

constexpr size_t kGlyphBytes = 16;

}  // namespace

bool FONT_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t count = GameData_ListCount(body, size, "FONT");
    if (count < 0) return false;
    // The record form follows the game data's version: the newer one has the ascender word.
    const bool newer = g_GameFormatVersion > 16;
    const size_t head = newer ? 48 : 44;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        if (offset == 0) continue;
        const uint8_t* record = GameData_Record(offset, head, "FONT");
        if (!record) return false;
        // The first two words are text offsets, and either may be 0 for no text.
        for (int k = 0; k < 2; ++k)
            if (GameData_U32(record + 4 * k) != 0 && !GameData_String(GameData_U32(record + 4 * k), "FONT"))
                return false;
        const uint32_t entry = GameData_U32(record + 28);
        if (entry != 0 && !GameData_Record(entry, sizeof(VXTPageEntry), "FONT")) return false;
        // The glyph count is the last word of the head, at 44 in the newer form and 40 in the
        // older, with the glyph offsets right behind it.
        const uint32_t glyphs = GameData_U32(record + head - 4);
        // The offset list must be proven to fit before the loop reads from it.
        if (!GameData_Record(offset, head + 4 * size_t(glyphs), "FONT")) return false;
        for (uint32_t g = 0; g < glyphs; ++g) {
            const uint32_t at = GameData_U32(record + head + 4 * g);
            const uint8_t* glyph = GameData_Record(at, kGlyphBytes, "FONT");
            if (!glyph) return false;
            if (at & 1) return GameData_Fail("FONT: glyph %u of font %lld lies at an odd offset", g, (long long)i);
            // The pair count is a signed little-endian 16-bit number, so bytes FF FF mean -1 and
            // add nothing. Three pairs extend the glyph from 16 to 28 bytes.
            const int16_t pairs = int16_t(glyph[14] | glyph[15] << 8);
            if (pairs > 0 && !GameData_Record(at, kGlyphBytes + 4 * size_t(pairs), "FONT")) return false;
        }
    }
    return Font_Load(body, size, file, g_pWADEnd, g_GameFormatVersion);
}
