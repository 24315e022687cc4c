// The title: the frame and the logo fade in, then the prompt and the version; both spins held
// together leave for the main menu, esc ends the game from any state. The spins cut the fade-in
// short without setting the timer back, so late in the fade-in the logo is gone at once and the
// main menu follows sooner; from the shown state the whole fade-out and hold play.
#include "game/screens/entry_pages.h"

using namespace screens;
using namespace entry_pages;

namespace {

constexpr int kMainMenuPage = 9;
// The logo and frame fade in over the first 100 ticks, the prompt and version from 140 to 200.
constexpr double kLogoTicks = 100, kPromptFrom = 140, kPromptTicks = 60, kEntryTicks = 200;
// The logo, prompt and version fade out over 30 ticks; the frame alone holds to 60.
constexpr double kFadeOutTicks = 30, kLeaveTicks = 60;
constexpr int kVersionX = 4, kVersionY = 0;

void TitlePageInput(CInstance* self, CInstance* other, const kvl::Target& me)
{
    const int phase = PhaseOf(me);
    if (Held(verb_spin_right) && Held(verb_spin_left) && (phase == phase_entering || phase == phase_shown)) {
        Sound(self, other, "select");
        kvl::Set(me, var::state, Value(phase_leaving));
    }
    if (Pressed(verb_esc)) kvl::Script(self, other, scr::quit_game);
    if (PhaseOf(me) != phase_finished) return;
    HandOver(self, other, me);
    kvl::Set(me, var::page, Value(kMainMenuPage));
    kvl::Script(self, other, scr::load_last_profile);
}

struct Alphas {
    double logo = 1, frame = 1, prompt = 1, version = 1;
};

// This frame's strengths, the timer moved on.
Alphas Fades(CInstance* self, CInstance* other, const kvl::Target& me)
{
    Alphas a;
    if (PhaseOf(me) == phase_entering) {
        const double t = Ticks(me);
        a.logo = a.frame = kvl::Real(Ease(self, other, t / kLogoTicks));
        a.prompt = a.version = kvl::Real(Ease(self, other, (t - kPromptFrom) / kPromptTicks));
        Advance(me, kEntryTicks, phase_shown);
    } else if (PhaseOf(me) == phase_leaving) {
        a.logo = a.prompt = a.version = kvl::Real(Ease(self, other, 1 - Ticks(me) / kFadeOutTicks));
        Advance(me, kLeaveTicks, phase_finished);
    }
    return a;
}

void TitlePageDraw(CInstance* self, CInstance* other, const kvl::Target& me)
{
    const Alphas a = Fades(self, other, me);
    const Value ink = Colour(2);
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(a.frame)});
    SetColour(self, other, ink);
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::title_spr)), Value(0), Value(double(Half(Game(var::width)))),
               Value(double(Half(Game(var::height)))), Value(1), Value(1), Value(0), ink, Value(a.logo)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(2), Value(a.prompt)});
    kvl::Script(self, other, scr::glint_set_blend, {Colour(1), Value(a.version)});
    kvl::Script(self, other, scr::glint_set_box_align, {Value(0), Value(0)});
    kvl::Script(self, other, scr::glint_draw,
                {Value(kVersionX), Value(kVersionY), Joined(Value("[font1]"), Game(var::game_version))});
    SetColour(self, other, Value(kWhite));
}

}  // namespace

KVL_SCRIPT(title_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (InputPass(me)) TitlePageInput(self, other, me);
    else TitlePageDraw(self, other, me);
    return result;
}

KVL_GLOBAL_SCRIPT(title_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(title_page_layout);
    return result;
}
