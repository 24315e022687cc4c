// The title page: no buttons and no way back; its layout does all of its work.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kTitlePage = 1;

}  // namespace

KVL_SCRIPT(create_title_menu)
{
    KVL_FRAME();
    NewPage(self, other, kTitlePage, scr::title_page_layout, kNoPage);
    return result;
}

KVL_GLOBAL_SCRIPT(create_title_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_title_menu);
    return result;
}
