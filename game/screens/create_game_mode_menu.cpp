// The game mode page: one script button per mode in screen order, each storing its mode for
// set_game_mode; the hardest mode's only while it is open when the page is built, so that unlocking
// it or changing the player builds the page again.
#include "game/screens/choice_pages.h"

using namespace screens;
using choice_pages::kModeRows;

KVL_SCRIPT(create_game_mode_menu)
{
    KVL_FRAME();
    const int page = choice_pages::kGameModePage;
    NewPage(self, other, page, scr::game_mode_page_layout, choice_pages::kMainMenuPage);
    const int rows = kvl::Truthy(Game(var::impossible)) ? int(std::size(kModeRows)) : choice_pages::kOpenRows;
    for (int i = 0; i < rows; ++i)
        kvl::Script(self, other, scr::add_button_script,
                    {Value(page), Localized(self, other, kModeRows[i].label), Id(scr::set_game_mode),
                     Value(kModeRows[i].mode)});
    return result;
}

KVL_GLOBAL_SCRIPT(create_game_mode_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_game_mode_menu);
    return result;
}
