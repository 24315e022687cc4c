// The player-list pages (choose the profile to delete or to rename): a centred list whose
// highlight stops at the ends, confirm acting on the highlighted row, cancel or esc back only
// when the page has a page to go back to.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

void DeletePlayerInput(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record)
{
    const Value buttons = kvl::Slot(record, page_buttons);
    const int n = kvl::Length(buttons);
    StepWithoutWrap(self, other, me, n);
    if (Pressed(verb_confirm)) {
        Sound(self, other, "select");
        const int row = kvl::Int(kvl::Get(me, var::selected, 1));
        if (row < 0 || row >= n) return;
        const Value button = kvl::Slot(buttons, row);
        const long long kind = kvl::Int(kvl::Slot(button, 1));
        if (kind == menu_kind::script) kvl::Script(self, other, scr::execute_button_script, {button});
        else if (kind == menu_kind::page_turn) TurnTo(me, kvl::Slot(button, 2));
    } else if (Pressed(verb_cancel) || Pressed(verb_esc)) {
        const Value previous = kvl::Slot(record, page_previous);
        if (kvl::Real(previous) == kNoPage) return;
        Sound(self, other, "back");
        TurnTo(me, previous);
    }
}

void DeletePlayerDraw(CInstance* self, CInstance* other, const Value& record)
{
    FramedList(self, other, record, double(Half(Game(var::width))));
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
}

}  // namespace

KVL_SCRIPT(delete_player_page_layout)
{
    KVL_FRAME();
    RunPasses(self, other, DeletePlayerInput, DeletePlayerDraw);
    return result;
}

KVL_GLOBAL_SCRIPT(delete_player_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(delete_player_page_layout);
    return result;
}
