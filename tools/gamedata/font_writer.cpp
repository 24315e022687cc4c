/*
 * Writes each font as a record followed by its glyphs, reached through offset words that are
 * reserved first and set as the glyphs are placed. The page entry is looked up in the finished
 * TPAG body, so that chunk has to be added earlier.
 */
#include "tools/gamedata/font_writer.h"

#include <stdexcept>

#include "tools/gamedata/chunks.h"

namespace gamedata {

void WriteFonts(GameDataWriter& w, const std::vector<FontRecord>& fonts, int version)
{
    // Used after the next AddChunk, so earlier bodies must not move when one is added.
    const ChunkBody* pages = w.Find(Tag("TPAG"));
    ChunkBody& b = w.AddChunk(Tag("FONT"));
    const bool newer = version > 16;
    uint32_t first = b.BeginList(uint32_t(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontRecord& f = fonts[i];
        if (!f.present) continue;
        b.Align4();
        uint32_t at = b.StringRef(f.name);
        b.StringRef(f.face);
        // The older form stores a whole number: 12.5 is cut to 12.
        if (newer) b.F32(f.size);
        else b.I32(int32_t(f.size));
        b.I32(f.bold);
        b.I32(f.italic);
        b.U32(f.rangeWord);
        b.I32(f.last);
        if (f.entry < 0) {
            b.U32(0);
        } else {
            if (!pages)
                throw std::runtime_error("font \"" + f.name + "\" names a page entry but no TPAG precedes FONT");
            b.ChunkRef(pages, TexturePageEntryPosition(*pages, f.entry, "a font"));
        }
        b.F32(f.xscale);
        b.F32(f.yscale);
        if (newer) b.I32(f.ascenderOffset);
        b.I32(int32_t(f.glyphs.size()));
        std::vector<uint32_t> words;
        for (size_t g = 0; g < f.glyphs.size(); ++g) words.push_back(b.U32(0));
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FontGlyph& gl = f.glyphs[g];
            b.Align4();
            // A glyph takes 16 bytes plus 4 for each kerning pair, and its slot points at the
            // character code.
            uint32_t pos = b.U16(gl.ch);
            for (int16_t v : {gl.x, gl.y, gl.w, gl.h, gl.shift, gl.offset}) b.U16(uint16_t(v));
            b.U16(uint16_t(gl.kerning.size()));
            for (const FontKerning& k : gl.kerning) {
                b.U16(k.other);
                b.U16(uint16_t(k.amount));
            }
            b.SetLocalRef(words[g], pos);
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
