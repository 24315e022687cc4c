// The deletion's confirmation: cancel back to the list first, then the delete row naming the
// profile chosen there. The choice waits in the game controller's pending_player, so that
// current_player keeps naming the profile whose save and settings are loaded while the choice is
// open; with no choice the row names nobody and deletes nothing.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kConfirmDeletePage = 8, kConfirmDeleteBack = 5;

}  // namespace

KVL_SCRIPT(create_confirm_delete_menu)
{
    KVL_FRAME();
    NewPage(self, other, kConfirmDeletePage, scr::standard_list_page_layout, kConfirmDeleteBack);
    Value name = Game(var::pending_player);
    if (IsUndefined(name)) name = Value("");
    const Value page(kConfirmDeletePage);
    kvl::Script(self, other, scr::add_button_page_turn,
                {page, Localized(self, other, "menu_cancel"), Value(kConfirmDeleteBack)});
    Value label = Localized(self, other, "menu_delete_profile");
    label += Value(": ");
    label += PlainName(self, other, name);
    kvl::Script(self, other, scr::add_button_script, {page, label, Id(scr::delete_player_data), name});
    return result;
}

KVL_GLOBAL_SCRIPT(create_confirm_delete_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_confirm_delete_menu);
    return result;
}
