// One line of text with a font: one textured quad per glyph of the font's image, or one sprite
// frame per glyph of a sprite font; and the line's measures.
#include <cmath>

#include "runner/core/colour.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace {

constexpr float kFontDegToRad = 0.017453292f;

// Packs a vertex colour: alpha in the top byte, 0xBBGGRR below it. Alpha is clamped and truncated,
// so 0.5 gives 127.5, then 127, and red 0x0000FF becomes 0x7F0000FF.
uint32_t Word(uint32_t colour, float alpha)
{
    float a = alpha * 255.0f;
    int ab = a < 0.0f ? 0 : a > 255.0f ? 255 : int(a);
    return uint32_t(ab) << 24 | (colour & 0xFFFFFF);
}

// Where a textured font's glyphs lie: the texture, the texel origin and the texel size.
struct Source {
    TextureSlot* slot = nullptr;
    float ox = 0, oy = 0;
};

// A page entry wins over m_textureId, and its x and y become the origin because glyph positions
// are relative to the entry. With no usable texture the slot stays null; Quad does not test for
// that, so callers must.
Source SourceOf(const CFontKV& f)
{
    Source s;
    int id = f.m_tpe ? f.m_tpe->tp : f.m_textureId;
    TextureSlot* slot = GR_Texture_Get(id);
    if (!slot || !slot->inUse || !slot->texture) return s;
    s.slot = slot;
    if (f.m_tpe) s.ox = f.m_tpe->x, s.oy = f.m_tpe->y;
    return s;
}

// A page font's source into `src`; false when its page is gone (a sprite font needs none).
bool SourceFor(const CFontKV& f, Source& src)
{
    // The slot stays null here; the draw loops branch on IsSpriteFont before they would reach
    // Quad.
    if (f.IsSpriteFont()) return true;
    src = SourceOf(f);
    return src.slot != nullptr;
}

// Six vertices of the quad with corners in the order top-left, top-right, bottom-right,
// bottom-left; false when the batch gives none.
bool Quad(const Source& s, const float (&px)[4], const float (&py)[4], const VXGlyph2& g, const uint32_t (&c)[4])
{
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, s.slot->texture, kLayoutTexture, 6));
    if (!v) return false;
    // The cut takes one texel more on each side, and callers size their quads by w + 2 and h + 2
    // to match. With ox 100, g.x 10 and g.w 8 it runs from texel 109 to 119. Changing one without
    // the other stretches the glyph.
    const float u0 = (s.ox + float(g.x) - 1.0f) * s.slot->uPerPixel;
    const float v0 = (s.oy + float(g.y) - 1.0f) * s.slot->vPerPixel;
    const float u1 = (s.ox + float(g.x) - 1.0f + float(g.w) + 2.0f) * s.slot->uPerPixel;
    const float v1 = (s.oy + float(g.y) - 1.0f + float(g.h) + 2.0f) * s.slot->vPerPixel;
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    uint32_t cc[4] = {c[0], c[1], c[2], c[3]};
    if (g_MarkVerts) {
        // Corner ids: top-right bit 0, bottom-right bit 16, bottom-left both.
        static const uint32_t ids[4] = {0, 1, 0x10000, 0x10001};
        // Bits 0 and 16 are the lowest bits of red and blue, so a mark changes either by one step
        // at most.
        for (int i = 0; i < 4; ++i) cc[i] = (cc[i] & ~0x10001u) | ids[i];
    }
    static const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i] = SVertexTex{px[k], py[k], GR_Depth, cc[k], us[k], vs[k]};
    }
    return true;
}

void Same(uint32_t w, uint32_t (&c)[4]) { c[0] = c[1] = c[2] = c[3] = w; }

}  // namespace

// Each glyph found is kerned against the one before it, placed by its offset, and then moves the
// pen by its shift, all scaled by m_sx. A page font whose texture is gone draws nothing.
void CFontKV::Draw_String(float x, float y, const uint32_t* text, uint32_t colour, float alpha)
{
    if (!text) return;
    const float sx = m_sx, sy = m_sy;
    const float yy = y - float(m_ascenderOffset) * sy;
    CSprite* sprite = IsSpriteFont() ? Sprite_Data(m_sprite) : nullptr;
    Source src;
    if (!SourceFor(*this, src)) return;
    uint32_t c[4];
    Same(Word(colour, alpha), c);
    float pen = x;
    const VXGlyph2* prev = nullptr;
    for (const uint32_t* p = text; *p; ++p) {
        VXGlyph2* g = GetGlyph(*p);
        if (!g) {
            prev = nullptr;  // a missing character ends kerning here
            continue;
        }
        if (IsSpriteFont()) {
            // A space is not drawn but still moves the pen below, and so does every glyph when the
            // sprite is missing.
            if (g->ch != 32 && sprite)
                sprite->Draw(float(g->w), pen + float(g->offset) * sx, yy, sx, sy, 0, colour, alpha);
        } else {
            // Pairs are stored with the right-hand glyph and looked up by the character before it,
            // so the pen must move before this glyph is placed.
            if (prev && g->kerningCount > 0)
                if (const VXKerning* k = GetKerning(prev->ch, g)) pen += float(k->amount) * sx;
            const float l = pen + float(g->offset) * sx - 1.0f, t = yy - 1.0f;
            const float r = l + float(g->w + 2) * sx, b = t + float(g->h + 2) * sy;
            const float px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
            // When the batch gives no vertices the rest of the line is dropped too.
            if (!Quad(src, px, py, *g, c)) return;
        }
        pen += float(g->shift) * sx;
        prev = g;
    }
}

// The pen follows the turned baseline. With y growing downwards, a positive angle turns
// counter-clockwise: an advance of d adds d * co to x and takes d * s from y, so at 90 degrees a
// shift of 10 moves the pen 10 up. Only xs and ys scale the text; m_sx and m_sy are not read.
void CFontKV::Draw_String_Transformed(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                      uint32_t colour, float alpha)
{
    if (!text) return;
    CSprite* sprite = IsSpriteFont() ? Sprite_Data(m_sprite) : nullptr;
    Source src;
    if (!SourceFor(*this, src)) return;
    uint32_t c[4];
    Same(Word(colour, alpha), c);
    // Angles below 0.001 degrees count as none, with s exactly 0 and co exactly 1, which keeps
    // upright text on the axis-aligned branch.
    const bool turn = std::fabs(angle) >= 0.001f;
    const float th = angle * kFontDegToRad, s = turn ? std::sin(th) : 0.0f, co = turn ? std::cos(th) : 1.0f;
    const float asc = float(m_ascenderOffset);
    // The ascender offset is taken along the turned vertical: at 90 degrees, with ys 1 and an
    // offset of 4, the pen starts 4 to the left of x and level with y.
    float penX = turn ? x - s * ys * asc : x, penY = turn ? y - co * ys * asc : y - asc * ys;
    const VXGlyph2* prev = nullptr;
    for (const uint32_t* p = text; *p; ++p) {
        VXGlyph2* g = GetGlyph(*p);
        // prev is kept, so the next glyph found kerns against the last one before the gap.
        if (!g) continue;
        if (!IsSpriteFont() && prev && g->kerningCount > 0)
            if (const VXKerning* k = GetKerning(prev->ch, g)) {
                penX += float(k->amount) * co * xs;
                penY -= float(k->amount) * s * xs;
            }
        if (IsSpriteFont()) {
            if (g->ch != 32 && sprite)
                sprite->Draw(float(g->w), penX + co * xs * float(g->offset), penY - s * xs * float(g->offset), xs, ys,
                             angle, colour, alpha);
        } else if (!turn) {
            const float l = penX + float(g->offset - 1) * xs, t = penY - ys;
            const float r = l + float(g->w + 2) * xs, b = t + float(g->h + 2) * ys;
            const float px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
            if (!Quad(src, px, py, *g, c)) return;
        } else {
            const float tlx = penX + co * xs * float(g->offset) - 1.0f, tly = penY - s * xs * float(g->offset) - 1.0f;
            // (wx, wy) runs along the turned top edge and (hx, hy) down the left one; the corners
            // are sums of the two. At 90 degrees with w 8 and xs 1 the top edge is (0, -10),
            // straight up.
            const float wx = float(g->w + 2) * co * xs, wy = -float(g->w + 2) * s * xs;
            const float hx = float(g->h + 2) * s * ys, hy = float(g->h + 2) * co * ys;
            const float px[4] = {tlx, tlx + wx, tlx + wx + hx, tlx + hx},
                        py[4] = {tly, tly + wy, tly + wy + hy, tly + hy};
            if (!Quad(src, px, py, *g, c)) return;
        }
        penX += float(g->shift) * co * xs;
        penY -= float(g->shift) * s * xs;
        prev = g;
    }
}

namespace {

// The four corner colours of a glyph spanning [f0, f1] of the string's width.
void Gradient(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float f0, float f1, uint32_t (&out)[4])
{
    // c1 to c4 are the string's top-left, top-right, bottom-right and bottom-left, so the lower
    // edge merges from c4 to c3. In a string 40 wide, a glyph from 10 to 20 gets 0.25 and 0.5; the
    // next one starts at 0.5, so neighbours meet in the same colour.
    out[0] = Color_Merge(c1, c2, f0);
    out[1] = Color_Merge(c1, c2, f1);
    out[2] = Color_Merge(c4, c3, f1);
    out[3] = Color_Merge(c4, c3, f0);
}

}  // namespace

// Lays out like Draw_String, but each glyph gets its own slice of the gradient. The corner colours
// are passed on unpacked, with alpha as a separate argument.
void CFontKV::Draw_String_Color(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha)
{
    if (!text) return;
    const float sx = m_sx, sy = m_sy;
    // An empty width colours the whole string as its left edge.
    const float total = float(TextWidth(text));
    const float yy = y - float(m_ascenderOffset) * sy;
    CSprite* sprite = IsSpriteFont() ? Sprite_Data(m_sprite) : nullptr;
    // pen is the place on screen, kerning included. p adds up shifts alone, as TextWidth does, so
    // that p and total are measured alike.
    float pen = x, p = 0;
    const VXGlyph2* prev = nullptr;
    for (const uint32_t* q = text; *q; ++q) {
        VXGlyph2* g = GetGlyph(*q);
        if (!g) continue;
        if (!IsSpriteFont() && prev && g->kerningCount > 0)
            if (const VXKerning* k = GetKerning(prev->ch, g)) pen += float(k->amount) * sx;
        const float f0 = total > 0 ? p / total : 0, f1 = total > 0 ? (p + float(g->shift) * sx) / total : 0;
        uint32_t c[4];
        Gradient(c1, c2, c3, c4, f0, f1, c);
        if (IsSpriteFont()) {
            if (g->ch != 32 && sprite)
                sprite->DrawGeneral(float(g->w), 0, 0, float(sprite->m_width), float(sprite->m_height),
                                    pen + float(g->offset) * sx, yy, sx, sy, 0, c[0], c[1], c[2], c[3], alpha);
        } else if (m_tpe) {
            GR_Texture_Draw_Part_Color(m_tpe, float(g->x - 1), float(g->y - 1), float(g->w + 2), float(g->h + 2),
                                       pen + float(g->offset) - 1.0f, yy - 1.0f, sx, sy, 0, c[0], c[1], c[2], c[3],
                                       alpha);
        } else {
            GR_Texture_Draw_Part_Color(m_textureId, float(g->x - 1), float(g->y - 1), float(g->w + 2), float(g->h + 2),
                                       pen + float(g->offset) - 1.0f, yy - 1.0f, 1, 1, 0, c[0], c[1], c[2], c[3],
                                       alpha);
        }
        pen += float(g->shift) * sx;
        p += float(g->shift) * sx;
        prev = g;
    }
}

void CFontKV::Draw_String_Transformed_Color(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                            uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    if (!text) return;
    const float total = float(TextWidth(text));
    // Both units are needed: DrawGeneral is passed the angle in degrees,
    // GR_Texture_Draw_Part_Color is passed th in radians.
    const float th = angle * kFontDegToRad, s = std::sin(th), co = std::cos(th);
    const float asc = float(m_ascenderOffset);
    float penX = x - s * ys * asc, penY = y - co * ys * asc, p = 0;
    CSprite* sprite = IsSpriteFont() ? Sprite_Data(m_sprite) : nullptr;
    const VXGlyph2* prev = nullptr;
    for (const uint32_t* q = text; *q; ++q) {
        VXGlyph2* g = GetGlyph(*q);
        if (!g) continue;
        if (!IsSpriteFont() && prev && g->kerningCount > 0)
            if (const VXKerning* k = GetKerning(prev->ch, g)) {
                penX += float(k->amount) * co * xs;
                penY -= float(k->amount) * s * xs;
            }
        // p and total both carry m_sx and not xs, so the colours do not depend on the scale the
        // text is drawn at.
        const float f0 = total > 0 ? p / total : 0, f1 = total > 0 ? (p + float(g->shift) * m_sx) / total : 0;
        uint32_t c[4];
        Gradient(c1, c2, c3, c4, f0, f1, c);
        if (IsSpriteFont()) {
            if (g->ch != 32 && sprite)
                sprite->DrawGeneral(float(g->w), 0, 0, float(sprite->m_width), float(sprite->m_height),
                                    penX + co * xs * float(g->offset), penY - s * xs * float(g->offset), xs, ys, angle,
                                    c[0], c[1], c[2], c[3], alpha);
        } else {
            const float gx = penX + co * xs * float(g->offset - 1) - s * xs;
            const float gy = penY - s * xs * float(g->offset - 1) - co * xs;
            if (m_tpe)
                GR_Texture_Draw_Part_Color(m_tpe, float(g->x - 1), float(g->y - 1), float(g->w + 2), float(g->h + 2),
                                           gx, gy, xs, ys, th, c[0], c[1], c[2], c[3], alpha);
            else
                GR_Texture_Draw_Part_Color(m_textureId, float(g->x - 1), float(g->y - 1), float(g->w + 2),
                                           float(g->h + 2), gx, gy, xs, ys, th, c[0], c[1], c[2], c[3], alpha);
        }
        penX += float(g->shift) * co * xs;
        penY -= float(g->shift) * s * xs;
        p += float(g->shift) * m_sx;
        prev = g;
    }
}

// Adds up shifts without kerning. The sum is cut to a whole number after each character, so three
// shifts of 5 at m_sx 0.5 give 2, 4 and 6, not 7. Null or empty text gives 0.
int CFontKV::TextWidth(const uint32_t* text)
{
    int w = 0;
    for (const uint32_t* p = text; p && *p; ++p) w = int(float(w) + float(GetShift(*p)) * m_sx);
    return w;
}

// The text is not looked at: the result is one line's height even for an empty string.
int CFontKV::TextHeight(const uint32_t*) const { return int(float(m_lineHeight) * m_sy); }
