/*
 * Renders glyphs of a FreeType face on demand into the cells of one texture. Init cuts the texture
 * into cells and chains them in a list; GetLRUSlot takes the cell at the tail, moves it to the
 * head, evicts its old glyph and draws the new one in the CPU pixels before updating that region
 * of the texture. A glyph's x and y name its cell, and -1 in both means it has none. The cache
 * owns the face, the slots and the texture, but not the glyphs.
 */
#include "runner/draw/glyph_cache.h"

#include <algorithm>

#include "runner/draw/font.h"
#include "runner/draw/freetype_library.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

namespace {

// Glyph pixels are white as well and differ only in alpha, so filtering across a glyph's edge
// mixes in no dark colour.
constexpr uint32_t kBlank = 0x00FFFFFF;  // white, alpha 0

}  // namespace

VXFTGlyphCache::~VXFTGlyphCache()
{
    for (FTSlot* s = m_head; s;) {
        FTSlot* next = s->next;
        delete s;
        s = next;
    }
    if (m_textureId >= 0) GR_Texture_Free(m_textureId);
    if (m_face) Ft().Done_Face(m_face);
}

// From 1024 with cells of 20 x 28 and 100 characters: 1024 * 1024 / (24 * 32) = 1365 exceeds 400,
// so the side halves to 512, where 341 does not. A start too small for one cell is raised to fit
// it.
int VXFTGlyphCache::TextureSide(int start, int cellWidth, int cellHeight, int characters)
{
    const int least = std::max(cellWidth, cellHeight) + 4;
    const int64_t u = int64_t(cellWidth) + 4, v = int64_t(cellHeight) + 4;
    int side = std::max(start, least);
    while (side / 2 >= least && int64_t(side) * side / (u * v) > 4 * int64_t(characters)) side /= 2;
    return side;
}

// Blanks a rectangle, clipped to the texture, in the CPU pixels alone; the caller has to pass the
// change on.
void VXFTGlyphCache::Fill(int x, int y, int w, int h)
{
    if (!m_texture || !m_texture->cpuPixels) return;
    const int tw = m_texture->width, th = m_texture->height;
    auto* px = reinterpret_cast<uint32_t*>(m_texture->cpuPixels);
    for (int r = std::max(0, y); r < std::min(th, y + h); ++r)
        for (int c = std::max(0, x); c < std::min(tw, x + w); ++c) px[size_t(r) * size_t(tw) + size_t(c)] = kBlank;
}

bool VXFTGlyphCache::Init(int width, int height, int, FT_FaceRec_* face, int glyphCount)
{
    // Stored before anything else, so the destructor closes the face even when no texture could be
    // made.
    m_face = face;
    const FT_Size_Metrics& m = face->size->metrics;
    m_cellWidth = std::max(1, FT_Ceil(m.max_advance));
    m_cellHeight = std::max(1, FT_Ceil(m.height));
    m_ascender = FT_Ceil(m.ascender);
    m_gapX = m_gapY = 2;
    // Whatever the page size asked, one cell and its border fit.
    m_width = std::max(width, m_cellWidth + 2 * m_gapX);
    m_height = std::max(height, m_cellHeight + 2 * m_gapY);
    int across = (m_width - 4) / (m_cellWidth + 2), down = (m_height - 4) / (m_cellHeight + 2);
    // With room for just one cell and its border the division gives 0, hence the floor of one
    // slot. A 256 x 256 page with 20 x 28 cells gives 252 / 22 = 11 across and 252 / 30 = 8 down,
    // 88 in all.
    m_slotCount = std::max(1, std::min(glyphCount, across * down));
    m_textureId = GR_Texture_Create_Empty(m_width, m_height, false, false, 4);
    m_texture = GR_Texture_Get_Surface(m_textureId);
    if (m_texture && m_texture->cpuPixels) Fill(0, 0, m_texture->width, m_texture->height);
    int x = m_gapX, y = m_gapY;
    for (int i = 0; i < m_slotCount; ++i) {
        auto* s = new FTSlot;
        s->x = x;
        s->y = y;
        s->prev = m_tail;
        if (m_tail) m_tail->next = s;
        else m_head = s;
        m_tail = s;
        x += m_cellWidth + 2;
        if (x > m_width - m_cellWidth) {
            x = 2;
            y += m_cellHeight + 2;
        }
    }
    return m_texture != nullptr;
}

FTSlot* VXFTGlyphCache::GetLRUSlot(VXGlyph2* glyph, uint32_t frame, bool antialias)
{
    FTSlot* s = m_tail;
    if (!s) return nullptr;
    // A single slot is both head and tail and stays put; unlinking it would follow a null `prev`.
    if (s != m_head) {
        m_tail = s->prev;
        m_tail->next = nullptr;
        s->prev = nullptr;
        s->next = m_head;
        m_head->prev = s;
        m_head = s;
    }
    if (s->glyph) {
        // Quads queued this frame may still sample the cell.
        if (s->lastUsed == frame) Graphics::Flush();
        // Written through the stored pointer, so a glyph has to outlive its stay in the slot.
        s->glyph->x = s->glyph->y = -1;
    }
    s->glyph = glyph;
    glyph->x = int16_t(s->x);
    glyph->y = int16_t(s->y);
    Fill(s->x, s->y, m_cellWidth, m_cellHeight);

    FT_UInt index = Ft().Get_Char_Index(m_face, glyph->ch);
    // FreeType returns 0 on success. If loading or rendering fails, the cell stays blank and is
    // still handed out.
    if (m_texture && m_texture->cpuPixels && !Ft().Load_Glyph(m_face, index, FT_LOAD_DEFAULT) &&
        !Ft().Render_Glyph(m_face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO)) {
        const FT_GlyphSlot g = m_face->glyph;
        const FT_Bitmap& b = g->bitmap;
        // Rows from the cell's top to the glyph's: an ascender of 1216 and a bearing of 832 differ
        // by 384, or 6 pixels in 26.6 units.
        const int top = std::max(0, FT_Ceil(m_face->size->metrics.ascender - g->metrics.horiBearingY));
        const int tw = m_texture->width, th = m_texture->height;
        auto* px = reinterpret_cast<uint32_t*>(m_texture->cpuPixels);
        // A bitmap larger than its cell is cut to the cell.
        const int rows = std::min<int>(int(b.rows), m_cellHeight - top),
                  cols = std::min<int>(int(b.width), m_cellWidth);
        for (int r = 0; r < rows; ++r) {
            // With a negative pitch the rows are stored bottom up: of 10 rows at pitch -4, row 0
            // is read from byte 36.
            const uint8_t* src =
                b.buffer + (b.pitch >= 0 ? ptrdiff_t(r) * b.pitch : ptrdiff_t(int(b.rows) - 1 - r) * -b.pitch);
            const int ty = s->y + top + r;
            if (ty < 0 || ty >= th) continue;
            for (int k = 0; k < cols; ++k) {
                const int tx = s->x + k;
                if (tx < 0 || tx >= tw) continue;
                int alpha;
                // Each format is brought to 0..255: two-bit values times 85, four-bit values times
                // 17. In mono, column 10 is bit 0x20 of byte 1. An unknown format gives -1 and
                // leaves the pixel blank.
                switch (b.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    alpha = (src[k >> 3] & (0x80 >> (k & 7))) ? 255 : 0;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    alpha = src[k];
                    break;
                case FT_PIXEL_MODE_GRAY2:
                    alpha = ((src[k >> 2] >> (6 - 2 * (k & 3))) & 3) * 85;
                    break;
                case FT_PIXEL_MODE_GRAY4:
                    alpha = ((src[k >> 1] >> (4 - 4 * (k & 1))) & 15) * 17;
                    break;
                case FT_PIXEL_MODE_LCD:
                case FT_PIXEL_MODE_LCD_V:
                    alpha = src[k];
                    break;
                default:
                    alpha = -1;
                    break;
                }
                if (alpha >= 0) px[size_t(ty) * size_t(tw) + size_t(tx)] = 0x00FFFFFFu | uint32_t(alpha) << 24;
            }
        }
    }
    Graphics::UpdateRegion(m_texture, s->x, s->y, m_cellWidth, m_cellHeight);
    return s;
}
