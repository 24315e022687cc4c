// Fonts read from a font file at run time: glyph records from the face's metrics, kerning pairs
// within the font's range, and the glyph cache the strings draw from.
#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/draw/font.h"
#include "runner/draw/freetype_library.h"
#include "runner/draw/glyph_cache.h"
#include "runner/draw/sprite_hooks.h"

namespace {

// Closes the face on every way out of a scope; setting face to null beforehand hands it over
// instead.
struct FaceCloser {
    FT_Face face = nullptr;
    ~FaceCloser()
    {
        if (face) Ft().Done_Face(face);
    }
};

}  // namespace

// Returns the first face whose style bits match exactly (1 italic, 2 bold, 3 both), so style 0
// does not settle for a bold face. The number of faces is known only once one is open, hence the
// starting count of 1.
int FindFaceIndex(const uint8_t* bytes, long size, int style)
{
    if (!FreeType_Ready()) return -1;
    long count = 1;
    for (long i = 0; i < count; ++i) {
        FaceCloser f;
        if (Ft().New_Memory_Face(g_FreeTypeLibrary, bytes, size, i, &f.face)) return -1;
        count = f.face->num_faces;
        if (int(f.face->style_flags & 3) == style) return int(i);
    }
    return -1;
}

CFontKV::CFontKV(const char* fileName, float size, bool bold, bool italic, int first, int last)
{
    Clear();
    m_name = fileName ? fileName : "";
    m_size = size;
    m_bold = bold;
    m_italic = italic;
    // In CreateIt this range limits the kerning pairs, not the glyph records.
    m_first = first < 0 ? 0 : first;
    m_last = last > 255 ? 255 : last;
    m_charset = 0;
    m_antialias = g_FontAntialias ? 3 : 0;
    if (!CreateIt()) m_valid = false;
}

bool CFontKV::CreateIt()
{
    int length = 0;
    uint8_t* bytes = nullptr;
    if (g_SpriteHooks.fileExists && g_SpriteHooks.readFile && g_SpriteHooks.fileExists(m_name.c_str()))
        bytes = g_SpriteHooks.readFile(m_name.c_str(), &length);
    if (!bytes) {
        dbg_csol->Output("FreeType :: unable to find font file %s\n", m_name.c_str());
        return false;
    }
    // FreeType reads from this memory for as long as the face is open, so the bytes must stay put.
    // m_cache is declared after m_fileBytes and is therefore destroyed before it.
    m_fileBytes.assign(bytes, bytes + length);
    free(bytes);
    if (!FreeType_Ready()) return false;

    FaceCloser f;
    FT_Error e = Ft().New_Memory_Face(g_FreeTypeLibrary, m_fileBytes.data(), FT_Long(m_fileBytes.size()), 0, &f.face);
    if (e) {
        dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), int(e),
                         m_name.c_str());
        return false;
    }
    FT_Face face = f.face;
    // The size is in points, as 26.6 fixed point: at 96 dpi a size of 12 is passed as 768 and
    // gives 16 pixels.
    if ((e = Ft().Set_Char_Size(face, 0, FT_F26Dot6(m_size * 64.0f), 96, 96))) {
        dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), int(e));
        return false;
    }
    if ((e = Ft().Select_Charmap(face, FT_ENCODING_UNICODE))) {
        dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", unsigned(e),
                         int(e));
        return false;
    }

    struct Code {
        FT_ULong c;
        FT_UInt index;
    };
    std::vector<Code> codes;
    int reported = 0;
    FT_UInt gi = 0;
    for (FT_ULong c = Ft().Get_First_Char(face, &gi); gi != 0; c = Ft().Get_Next_Char(face, c, &gi)) {
        ++reported;
        // A record's ch has 16 bits, so characters above 0xFFFF get no record, though reported
        // still counts them.
        if (c < 0x10000) codes.push_back({c, gi});
    }

    std::vector<VXGlyph2> glyphs;
    std::vector<std::vector<VXKerning>> pairs;
    const long ascender = face->size->metrics.ascender;
    // The space first, made by hand.
    int16_t spaceShift = 0;
    if (!Ft().Load_Glyph(face, Ft().Get_Char_Index(face, 32), FT_LOAD_DEFAULT))
        spaceShift = int16_t(FT_Ceil(face->glyph->metrics.horiAdvance));
    glyphs.push_back(VXGlyph2{32, 0, 0, 0, 0, spaceShift, 0, 0});
    pairs.emplace_back();
    const bool kerning = FT_HAS_KERNING(face);
    for (const Code& code : codes) {
        if (Ft().Load_Glyph(face, code.index, FT_LOAD_DEFAULT)) {
            // A glyph that fails to load keeps an empty record with no advance. pairs gets an
            // entry as well, since the two lists must stay parallel for OwnGlyphs.
            glyphs.push_back(VXGlyph2{uint16_t(code.c), -1, -1, 0, 0, 0, 0, 0});
            pairs.emplace_back();
            continue;
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        VXGlyph2 g{};
        g.ch = uint16_t(code.c);
        g.x = g.y = -1;
        g.w = int16_t(FT_Ceil(m.width));
        // The height runs from the line's ascender down to the glyph's bottom, rounded up, which
        // is why drawing needs no vertical offset per glyph. With ascender 960, bearing 640 and
        // height 800 it is 1183 >> 6, or 18 pixels.
        g.h = int16_t((m.height + ascender + 63 - m.horiBearingY) >> 6);
        g.shift = int16_t(FT_Ceil(m.horiAdvance));
        g.offset = int16_t(FT_Ceil(m.horiBearingX));
        glyphs.push_back(g);
        pairs.emplace_back();
        if (!kerning || long(code.c) < m_first || long(code.c) > m_last) continue;
        for (const Code& o : codes) {
            if (long(o.c) < m_first || long(o.c) > m_last) continue;
            FT_Vector k{};
            // o is the left character and code the right one, the order in which GetKerning is
            // asked when drawing.
            if (Ft().Get_Kerning(face, o.index, code.index, FT_KERNING_DEFAULT, &k) == 0 && k.x != 0)
                pairs.back().push_back(VXKerning{uint16_t(o.c), int16_t(FT_Ceil(k.x))});
        }
    }
    OwnGlyphs(glyphs, pairs);
    m_lineHeight = FT_Ceil(face->size->metrics.height);

    const int n = 1 + reported;
    const int cellW = FT_Ceil(face->size->metrics.max_advance);
    const int side = VXFTGlyphCache::TextureSide(g_nFontTextureSize, cellW, m_lineHeight, n);
    m_cache = std::make_unique<VXFTGlyphCache>();
    // This comes before Init so that a failed Init does not lead to the face being closed twice.
    f.face = nullptr;  // the cache owns it now
    if (!m_cache->Init(side, side, 16, face, n)) return false;
    // Slots go by glyph-table index, so they are sized only after OwnGlyphs has built the table.
    m_slots.assign(m_glyphs.size(), nullptr);
    m_textureId = m_cache->m_textureId;
    m_texWidth = m_cache->m_width;
    m_texHeight = m_cache->m_height;
    return true;
}
