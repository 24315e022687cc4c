#pragma once
// Sprites a test sets up by hand, placed in the sprite list. They start as plain boxes (no
// precise checking, no masks) animated once per game frame, the shape instance tests reason in.
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"

enum : int { TEST_MASK_RECT = 0, TEST_MASK_PRECISE = 1, TEST_MASK_ROTRECT = 2 };

inline CSprite* NewTestSprite()
{
    auto* s = new CSprite();
    s->m_preciseCollision = false;
    s->m_playbackSpeed = 1.0f;
    s->m_playbackSpeedType = SPRITE_SPEED_PER_FRAME;
    return s;
}

inline void SetCollisionKind(CSprite* s, int kind)
{
    s->m_preciseCollision = kind == TEST_MASK_PRECISE;
    s->m_rotatedRect = kind == TEST_MASK_ROTRECT;
}

// The list takes the sprite over in a new slot; returns the slot.
inline int AddTestSprite(CSprite* s)
{
    const int index = Sprite_AddEmpty();
    delete g_SpriteItems[size_t(index)];
    g_SpriteItems[size_t(index)] = s;
    s->m_index = index;
    s->m_name = g_SpriteNames[size_t(index)];
    return index;
}
