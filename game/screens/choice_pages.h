#pragma once
// What the two pages that choose a game share (the mode, then the album): the modes in the order
// the player sees them, the cursor that wraps at both ends, and the side arrows that dim at the
// ends although a further press wraps.
#include <iterator>

#include "game/screens/screen_kit.h"

namespace choice_pages {

using kvl::Value;

constexpr int kGameModePage = 10, kMusicSelectPage = 11, kMainMenuPage = 9;

// The modes in screen order, which is not the modes' own numbering: rush comes third.
struct ModeRow {
    const char* label;
    const char* description;
    int mode;
};
constexpr ModeRow kModeRows[] = {
    {"mode_marathon", "gamemode_desc_marathon", 0}, {"mode_endless", "gamemode_desc_endless", 1},
    {"mode_rush", "gamemode_desc_rush", 4},         {"mode_intense", "gamemode_desc_intense", 2},
    {"mode_relaxed", "gamemode_desc_relaxed", 3},   {"mode_impossible", "gamemode_desc_impossible", 5},
};
// The hardest mode's row is offered only while it is open to the player.
constexpr int kOpenRows = 5;
// Relaxed play keeps no best worth showing.
constexpr int kRelaxedRow = 4;

// A step of the cursor over n entries, wrapping past either end.
inline int Wrapped(int i, int n)
{
    if (i < 0) return n - 1;
    if (i > n - 1) return 0;
    return i;
}

// The arrow on each side, the right one mirrored; each in the text colour while there is more
// that way, else in the frame's colour.
constexpr int kArrowInset = 30;
inline void SideArrows(CInstance* self, CInstance* other, int at, int count)
{
    const double w = kvl::Real(screens::Game(var::width));
    const Value y(double(screens::Half(screens::Game(var::height))));
    const struct {
        double x, xscale;
        bool more;
    } arrows[] = {{double(kArrowInset), 1, at > 0}, {w - kArrowInset, -1, at < count - 1}};
    for (const auto& a : arrows)
        kvl::Call(self, other, fn::draw_sprite_ext,
                  {Value(int(spr::menu_arrow_spr)), Value(0), Value(a.x), y, Value(a.xscale), Value(1), Value(0),
                   screens::Colour(a.more ? 2 : 1), Value(1)});
}

// The two prompts of both pages: confirm at the right, back at the left.
inline void Prompts(CInstance* self, CInstance* other)
{
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
}

}  // namespace choice_pages
