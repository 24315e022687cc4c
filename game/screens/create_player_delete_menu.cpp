// The page that chooses the profile to delete: a row per profile behind the bin icon.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPage = 5, kBack = 3;

}  // namespace

KVL_SCRIPT(create_player_delete_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPage, scr::delete_player_page_layout, kBack);
    ProfileButtons(self, other, kPage, "[trash_spr] ", scr::select_delete_player);
    return result;
}

KVL_GLOBAL_SCRIPT(create_player_delete_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_player_delete_menu);
    return result;
}
