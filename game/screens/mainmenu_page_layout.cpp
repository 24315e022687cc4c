// The main menu's layout: up and down wrap through all seven rows (up from the first reaches the
// player's name), confirm acts on the highlighted row, cancel and esc go back to the title. A move
// and a confirm in one step both act, the move first, so the confirm takes the new row. The
// invitation link opens the browser and leaves the page and the cursor as they were.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

void Input(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record)
{
    const Value buttons = kvl::Slot(record, page_buttons);
    const int n = kvl::Length(buttons);
    if (Pressed(verb_up)) {
        Sound(self, other, "move");
        int row = kvl::Int(kvl::Get(me, var::selected, 1)) - 1;
        if (row < 0) row = n - 1;
        kvl::Set(me, var::selected, Value(row), 1);
    } else if (Pressed(verb_down)) {
        Sound(self, other, "move");
        int row = kvl::Int(kvl::Get(me, var::selected, 1)) + 1;
        if (row > n - 1) row = 0;
        kvl::Set(me, var::selected, Value(row), 1);
    }
    if (Pressed(verb_confirm)) {
        Sound(self, other, "select");
        const Value button = kvl::Slot(buttons, kvl::Int(kvl::Get(me, var::selected, 1)));
        const double kind = kvl::Real(kvl::Slot(button, 1));
        if (kind == menu_kind::script) kvl::Script(self, other, scr::execute_button_script, {button});
        else if (kind == menu_kind::page_turn) TurnTo(me, kvl::Slot(button, 2));
    } else if (Pressed(verb_cancel) || Pressed(verb_esc)) {
        Sound(self, other, "back");
        const Value previous = kvl::Slot(record, page_previous);
        if (kvl::Real(previous) != kNoPage) TurnTo(me, previous);
    }
}

void Draw(CInstance* self, CInstance* other, const Value& record)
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
    const Value record = CurrentRecord(me);
    if (InputPass(me)) Input(self, other, me, record);
    else Draw(self, other, record);
    return result;
}

KVL_GLOBAL_SCRIPT(mainmenu_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(mainmenu_page_layout);
    return result;
}
