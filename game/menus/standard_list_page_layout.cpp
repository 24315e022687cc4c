// The plain list page: up and down move the selected row with wrapping, confirm acts on it, cancel
// or esc go back; drawn as a centred list between the ornaments with the confirm and back prompts.
// A page without buttons has no row to move to or act on: there only the way back works.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

void TurnTo(const kvl::Target& me, const Value& page)
{
    kvl::Set(me, var::page, page);
    kvl::Set(me, var::selected, Value(0), 1);
    kvl::Set(me, var::selected, Value(0), 0);
}

void Input(CInstance* self, CInstance* other, const Value& record)
{
    const kvl::Target me = kvl::Self(self);
    const Value buttons = kvl::Slot(record, page_buttons);
    const int n = kvl::Length(buttons);
    if (n > 0) {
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
            if (kind == double(menu_kind::script)) kvl::Script(self, other, scr::execute_button_script, {button});
            else if (kind == double(menu_kind::page_turn)) TurnTo(me, kvl::Slot(button, 2));
            return;
        }
    }
    if (Pressed(verb_cancel) || Pressed(verb_esc)) {
        Sound(self, other, "back");
        const Value previous = kvl::Slot(record, page_previous);
        if (kvl::Real(previous) != kNoPage) TurnTo(me, previous);
    }
}

void Draw(CInstance* self, CInstance* other, const Value& record)
{
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    kvl::Script(self, other, scr::draw_menu_list,
                {kvl::Slot(record, page_buttons), Value(Half(kvl::Real(Game(var::width)))),
                 Value(Half(kvl::Real(Game(var::height)))), kvl::Undefined()});
    kvl::Script(self, other, scr::glint_set_blend, {Colour(2), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
}

}  // namespace

KVL_SCRIPT(standard_list_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value record = kvl::Slot(kvl::Get(me, var::pages), kvl::Int(kvl::Get(me, var::page)));
    if (kvl::Truthy(kvl::Get(me, var::input_step))) Input(self, other, record);
    else Draw(self, other, record);
    return result;
}

KVL_GLOBAL_SCRIPT(standard_list_page_layout)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::standard_list_page_layout, kvl::Method(&kvl_Script_standard_list_page_layout, self));
    return result;
}
