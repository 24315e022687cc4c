// The pause page: resume, the settings, a restart and the end of the game, each a script button
// without stored arguments; the page has no way back of its own.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPausePage = 2;

}  // namespace

KVL_SCRIPT(create_pause_menu)
{
    KVL_FRAME();
    NewPage(self, other, kPausePage, scr::pause_page_layout, kNoPage);
    const struct {
        const char* label;
        int action;
    } rows[] = {{"pausemenu_resume", scr::unpause_gameplay},
                {"menu_settings", scr::go_to_settings},
                {"pausemenu_restart", scr::restart_gameplay},
                {"pausemenu_end", scr::quit_to_menu}};
    for (const auto& r : rows)
        kvl::Script(self, other, scr::add_button_script,
                    {Value(kPausePage), Localized(self, other, r.label), Id(r.action)});
    return result;
}

KVL_GLOBAL_SCRIPT(create_pause_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_pause_menu);
    return result;
}
