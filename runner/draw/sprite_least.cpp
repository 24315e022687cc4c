/*
 * Keeps a process-wide vector of owned sprite pointers, where a sprite's position is its index,
 * and answers box and collision queries without any pixel data. Sprites are only appended until
 * the whole table is cleared, so an index stays valid up to that point, and lookups test the range
 * before they touch the vector.
 */
#include "runner/draw/sprite_least.h"

#include <vector>

namespace {
std::vector<CSprite*>& Table()
{
    static std::vector<CSprite*> t;
    return t;
}
}  // namespace

SSpriteRect CSprite::GetScaledBoundingBox(float xscale, float yscale) const
{
    // Adding 1 before scaling and taking it off afterwards scales the pixel extent, not the last
    // pixel: left 0, right 9, origin 0 at scale 2 gives 0 to 19, twenty pixels from ten.
    return {static_cast<int32_t>((m_bbox.left - m_xorigin) * xscale),
            static_cast<int32_t>((m_bbox.top - m_yorigin) * yscale),
            static_cast<int32_t>((m_bbox.right + 1 - m_xorigin) * xscale) - 1,
            static_cast<int32_t>((m_bbox.bottom + 1 - m_yorigin) * yscale) - 1};
}

bool CSprite::PreciseCollisionPoint(int, const SSpriteRect&, int, int, float, float, float, int, int) const
{
    return true;
}
bool CSprite::PreciseCollisionRectangle(int, const SSpriteRect&, int, int, float, float, float,
                                        const SSpriteRect&) const
{
    return true;
}
bool CSprite::PreciseCollisionEllipse(int, const SSpriteRect&, int, int, float, float, float, const SSpriteRect&) const
{
    return true;
}
bool CSprite::PreciseCollisionLine(int, const SSpriteRect&, int, int, float, float, float, int, int, int, int) const
{
    return true;
}
bool CSprite::PreciseCollision(int, const SSpriteRect&, int, int, float, float, float, const CSprite*, int,
                               const SSpriteRect&, int, int, float, float, float) const
{
    return true;
}

// The range test must come before the element is read.
bool Sprite_Exists(int index) { return index >= 0 && index < static_cast<int>(Table().size()) && Table()[index]; }
CSprite* Sprite_Data(int index) { return Sprite_Exists(index) ? Table()[index] : nullptr; }

int Sprite_AddLeast(CSprite* sprite)
{
    Table().push_back(sprite);
    return static_cast<int>(Table().size()) - 1;
}

void Sprite_ClearLeast()
{
    for (CSprite* s : Table()) delete s;
    Table().clear();
}
