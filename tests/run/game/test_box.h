#pragma once
// The one sprite test games give their instances when only the box matters: 16 x 16 from the
// origin, a whole-box mask, one frame. Made on first use, in the game's own sprite list.
#include "runner/instance/instance.h"
#include "tests/draw/sprite_slot.h"

namespace test_game {

inline void GiveBox(CInstance* self)
{
    static int sprite = -1;
    if (sprite < 0) {
        CSprite* box = NewTestSprite();
        box->m_numb = 1;
        box->m_width = box->m_height = 16;
        box->m_bbox = {0, 0, 15, 15};
        sprite = AddTestSprite(box);
    }
    self->SetSpriteIndex(sprite);
}

}  // namespace test_game
