#pragma once
// What the three stages of the board's drawing share: the game controller read in place, the
// palette in use as it stands this frame, and the widths the score panel hands to the captions.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace board_draw {

using kvl::Value;

constexpr int kColours = 6;
constexpr int kWhite = 0xffffff;
// Font slots of the controller's `font`.
constexpr int kDigitsFont = 0, kLabelFont = 2;

struct Look {
    CInstance* self;  // the board
    CInstance* other;
    kvl::Target game;
    Value color[kColours];
    double cx;  // the logical screen's centre line
};

// The controller, read in place when its instance is found; the palette in use this frame.
inline Look LookOf(CInstance* self, CInstance* other)
{
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    Look look{self, other, game ? kvl::Self(game) : kvl::Object(obj::game_obj), {}, 0};
    const Value color = kvl::Get(look.game, var::color);
    for (int k = 0; k < kColours; ++k) look.color[k] = kvl::Slot(color, k);
    look.cx = double(kvl::Int(kvl::Get(look.game, var::width)) / 2);
    return look;
}

inline Value Setting(const Look& look, int slot) { return kvl::Get(look.game, var::user_settings, slot); }

// The palette entry of a cell code read from a grid: entries 2 to 5 hold codes 1 to 4. A code
// past the palette meets the runner's own error for the entry, as a script indexing it would.
inline Value CodeColour(const Look& look, double code)
{
    const double entry = code + 1;
    if (entry >= 0 && entry < kColours) return look.color[int(entry)];
    return kvl::Get(look.game, var::color, int(entry));
}

inline void Sprite(const Look& look, int sprite, double frame, double x, double y, double angle, const Value& colour,
                   double alpha)
{
    kvl::Call(
        look.self, look.other, fn::draw_sprite_ext,
        {Value(sprite), Value(frame), Value(x), Value(y), Value(1), Value(1), Value(angle), colour, Value(alpha)});
}

inline void SetFont(const Look& look, int slot)
{
    kvl::Call(look.self, look.other, fn::draw_set_font, {kvl::Get(look.game, var::font, slot)});
}

// What the panel measured for the captions beside it; `relaxed` when it drew only the next piece.
struct Panel {
    bool relaxed = false;
    double labelWidth = 0, scoreWidth = 0;
};

// The backdrop, the cells with the ripple's shimmer, the landing preview and the blocks.
void DrawPlayfield(const Look& look);
// The next piece, then the two text columns with the best-score gauge.
Panel DrawPanel(const Look& look);
// The rising combo captions beside the score, then the sound test's overlay.
void DrawCaptionsAndOverlay(const Look& look, const Panel& panel);

}  // namespace board_draw
