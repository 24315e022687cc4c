// The player selection page: a row per profile (choosing it selects the profile), then the
// new-player row while there is room for another profile, then rename and delete while there is
// any; and refresh_profile_menus, which rebuilds every page built from the profile list.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPlayerSelectPage = 3, kPlayerSelectBack = 9;
constexpr int kNewPlayerPage = 4, kDeletePage = 5, kRenamePage = 6;
// The new-player row is offered only while there are fewer profiles than this.
constexpr int kMostProfiles = 6;

}  // namespace

KVL_SCRIPT(create_player_select_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPlayerSelectPage, scr::standard_list_page_layout, kPlayerSelectBack);
    ProfileButtons(self, other, kPlayerSelectPage, "", scr::select_player);
    const int n = PlayerCount(self, other);
    const Value page(kPlayerSelectPage);
    if (n < kMostProfiles)
        kvl::Script(self, other, scr::add_button_page_turn,
                    {page, Joined(Value("[new_player_spr] "), Localized(self, other, "menu_new_player")),
                     Value(kNewPlayerPage)});
    if (n > 0) {
        kvl::Script(self, other, scr::add_button_page_turn,
                    {page, Joined(Value("[edit_spr] "), Localized(self, other, "menu_edit_name")), Value(kRenamePage)});
        kvl::Script(self, other, scr::add_button_page_turn, {page, Value("[trash_spr]"), Value(kDeletePage)});
    }
    return result;
}

KVL_SCRIPT(refresh_profile_menus)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::create_player_select_menu);
    kvl::Script(self, other, scr::create_player_delete_menu);
    kvl::Script(self, other, scr::create_player_edit_select_menu);
    kvl::Script(self, other, scr::create_confirm_delete_menu);
    return result;
}

KVL_GLOBAL_SCRIPT(create_player_select_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_player_select_menu);
    SCREENS_BIND(refresh_profile_menus);
    return result;
}
