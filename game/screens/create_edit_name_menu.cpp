// The rename page: the name entry in its editing form, without buttons.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kEditNamePage = 7, kEditNameBack = 6;

}  // namespace

KVL_SCRIPT(create_edit_name_menu)
{
    KVL_FRAME();
    NewPage(self, other, kEditNamePage, scr::edit_player_page_layout, kEditNameBack);
    return result;
}

KVL_GLOBAL_SCRIPT(create_edit_name_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_edit_name_menu);
    return result;
}
