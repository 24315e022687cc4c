// The end-of-game page: the actions on the left, a list that stops at its ends (a move and a
// confirm in one step act on the row moved to); on the right the game's score over the mode's
// best, both in the highlight colour when the score is the best. Cancel and esc do nothing here.
// The best is the player's: a mode never recorded (a sound test ended in it) has no list, and
// counts as a best of 0, what a fresh list holds.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kListShift = 32, kScoreLeft = 32, kBlockDrop = 16;
constexpr int kLabelStep = 14, kFigureStep = 15, kBlockSpacing = 28 + 16;
enum FontSlot { figures_font = 0, label_font = 2 };

void InputEndgamePage(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record)
{
    const Value buttons = kvl::Slot(record, page_buttons);
    StepWithoutWrap(self, other, me, kvl::Length(buttons));
    if (!Pressed(verb_confirm)) return;
    Sound(self, other, "select");
    const Value button = kvl::Slot(buttons, kvl::Int(kvl::Get(me, var::selected, 1)));
    const long long kind = kvl::Int(kvl::Slot(button, 1));
    if (kind == menu_kind::script) {
        // A leaderboard left open would outlive the game it was opened over.
        if (Exists(self, other, obj::steam_leaderboards_obj))
            kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::steam_leaderboards_obj))});
        kvl::Script(self, other, scr::execute_button_script, {button});
    } else if (kind == menu_kind::page_turn) {
        kvl::Set(me, var::page, kvl::Slot(button, 2));
        kvl::Set(me, var::selected, Value(0), 1);
    }
}

double FontSize(CInstance* self, CInstance* other, int slot)
{
    return kvl::Real(kvl::Call(self, other, fn::font_get_size, {Font(slot)}));
}

void DrawEndgamePage(CInstance* self, CInstance* other, const Value& record)
{
    const long long cx = Half(Game(var::width)), cy = Half(Game(var::height));
    FramedList(self, other, record, double(cx - kListShift));
    SetColour(self, other, Colour(2));
    const Value score = kvl::Get(GameObj(), var::game_stats, 2);
    Value best = kvl::Script(self, other, scr::get_highscore);
    if (kvl::Equal(best, Value(-1))) best = Value(0);
    const Value scoreText = kvl::Script(self, other, scr::format_number_string, {score});
    const Value bestText = kvl::Script(self, other, scr::format_number_string, {best});
    SetHalign(self, other, kAlignLeft);
    const long long block =
        (long long)(2 * FontSize(self, other, label_font) + 2 * FontSize(self, other, figures_font)) + kBlockSpacing;
    double y = double(cy - block / 2 + kBlockDrop);
    const double x = double(cx + kScoreLeft);
    if (kvl::Equal(score, best)) SetColour(self, other, Colour(3));
    const struct {
        int font;
        Value text;
        int step;
    } lines[] = {{label_font, Localized(self, other, "endgame_score"), kLabelStep},
                 {figures_font, scoreText, kFigureStep},
                 {label_font, Localized(self, other, "endgame_high_score"), kLabelStep},
                 {figures_font, bestText, 0}};
    for (const auto& l : lines) {
        SetFont(self, other, l.font);
        DrawText(self, other, x, y, l.text);
        y += l.step;
    }
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    SetColour(self, other, Value(kWhite));
}

}  // namespace

KVL_SCRIPT(endgame_page_layout)
{
    KVL_FRAME();
    RunPasses(self, other, InputEndgamePage, DrawEndgamePage);
    return result;
}

KVL_GLOBAL_SCRIPT(endgame_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(endgame_page_layout);
    return result;
}
