#pragma once
// The game's pictures, one drawing per sprite name (see tools/gameart/art.h for the contract).
#include "tools/gameart/art.h"

namespace drawings {

#define VX_DRAWING(name) void name(cairo_t* cr, const char* sprite, int frame, int width, int height)
// The board and its cells.
VX_DRAWING(block_spr);
VX_DRAWING(board_spr);
VX_DRAWING(bar_spr);
VX_DRAWING(settings_preview_back_spr);
VX_DRAWING(settings_preview_front_spr);
VX_DRAWING(thin_numbers_spr);
// Menus and screens.
VX_DRAWING(title_spr);
VX_DRAWING(default_cover_spr);
VX_DRAWING(menu_frame_spr);
VX_DRAWING(menu_arrow_spr);
VX_DRAWING(page_turn_spr);
VX_DRAWING(tutorial_spr);
VX_DRAWING(mode_icons_spr);
VX_DRAWING(leaderboard_icons_spr);
// Icons drawn in line with text.
VX_DRAWING(text_icon);
VX_DRAWING(pad_icon);
#undef VX_DRAWING

}  // namespace drawings
