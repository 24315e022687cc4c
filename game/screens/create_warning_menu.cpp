// The warning page: no buttons and no way back; its layout does all of its work.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kWarningPage = 0;

}  // namespace

KVL_SCRIPT(create_warning_menu)
{
    KVL_FRAME();
    NewPage(self, other, kWarningPage, scr::warning_page_layout, kNoPage);
    return result;
}

KVL_GLOBAL_SCRIPT(create_warning_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_warning_menu);
    return result;
}
