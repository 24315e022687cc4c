// The credits roll: it rises by itself, faster while confirm or down is held, winds back while up
// is held, never below its start; once its last line has left the top, the page goes back as a
// cancel would. That return is asked for by the draw pass and answered by the next input pass,
// through the controller's credits_finished: the input controller rewrites its pressed flags at
// the start of every frame, so a press written there would be lost.
#include <cmath>

#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kLinePitch = 10;
constexpr double kDownFactor = 4, kUpFactor = 8, kConfirmFactor = 4;

void Input(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record, double d)
{
    const double scroll = kvl::Real(kvl::Get(me, var::page_scroll));
    if (Held(verb_up)) kvl::Set(me, var::page_scroll, Value(scroll - d * kUpFactor));
    else if (Held(verb_down)) kvl::Set(me, var::page_scroll, Value(scroll + d * kDownFactor));
    const bool finished = kvl::Truthy(kvl::Get(me, var::credits_finished));
    kvl::Set(me, var::credits_finished, kvl::Bool(false));
    if (!finished && !Pressed(verb_cancel) && !Pressed(verb_esc)) return;
    const Value previous = kvl::Slot(record, page_previous);
    if (kvl::Real(previous) == kNoPage) return;
    Sound(self, other, "back");
    kvl::Set(me, var::page, previous);
    kvl::Set(me, var::selected, Value(0), 1);
    kvl::Set(me, var::page_scroll, Value(0));
}

void Draw(CInstance* self, CInstance* other, const kvl::Target& me, const Value& roll, int n, double d)
{
    double scroll = std::max(0.0, kvl::Real(kvl::Get(me, var::page_scroll)));
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    SetHalign(self, other, kAlignCentre);
    SetFont(self, other, 1);
    const double height = kvl::Real(Game(var::height));
    const double x = double(Half(Game(var::width)));
    const double top = std::floor(height - scroll);
    scroll += Held(verb_confirm) ? d * kConfirmFactor : d;
    kvl::Set(me, var::page_scroll, Value(scroll));
    for (int i = 0; i < n; ++i) {
        const double y = top + kLinePitch * i;
        if (y <= -kLinePitch || y >= height) continue;
        const Value entry = kvl::Slot(roll, i);
        SetColour(self, other, Colour(kvl::Real(kvl::Slot(entry, 0)) == 0 ? 3 : 2));
        DrawText(self, other, x, y, kvl::Slot(entry, 1));
    }
    if (top < -(n * kLinePitch)) kvl::Set(me, var::credits_finished, kvl::Bool(true));
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
    SetColour(self, other, Value(kWhite));
}

}  // namespace

KVL_SCRIPT(credits_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const double d = kvl::Real(kvl::Get(me, var::credits_speed)) * kvl::Real(Game(var::delta_t));
    const Value record = CurrentRecord(me);
    const Value roll = kvl::Get(me, var::game_credits);
    if (InputPass(me)) Input(self, other, me, record, d);
    else Draw(self, other, me, roll, kvl::Length(roll), d);
    return result;
}

KVL_GLOBAL_SCRIPT(credits_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(credits_page_layout);
    return result;
}
