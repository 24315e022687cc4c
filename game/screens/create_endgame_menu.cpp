// The end-of-game page: play the mode again, the settings, another track or back to the mode
// page, each a script button; the page is left only through them.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kEndgamePage = 21;

}  // namespace

KVL_SCRIPT(create_endgame_menu)
{
    KVL_FRAME();
    NewPage(self, other, kEndgamePage, scr::endgame_page_layout, kNoPage);
    const auto label = [&](const char* key) { return Localized(self, other, key); };
    const Value page(kEndgamePage);
    kvl::Script(self, other, scr::add_button_script, {page, label("pausemenu_restart"), Id(scr::restart_gameplay)});
    kvl::Script(self, other, scr::add_button_script, {page, label("menu_settings"), Id(scr::go_to_settings)});
    // The track that was playing comes up highlighted on the music page.
    kvl::Script(self, other, scr::add_button_script,
                {page, label("endmenu_change_track"), Id(scr::quit_to_menu), kvl::Bool(true)});
    kvl::Script(self, other, scr::add_button_script, {page, label("endmenu_back_to_menu"), Id(scr::quit_to_menu)});
    return result;
}

KVL_GLOBAL_SCRIPT(create_endgame_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_endgame_menu);
    return result;
}
