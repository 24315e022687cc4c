// The page that chooses the profile to delete: a row per profile behind the bin icon.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPlayerDeletePage = 5, kPlayerDeleteBack = 3;

}  // namespace

KVL_SCRIPT(create_player_delete_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPlayerDeletePage, scr::delete_player_page_layout, kPlayerDeleteBack);
    ProfileButtons(self, other, kPlayerDeletePage, "[trash_spr] ", scr::select_delete_player);
    return result;
}

KVL_GLOBAL_SCRIPT(create_player_delete_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_player_delete_menu);
    return result;
}
