// game_art: the game's pictures for the build (see tools/gameart/art.h). Every sprite the
// manifest draws has its row here; a sprite without one stops the build.
#include "game/assets/pictures/drawings.h"

namespace {

using gameart::Drawing;

// clang-format off
const Drawing kDrawings[] = {
    {"block_spr", drawings::block_spr},
    {"board_spr", drawings::board_spr},
    {"title_spr", drawings::title_spr},
    {"thin_numbers_spr", drawings::thin_numbers_spr},
    {"default_cover_spr", drawings::default_cover_spr},
    {"menu_frame_spr", drawings::menu_frame_spr},
    {"menu_arrow_spr", drawings::menu_arrow_spr},
    {"mode_icons_spr", drawings::mode_icons_spr},
    {"bar_spr", drawings::bar_spr},
    {"settings_preview_back_spr", drawings::settings_preview_back_spr},
    {"settings_preview_front_spr", drawings::settings_preview_front_spr},
    {"tutorial_spr", drawings::tutorial_spr},
    {"leaderboard_icons_spr", drawings::leaderboard_icons_spr},
    {"page_turn_spr", drawings::page_turn_spr},
    {"plus_spr", drawings::text_icon},
    {"trash_spr", drawings::text_icon},
    {"edit_spr", drawings::text_icon},
    {"new_player_spr", drawings::text_icon},
    {"delete_icon_spr", drawings::text_icon},
    {"caps_off_icon_spr", drawings::text_icon},
    {"caps_on_icon_spr", drawings::text_icon},
    {"ok_icon_spr", drawings::text_icon},
    {"bspr_a", drawings::pad_icon}, {"bspr_b", drawings::pad_icon}, {"bspr_x", drawings::pad_icon},
    {"bspr_y", drawings::pad_icon}, {"bspr_lb", drawings::pad_icon}, {"bspr_rb", drawings::pad_icon},
    {"bspr_lt", drawings::pad_icon}, {"bspr_rt", drawings::pad_icon}, {"bspr_xbselect", drawings::pad_icon},
    {"bspr_xbstart", drawings::pad_icon}, {"bspr_l3", drawings::pad_icon}, {"bspr_r3", drawings::pad_icon},
    {"bspr_padu", drawings::pad_icon}, {"bspr_padd", drawings::pad_icon}, {"bspr_padl", drawings::pad_icon},
    {"bspr_padr", drawings::pad_icon}, {"bspr_circle", drawings::pad_icon}, {"bspr_square", drawings::pad_icon},
    {"bspr_triangle", drawings::pad_icon}, {"bspr_l1", drawings::pad_icon}, {"bspr_r1", drawings::pad_icon},
    {"bspr_l2", drawings::pad_icon}, {"bspr_r2", drawings::pad_icon}, {"bspr_ps", drawings::pad_icon},
    {"bspr_psopt", drawings::pad_icon},
};
// clang-format on

}  // namespace

// The row count comes from the array's own size, so a new row needs no number changed here; this
// works only while kDrawings is an array and not a pointer. A new sprite needs a row above and,
// unless it shares a function, a declaration in drawings.h and a definition. Rows that share
// text_icon are told apart by the sprite name alone, so such a name must be spelled the same in
// the kIcons table inside that function: the compiler can't notice a mismatch, and the icon would
// come out empty. What gameart::Main returns becomes the exit status of the program.
int main(int argc, char** argv) { return gameart::Main(argc, argv, kDrawings, sizeof kDrawings / sizeof *kDrawings); }
