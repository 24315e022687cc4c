// The least form of the sprite table: what instances read of a sprite for their boxes,
// collisions and animation. The sprite module replaces it.
#pragma once

#include <cstdint>

struct SSpriteRect {
    int32_t left, top, right, bottom;
};

enum : int32_t { SPRITE_MASK_RECT = 0, SPRITE_MASK_PRECISE = 1, SPRITE_MASK_ROTRECT = 2 };
enum : int32_t { SPRITE_SPEED_PER_SECOND = 0, SPRITE_SPEED_PER_FRAME = 1 };

class CSprite {
public:
    int32_t m_kind = 0;  // 0 bitmap, 1 vector, 2 skeleton
    int32_t m_numb = 0;  // frames
    int32_t m_width = 0, m_height = 0;
    int32_t m_xorigin = 0, m_yorigin = 0;
    SSpriteRect m_bbox = {0, 0, 0, 0};
    int32_t m_maskKind = SPRITE_MASK_RECT;
    bool m_nineSlice = false;
    void* m_sequence = nullptr;  // the sequence driving its frames, none in this form
    float m_playbackSpeed = 1.0f;
    int32_t m_playbackSpeedType = SPRITE_SPEED_PER_FRAME;

    bool IsPrecise() const { return m_maskKind == SPRITE_MASK_PRECISE; }
    bool IsRotatedRect() const { return m_maskKind == SPRITE_MASK_ROTRECT; }

    // The box of a nine-slice sprite at that scale, relative to the origin.
    SSpriteRect GetScaledBoundingBox(float xscale, float yscale) const;

    // Pixel-mask tests. Without frame masks this form answers as the box does.
    bool PreciseCollisionPoint(int image, const SSpriteRect& box, int x, int y, float xscale, float yscale, float angle,
                               int px, int py) const;
    bool PreciseCollisionRectangle(int image, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                   float angle, const SSpriteRect& rect) const;
    bool PreciseCollisionEllipse(int image, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                 float angle, const SSpriteRect& rect) const;
    bool PreciseCollisionLine(int image, const SSpriteRect& box, int x, int y, float xscale, float yscale, float angle,
                              int x1, int y1, int x2, int y2) const;
    bool PreciseCollision(int image, const SSpriteRect& box, int x, int y, float xscale, float yscale, float angle,
                          const CSprite* other, int otherImage, const SSpriteRect& otherBox, int otherX, int otherY,
                          float otherXscale, float otherYscale, float otherAngle) const;
};

bool Sprite_Exists(int index);
CSprite* Sprite_Data(int index);
// Adds a sprite owned by the table and returns its index.
int Sprite_AddLeast(CSprite* sprite);
// Frees every sprite.
void Sprite_ClearLeast();
