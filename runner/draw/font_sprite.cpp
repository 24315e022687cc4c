// Sprite fonts: each glyph one frame of a sprite, drawn through the sprite.
#include <algorithm>

#include "runner/core/utf8.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"

// Builds a font's glyph table from a sprite's frames: the map is decoded to characters, the n-th
// character is paired with frame n, and its advance comes from the frame's own extent or the
// sprite's width. The finished glyphs go to OwnGlyphs, and the first and last character are then
// read from m_glyphs. On an unusable sprite m_valid is false, which makes the font list destroy
// the font.
CFontKV::CFontKV(int sprite, const char* map, bool proportional, int separation)
{
    Clear();
    CSprite* s = Sprite_Data(sprite);
    if (!s || s->m_numb <= 0 || (s->m_frames.empty() && s->m_textures.empty() && s->m_kind == SPRITE_KIND_BITMAP) ||
        (!s->GetTPE(0) && s->GetTextureID(0) < 0 && s->m_kind == SPRITE_KIND_BITMAP)) {
        m_valid = false;
        return;
    }
    if (s->m_name) m_name = s->m_name;
    m_sprite = sprite;

    std::vector<uint32_t> chars;
    for (const char* p = map ? map : ""; *p;) chars.push_back(utf8_extract_char(&p));
    const int frames = s->m_numb;
    if (int(chars.size()) > frames) chars.resize(size_t(frames));
    // Looked up after the cut to the frame count, so a space that was cut off is added back.
    const bool appendSpace = std::find(chars.begin(), chars.end(), 32u) == chars.end();
    if (appendSpace) chars.push_back(32);

    std::vector<VXGlyph2> glyphs;
    int widest = -999;
    for (size_t i = 0; i < chars.size(); ++i) {
        VXGlyph2 g{};
        g.ch = uint16_t(chars[i] > 0xFFFF ? kMissingGlyph : chars[i]);
        // `w` carries the frame number here, not a width.
        g.w = int16_t(i);
        g.h = int16_t(s->m_height);
        if (proportional) {
            int left = 0, right = s->m_width;
            if (int(i) < frames) {
                if (s->m_kind == SPRITE_KIND_VECTOR) {
                    SSpriteRect r = s->GetBoundingBoxImg(int(i));
                    left = r.left, right = r.right;
                } else if (const VXTPageEntry* e = s->GetTPE(int(i))) {
                    left = e->xOffset, right = e->xOffset + e->cropWidth;
                }
            }
            // A frame covering columns 3 to 11 with separation 2 advances 11 - 3 + 2 = 10, and the
            // offset of -3 removes its empty left margin.
            g.shift = int16_t(right - left + separation);
            g.offset = int16_t(-left);
        } else {
            g.shift = int16_t(s->m_width + separation);
            g.offset = 0;
        }
        if (g.ch != 32) widest = std::max(widest, int(g.shift));
        glyphs.push_back(g);
    }
    // An added space has no drawing of its own to measure, so it advances as far as the widest
    // other character.
    if (appendSpace) glyphs.back().shift = int16_t(widest);
    OwnGlyphs(glyphs, {});
    m_first = m_glyphs.empty() ? 0 : m_glyphs.front()->ch;
    m_last = m_first + int(m_glyphs.size());
    m_lineHeight = s->m_height;
}
