// go_to_settings, the action of the settings buttons of the main menu, the pause page and the end
// of a game: the settings page's way back becomes the page that opened it, until the page is
// built again (a change of player puts the main menu back).
#include "game/screens/settings_screens.h"

using namespace settings_screens;

KVL_SCRIPT(go_to_settings)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value pages = kvl::Get(me, var::pages);
    kvl::Call(self, other, fn::array_set, {kvl::Slot(pages, settings_page), Value(page_back), kvl::Get(me, var::page)});
    kvl::Set(me, var::page, Value(settings_page));
    kvl::Set(me, var::selected, Value(0), 0);
    kvl::Set(me, var::selected, Value(0), 1);
    return result;
}

KVL_GLOBAL_SCRIPT(go_to_settings)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::go_to_settings, kvl::Method(&kvl_Script_go_to_settings, self));
    return result;
}
