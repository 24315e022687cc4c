// The game mode page: one mode at a time, its name, description and the player's best in it, a
// row of the modes' icons with the current one lit, and an arrow each side. Left and right wrap;
// confirm runs the mode's button (set_game_mode opens the album choice); cancel and esc go back.
// The descriptions and the best's caption are read afresh each frame, the labels were copied when
// the page was built.
#include "game/screens/choice_pages.h"

using namespace screens;
using choice_pages::kModeRows;

namespace {

constexpr int kNameRise = 48, kDescriptionRise = 36, kBestCaptionDrop = 20, kBestDrop = 36;
constexpr int kHighlightFrame = 0;

void GameModeInput(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record, int n)
{
    const int at = kvl::Int(kvl::Get(me, var::selected, 1));
    if (Pressed(verb_left) || Pressed(verb_right)) {
        Sound(self, other, "move");
        kvl::Set(me, var::selected, Value(choice_pages::Wrapped(at + (Pressed(verb_left) ? -1 : 1), n)), 1);
    }
    if (Pressed(verb_confirm)) {
        Sound(self, other, "select");
        const Value button = kvl::Slot(kvl::Slot(record, page_buttons), kvl::Int(kvl::Get(me, var::selected, 1)));
        const long long kind = kvl::Int(kvl::Slot(button, 1));
        if (kind == menu_kind::script) kvl::Script(self, other, scr::execute_button_script, {button});
        else if (kind == menu_kind::page_turn) TurnTo(me, kvl::Slot(button, 2));
        return;
    }
    const Value previous = kvl::Slot(record, page_previous);
    if ((Pressed(verb_cancel) || Pressed(verb_esc)) && kvl::Real(previous) != kNoPage) {
        Sound(self, other, "back");
        TurnTo(me, previous);
    }
}

void Glint(CInstance* self, CInstance* other, double x, double y, const Value& text)
{
    kvl::Script(self, other, scr::glint_draw, {Value(x), Value(y), text});
}

// Centred on the middle with one icon's width from origin to origin; the current one lit behind.
void Icons(CInstance* self, CInstance* other, int at, int n, double cx, double cy)
{
    const long long w = kvl::Int(kvl::Call(self, other, fn::sprite_get_width, {Value(int(spr::mode_icons_spr))}));
    const long long k = n + 1;
    for (int i = 1; i <= n; ++i) {
        const Value x(double(cx + i * w - (k * w) / 2));
        auto icon = [&](int frame, int colour) {
            kvl::Call(self, other, fn::draw_sprite_ext,
                      {Value(int(spr::mode_icons_spr)), Value(frame), x, Value(cy), Value(1), Value(1), Value(0),
                       Colour(colour), Value(1)});
        };
        if (at == i - 1) {
            icon(kHighlightFrame, 4);
            icon(i, 2);
        } else {
            icon(i, 1);
        }
    }
}

void GameModeDraw(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record, int n)
{
    const double cx = double(Half(Game(var::width))), cy = double(Half(Game(var::height)));
    const int at = kvl::Int(kvl::Get(me, var::selected, 1));
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    const Value label = kvl::Slot(kvl::Slot(kvl::Slot(record, page_buttons), at), 0);
    kvl::Script(self, other, scr::glint_set_box_align, {Value(1), Value(0)});
    SetFont(self, other, 1);
    kvl::Script(self, other, scr::glint_set_blend, {Colour(3), Value(1)});
    Glint(self, other, cx, cy - kNameRise, label);
    kvl::Script(self, other, scr::glint_set_blend, {Colour(2), Value(1)});
    Glint(self, other, cx, cy - kDescriptionRise,
          Joined(Value("[font1]"), Localized(self, other, kModeRows[at].description)));
    const Value best = kvl::Script(self, other, scr::get_highscore, {Value(kModeRows[at].mode)});
    if (!kvl::Equal(best, Value(-1)) && at != choice_pages::kRelaxedRow) {
        Glint(self, other, cx, cy + kBestCaptionDrop,
              Joined(Value("[font1]"), Localized(self, other, "gamemode_my_high_score")));
        Glint(self, other, cx, cy + kBestDrop,
              Joined(Value("[thin_numbers_spr]"), kvl::Script(self, other, scr::format_number_string, {best})));
    }
    Icons(self, other, at, n, cx, cy);
    choice_pages::SideArrows(self, other, at, n);
    choice_pages::Prompts(self, other);
}

}  // namespace

KVL_SCRIPT(game_mode_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value record = CurrentRecord(me);
    const int n = kvl::Length(kvl::Slot(record, page_buttons));
    if (InputPass(me)) GameModeInput(self, other, me, record, n);
    else GameModeDraw(self, other, me, record, n);
    return result;
}

KVL_GLOBAL_SCRIPT(game_mode_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(game_mode_page_layout);
    return result;
}
