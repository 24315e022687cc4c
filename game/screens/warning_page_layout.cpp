// The photosensitivity warning, the first page of every run: it fades in, waits for confirm, fades
// out, then starts the menu music and hands over to the title. Confirm is read held, not pressed,
// so a press made during the fade-in and kept down starts the fade-out the moment the text is
// whole. The fade-out's last frame is drawn at its last fade value and the hand-over comes in the
// next input pass, so no full-strength frame shows after the fade.
#include "game/screens/entry_pages.h"

using namespace screens;
using namespace entry_pages;

namespace {

constexpr int kTitlePage = 1;
constexpr double kFadeTicks = 30;
constexpr int kRise = 24, kLineSeparation = 12, kSideMargin = 16;

void InputWarningPage(CInstance* self, CInstance* other, const kvl::Target& me)
{
    if (Held(verb_confirm) && PhaseOf(me) == phase_shown) {
        Sound(self, other, "select");
        kvl::Set(me, var::state, Value(phase_leaving));
    }
    if (PhaseOf(me) != phase_finished) return;
    HandOver(self, other, me);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) kvl::Script(self, other, scr::start_menu_music);
    kvl::Set(me, var::page, Value(kTitlePage));
}

// The fade's strength for this frame, the timer moved on.
double Fade(CInstance* self, CInstance* other, const kvl::Target& me)
{
    double a = 1;
    if (PhaseOf(me) == phase_entering) {
        a = kvl::Real(Ease(self, other, Ticks(me) / kFadeTicks));
        Advance(me, kFadeTicks, phase_shown);
    }
    if (PhaseOf(me) == phase_leaving) {
        a = kvl::Real(Ease(self, other, 1 - Ticks(me) / kFadeTicks));
        Advance(me, kFadeTicks, phase_finished);
    }
    return a;
}

void DrawWarningPage(CInstance* self, CInstance* other, const kvl::Target& me)
{
    const double a = Fade(self, other, me);
    const double width = kvl::Real(Game(var::width));
    const double cx = double(Half(Game(var::width))), cy = double(Half(Game(var::height)));
    const Value title = Localized(self, other, "photosensitivity_warning_title");
    SetFont(self, other, 1);
    SetHalign(self, other, kAlignCentre);
    kvl::Call(self, other, fn::draw_set_alpha, {Value(a)});
    SetColour(self, other, Colour(3));
    const double h = kvl::Real(kvl::Call(self, other, fn::string_height, {title}));
    DrawText(self, other, cx, cy - h - kRise, title);
    SetColour(self, other, Colour(2));
    kvl::Call(self, other, fn::draw_text_ext,
              {Value(cx), Value(cy - kRise), Localized(self, other, "photosensitivity_warning_text"),
               Value(kLineSeparation), Value(width - kSideMargin)});
    kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
    SetColour(self, other, Value(kWhite));
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(a)});
}

}  // namespace

KVL_SCRIPT(warning_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (InputPass(me)) InputWarningPage(self, other, me);
    else DrawWarningPage(self, other, me);
    return result;
}

KVL_GLOBAL_SCRIPT(warning_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(warning_page_layout);
    return result;
}
