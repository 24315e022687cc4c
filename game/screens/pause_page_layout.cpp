// The pause page: a list that stops at its ends, confirm acting on the highlighted row, and the
// pause verb resuming play from any row unless a key is being captured. Cancel and esc do
// nothing here. The pause verb resumes only a game still paused on this page: confirming the
// end of the game, or the settings, in the same step leaves the game ended or the page gone.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kPage = 2;
constexpr int kPausedState = 11;

void InputPausePage(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record)
{
    const Value buttons = kvl::Slot(record, page_buttons);
    StepWithoutWrap(self, other, me, kvl::Length(buttons));
    if (Pressed(verb_confirm)) {
        Sound(self, other, "select");
        const Value button = kvl::Slot(buttons, kvl::Int(kvl::Get(me, var::selected, 1)));
        const long long kind = kvl::Int(kvl::Slot(button, 1));
        if (kind == menu_kind::script) kvl::Script(self, other, scr::execute_button_script, {button});
        else if (kind == menu_kind::page_turn) TurnTo(me, kvl::Slot(button, 2));
    }
    // A resume or a restart above has cleared the verbs, so this finds the pause verb up.
    if (!Pressed(verb_pause)) return;
    if (kvl::Real(Game(var::state)) != kPausedState || kvl::Real(kvl::Get(me, var::page)) != kPage) return;
    if (kvl::Truthy(kvl::Get(me, var::remapping))) return;
    kvl::Script(self, other, scr::unpause_gameplay);
}

void DrawPausePage(CInstance* self, CInstance* other, const Value& record)
{
    FramedList(self, other, record, double(Half(Game(var::width))));
    kvl::Script(self, other, scr::glint_set_blend, {Colour(2), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
}

}  // namespace

KVL_SCRIPT(pause_page_layout)
{
    KVL_FRAME();
    RunPasses(self, other, InputPausePage, DrawPausePage);
    return result;
}

KVL_GLOBAL_SCRIPT(pause_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(pause_page_layout);
    return result;
}
