// The page that chooses the profile to rename: a row per profile behind the rename icon.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPage = 6, kBack = 3;

}  // namespace

KVL_SCRIPT(create_player_edit_select_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPage, scr::delete_player_page_layout, kBack);
    ProfileButtons(self, other, kPage, "[edit_spr] ", scr::select_edit_player);
    return result;
}

KVL_GLOBAL_SCRIPT(create_player_edit_select_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_player_edit_select_menu);
    return result;
}
