/*
 * Builds fonts from an embedded image, from a table of boxes or from another font, and answers
 * glyph, kerning and texture lookups. The two constructors that take data and Assign start from
 * Clear and hand their glyphs to OwnGlyphs, which packs them with their kerning pairs and sorts
 * them for the binary searches. With a glyph cache present, GetGlyph also places the glyph in the
 * cache's texture and stamps its slot with the frame. The texture belongs to the cache, to the
 * font's own page entry or to the font directly, and releasing it depends on which.
 */
#include "runner/draw/font.h"

#include <algorithm>
#include <cstring>

#include "runner/core/font_desc.h"
#include "runner/draw/glyph_cache.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/texture_value.h"

bool g_FontAntialias = true;
int g_nFontTextureSize = 1024;

uint32_t Font_FrameNumber() { return GraphicsPerf::ms_frameCount; }

CFontKV::CFontKV() { Clear(); }

CFontKV::~CFontKV() { Clear(); }

void CFontKV::Clear()
{
    m_name.clear();
    m_fileBytes.clear();
    // Must come before the reset, which makes m_cache null; otherwise the id would be freed a
    // second time below.
    if (m_cache) m_textureId = -1;  // the cache's texture, freed with it
    m_cache.reset();  // closes the face too
    m_glyphs.clear();
    m_glyphStore.clear();
    m_slots.clear();
    if (m_textureId >= 0 && m_tpe != &m_ownTPE) GR_Texture_Free(m_textureId);
    // The own entry is unregistered while its contents are still intact, and its texture is freed
    // through tp.
    if (m_tpe == &m_ownTPE) {
        GR_TPE_Unregister(&m_ownTPE);
        if (m_ownTPE.tp >= 0) GR_Texture_Free(m_ownTPE.tp);
    }
    m_tpe = nullptr;
    m_ownTPE = VXTPageEntry{};
    m_pixels.clear();
    m_size = 12.0f;
    m_ascenderOffset = 0;
    m_bold = m_italic = false;
    m_first = 32;
    m_last = 128;
    m_sprite = -1;
    m_sx = m_sy = 1.0f;
    m_lineHeight = 0;
    m_textureId = -1;
    m_texWidth = m_texHeight = 0;
    m_valid = true;
}

// Unpacks three values: 0x02010020 gives first character 32, charset 1 and antialias 1. A zero in
// either upper byte leaves that field as it was.
void CFontKV::ApplyRangeWord(uint32_t word)
{
    m_first = int(word & 0xFFFF);
    if ((word >> 16 & 0xFF) != 0) m_charset = int(word >> 16 & 0xFF);
    if ((word >> 24) != 0) m_antialias = int(word >> 24) - 1;
}

// Lays glyphs out one after another, each followed by its pairs: 8 store elements for the glyph
// and 2 for each pair, so a glyph with 3 pairs takes 14.
void CFontKV::OwnGlyphs(const std::vector<VXGlyph2>& glyphs, const std::vector<std::vector<VXKerning>>& pairs)
{
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The lookups need ascending characters; being stable, the sort keeps equal ones in their
    // given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glyphs[a].ch < glyphs[b].ch; });
    size_t words = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) words += 8 + 2 * (i < pairs.size() ? pairs[i].size() : 0);
    // Sized once, before any pointer is taken. Resizing the store later would leave m_glyphs
    // dangling.
    m_glyphStore.assign(words, 0);
    std::vector<size_t> at(glyphs.size());
    size_t w = 0;
    for (size_t k : order) {
        at[k] = w;
        VXGlyph2 g = glyphs[k];
        const std::vector<VXKerning>* p = k < pairs.size() ? &pairs[k] : nullptr;
        // The count is taken from the list passed in, not from the glyph, so it always matches the
        // pairs stored behind it.
        g.kerningCount = int16_t(p ? p->size() : 0);
        std::memcpy(&m_glyphStore[w], &g, sizeof g);
        if (p && !p->empty()) std::memcpy(&m_glyphStore[w + 8], p->data(), p->size() * sizeof(VXKerning));
        w += 8 + 2 * size_t(g.kerningCount);
    }
    m_glyphs.clear();
    for (size_t k : order) m_glyphs.push_back(reinterpret_cast<VXGlyph2*>(&m_glyphStore[at[k]]));
}

void CFontKV::ComputeLineHeight()
{
    m_lineHeight = 0;
    for (const VXGlyph2* g : m_glyphs) m_lineHeight = std::max(m_lineHeight, int(g->h));
}

namespace {

VXGlyph2* Search(const std::vector<VXGlyph2*>& table, uint32_t ch)
{
    // Most fonts hold runs of consecutive characters from their first: a character before any
    // gap lies at its offset from the first, which is tried before the search (a text's every
    // glyph is looked up at each draw).
    if (!table.empty()) {
        const uint32_t first = table.front()->ch;
        // With 32 as the first character, 65 is tried at index 33. If a gap has shifted the table,
        // the character there differs and the search below takes over.
        if (ch >= first && ch - first < table.size() && table[ch - first]->ch == ch) return table[ch - first];
    }
    size_t lo = 0, hi = table.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint32_t c = table[mid]->ch;
        if (c == ch) return table[mid];
        if (c < ch) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

}  // namespace

// Falls back to kMissingGlyph, so the result may be for another character than the one asked for;
// null only if that is absent too. Characters above 0xFFFF go straight to the fallback.
VXGlyph2* CFontKV::GetGlyph(uint32_t ch, bool)
{
    VXGlyph2* g = ch <= 0xFFFF ? Search(m_glyphs, ch) : nullptr;
    if (!g && ch != kMissingGlyph) g = Search(m_glyphs, kMissingGlyph);
    if (!g || !m_cache) return g;
    // Finds the position by g->ch and not ch, since g may be the fallback; m_slots is indexed like
    // m_glyphs.
    size_t index = size_t(std::lower_bound(m_glyphs.begin(), m_glyphs.end(), g->ch,
                                           [](const VXGlyph2* a, uint32_t c) { return a->ch < c; }) -
                          m_glyphs.begin());
    uint32_t frame = Font_FrameNumber();
    // Both coordinates at -1 mark a glyph with no place in the cache texture. The slot can come
    // back null, hence the next test.
    if (g->x == -1 && g->y == -1) m_slots[index] = m_cache->GetLRUSlot(g, frame, m_antialias != 0);
    if (m_slots[index]) m_slots[index]->lastUsed = frame;
    return g;
}

// The halving needs pairs in ascending order of other. OwnGlyphs does not sort them, so they must
// arrive that way.
const VXKerning* CFontKV::GetKerning(uint32_t prev, const VXGlyph2* glyph)
{
    if (!glyph || glyph->kerningCount <= 0 || prev > 0xFFFF) return nullptr;
    const VXKerning* p = glyph->Pairs();
    int lo = 0, hi = glyph->kerningCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        uint16_t other;
        // Copied out bytewise, so the read does not depend on alignment.
        std::memcpy(&other, &p[mid].other, sizeof other);
        if (other == prev) return &p[mid];
        if (other < prev) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

int CFontKV::GetShift(uint32_t ch)
{
    const VXGlyph2* g = GetGlyph(ch);
    return g ? g->shift : 0;
}

// One integer carries either a pointer or a texture id; only isEntry tells which, so a caller that
// passes null must know already.
intptr_t CFontKV::GetTexture(bool* isEntry) const
{
    if (isEntry) *isEntry = m_tpe != nullptr;
    return m_tpe ? reinterpret_cast<intptr_t>(m_tpe) : intptr_t(m_textureId);
}

// The font keeps no pointer to the new object, so the caller has to dispose of it.
IVXFont* CFontKV::GetFont() const
{
    auto* font = new TFont;
    font->SetName(m_name.c_str());
    font->SetSize(m_size);
    font->SetStyle((m_bold ? kFontStyleBold : 0) | (m_italic ? kFontStyleItalic : 0));
    return font;
}

void CFontKV::FreeTexture()
{
    // With a cache the id is the cache's and stays valid, so neither the texture nor the id is
    // touched.
    if (m_textureId >= 0 && !m_cache) GR_Texture_Free(m_textureId);
    if (!m_cache) m_textureId = -1;
}

void CFontKV::InitTexture()
{
    FreeTexture();
    if (IsSpriteFont() || m_name.empty() || m_pixels.empty() || m_texWidth <= 0 || m_texHeight <= 0) return;
    if (m_pixels.size() < size_t(m_texWidth) * size_t(m_texHeight)) return;
    // Each byte is the alpha of a white texel.
    std::vector<uint8_t> rgba(size_t(m_texWidth) * size_t(m_texHeight) * 4, 255);
    // Only alpha varies: a byte of 128 gives 255, 255, 255, 128.
    for (size_t i = 0; i < size_t(m_texWidth) * size_t(m_texHeight); ++i) rgba[i * 4 + 3] = m_pixels[i];
    m_textureId = GR_Texture_Create_And_Fill(m_texWidth, m_texHeight, rgba.data(), uint32_t(rgba.size()));
}

// Must not be given this very font, as Clear runs first. Null leaves an empty font.
void CFontKV::Assign(const CFontKV* other)
{
    Clear();
    if (!other) return;
    m_name = other->m_name;
    m_size = other->m_size;
    m_bold = other->m_bold;
    m_italic = other->m_italic;
    m_first = other->m_first;
    m_last = other->m_last;
    m_charset = other->m_charset;
    m_antialias = other->m_antialias;
    m_ascenderOffset = other->m_ascenderOffset;
    m_sprite = other->m_sprite;
    m_lineHeight = other->m_lineHeight;
    std::vector<VXGlyph2> glyphs;
    std::vector<std::vector<VXKerning>> pairs;
    // Copied by value, since the other font's pointers lead into its own store.
    for (const VXGlyph2* g : other->m_glyphs) {
        glyphs.push_back(*g);
        pairs.emplace_back(g->Pairs(), g->Pairs() + std::max<int>(0, g->kerningCount));
    }
    OwnGlyphs(glyphs, pairs);
    if (!IsSpriteFont()) {
        m_texWidth = other->m_texWidth;
        m_texHeight = other->m_texHeight;
        m_pixels = other->m_pixels;
    }
    InitTexture();
}

// The debug font: boxes of four bytes (x, y, width, height) for each character of the range, on
// a 256 x 128 texture that the font's own page entry covers.
CFontKV::CFontKV(const uint8_t* boxes, int first, int last, int textureId)
{
    Clear();
    m_name = "debug";
    m_size = 10.0f;
    m_antialias = 3;
    m_first = first;
    m_last = last;
    std::vector<VXGlyph2> glyphs;
    for (int c = first; boxes && c <= last; ++c) {
        // With first = 32, character 65 has its box at byte 132. Its width also serves as its
        // shift.
        const uint8_t* b = boxes + 4 * (c - first);
        glyphs.push_back(VXGlyph2{uint16_t(c), b[0], b[1], b[2], b[3], b[2], 0, 0});
    }
    OwnGlyphs(glyphs, {});
    ComputeLineHeight();
    // The texture passes to the font with this entry: Clear frees it through tp.
    m_ownTPE = VXTPageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(textureId)};
    m_tpe = &m_ownTPE;
    GR_TPE_Register(m_tpe);
    m_texWidth = 256;
    m_texHeight = 128;
}

CFontKV::CFontKV(const VXEmbeddedFont* data)
{
    Clear();
    if (!data) {
        m_valid = false;
        return;
    }
    // The texture reads the image when it is first bound, so it keeps its own copy.
    m_fileBytes.assign(data->image, data->image + data->imageBytes);
    int id = GR_Texture_Create_From_File(m_fileBytes.data(), uint32_t(m_fileBytes.size()));
    TextureSlot* slot = GR_Texture_Get(id);
    // A missing slot gives a font of size 0 x 0 instead of a failure.
    int w = slot ? slot->width : 0, h = slot ? slot->height : 0;
    m_ownTPE =
        VXTPageEntry{0, 0, int16_t(w), int16_t(h), 0, 0, int16_t(w), int16_t(h), int16_t(w), int16_t(h), int16_t(id)};
    m_tpe = &m_ownTPE;
    GR_TPE_Register(m_tpe);
    m_texWidth = w;
    m_texHeight = h;
    m_name = data->name ? data->name : "";
    m_size = float(data->size);
    m_bold = data->bold != 0;
    m_italic = data->italic != 0;
    ApplyRangeWord(data->rangeWord);
    m_last = data->last;
    m_sx = data->xscale;
    m_sy = data->yscale;
    std::vector<VXGlyph2> glyphs;
    std::vector<std::vector<VXKerning>> pairs;
    for (int i = 0; i < data->glyphCount; ++i) {
        const VXEmbeddedGlyph& e = data->glyphs[i];
        glyphs.push_back(e.glyph);
        // Every glyph gets a list, even an empty one, so that both vectors share their indices.
        pairs.emplace_back();
        if (e.pairs) pairs.back().assign(e.pairs, e.pairs + std::max<int>(0, e.glyph.kerningCount));
    }
    OwnGlyphs(glyphs, pairs);
    ComputeLineHeight();
}
