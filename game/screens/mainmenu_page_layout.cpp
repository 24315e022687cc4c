// The main menu's layout. Its input is the plain list page's to the letter: up and down wrap
// through all seven rows (up from the first reaches the player's name), a move and a confirm in
// one step both act, the move first, so the confirm takes the new row; cancel and esc go back to
// the title. So the input pass is that layout's own; only the drawing, with the name apart above
// the list, is this page's. The invitation link opens the browser and leaves the page and the
// cursor as they were.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

void MainmenuPageDraw(CInstance* self, CInstance* other, const Value& record)
{
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    kvl::Script(self, other, scr::draw_main_menu_list,
                {kvl::Slot(record, page_buttons), Value(double(Half(Game(var::width)))),
                 Value(double(Half(Game(var::height)))), kvl::Undefined()});
    kvl::Script(self, other, scr::glint_set_blend, {Colour(2), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
}

}  // namespace

KVL_SCRIPT(mainmenu_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (InputPass(me)) kvl::Script(self, other, scr::standard_list_page_layout);
    else MainmenuPageDraw(self, other, CurrentRecord(me));
    return result;
}

KVL_GLOBAL_SCRIPT(mainmenu_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(mainmenu_page_layout);
    return result;
}
