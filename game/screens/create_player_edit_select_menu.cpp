// The page that chooses the profile to rename: a row per profile behind the rename icon.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPlayerEditSelectPage = 6, kPlayerEditSelectBack = 3;

}  // namespace

KVL_SCRIPT(create_player_edit_select_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPlayerEditSelectPage, scr::delete_player_page_layout, kPlayerEditSelectBack);
    ProfileButtons(self, other, kPlayerEditSelectPage, "[edit_spr] ", scr::select_edit_player);
    return result;
}

KVL_GLOBAL_SCRIPT(create_player_edit_select_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_player_edit_select_menu);
    return result;
}
