// The board's second drawing stage, fixed to the screen whatever the shake: the next piece in the
// corner the settings choose, then (except in the relaxed mode) time and level on the left,
// cleared cells and score on the right, and a small gauge of the score against the mode's best.
#include <algorithm>
#include <cmath>

#include "game/core/board_drawing.h"

namespace {

using board_draw::Look;
using kvl::Value;

constexpr int kNextLocationSetting = 4;
constexpr int kRelaxedMode = 3, kRushMode = 4;
constexpr double kRushLimit = 120000;  // ms
constexpr double kNoBest = -1;
constexpr int kCells = 4;
// The next piece's cells from its bottom one, in the queue's order: bottom, left, right, top.
constexpr int kNextOffset[kCells][2] = {{0, 0}, {-4, -4}, {4, -4}, {0, -8}};

constexpr double kColumn = 40;  // from the centre line to each text column
constexpr double kRow = 14;
constexpr double kGaugeHeight = 20;

Value Label(const Look& look, const char* key)
{
    return kvl::Call(look.self, look.other, fn::variable_struct_get, {kvl::Get(look.game, var::localized), Value(key)});
}

void Text(const Look& look, double x, double y, const Value& text)
{
    kvl::Call(look.self, look.other, fn::draw_text, {Value(x), Value(y), text});
}

double Width(const Look& look, const Value& text)
{
    return kvl::Real(kvl::Call(look.self, look.other, fn::string_width, {text}));
}

void LookColour(const Look& look, const Value& colour)
{
    kvl::Call(look.self, look.other, fn::draw_set_colour, {colour});
}
void Align(const Look& look, int halign) { kvl::Call(look.self, look.other, fn::draw_set_halign, {Value(halign)}); }

void Bar(const Look& look, double x, double y, double height, const Value& colour)
{
    kvl::Call(look.self, look.other, fn::draw_sprite_stretched_ext,
              {Value(int(spr::bar_spr)), Value(0), Value(x), Value(y), Value(1), Value(height), colour, Value(1)});
}

// The corner setting comes from a file the player can edit: it is held within the four corners.
int NextLocation(const Look& look)
{
    const double loc = kvl::Real(board_draw::Setting(look, kNextLocationSetting));
    return std::isnan(loc) ? 0 : int(std::clamp(loc, 0.0, double(kCells - 1)));
}

void DrawNextPiece(const Look& look)
{
    const kvl::Target me = kvl::Self(look.self);
    const int loc = NextLocation(look);
    const double nx = look.cx + kvl::Real(kvl::Get(me, var::future_position_x, loc));
    const double ny = kvl::Real(kvl::Get(me, var::future_position_y, loc));
    const Value queue = kvl::Get(look.game, var::block_queue);
    for (int i = 0; i < kCells; ++i) {
        const double code = kvl::Real(kvl::Call(look.self, look.other, fn::ds_list_find_value, {queue, Value(i)}));
        board_draw::Sprite(look, spr::block_spr, code, nx + kNextOffset[i][0], ny + kNextOffset[i][1], 0,
                           board_draw::CodeColour(look, code), 1);
    }
}

// The gauge beside the score: full in entry 3 once the best is passed, else the share of the best
// reached, from the bottom, in entry 4 over the empty gauge in entry 1. A best of 0 not yet passed
// (a score of 0) shows an empty gauge.
void DrawGauge(const Look& look, double x, double y, double score, double best, bool newBest)
{
    if (newBest) return Bar(look, x, y, kGaugeHeight, look.color[3]);
    Bar(look, x, y, kGaugeHeight, look.color[1]);
    const double fill = best == 0 ? 0 : kGaugeHeight * score / best;
    Bar(look, x, y + kGaugeHeight - fill, fill, look.color[4]);
}

}  // namespace

namespace board_draw {

Panel DrawPanel(const Look& look)
{
    DrawNextPiece(look);

    Panel panel;
    const Value stats = kvl::Get(look.game, var::game_stats);
    const Value cleared = kvl::Script(look.self, look.other, scr::format_number_string, {kvl::Slot(stats, 1)});
    Value score = kvl::Slot(stats, 2);
    score += kvl::Get(look.game, var::turn_scored);
    const Value scoreText = kvl::Script(look.self, look.other, scr::format_number_string, {score});
    Align(look, 0);
    const int mode = kvl::Int(kvl::Get(look.game, var::game_mode));
    if (mode == kRelaxedMode) {
        panel.relaxed = true;
        return panel;
    }

    // Rows 14 pixels apart from the top of the panel; the right column left-aligned, the left one
    // right-aligned, labels in the label font over figures in the digits font. The figures (with
    // the gauge) and the labels are each drawn together, since they never overlap, so that the
    // batch changes texture twice rather than at every row.
    const double ty = kvl::Real(kvl::Get(kvl::Self(look.self), var::y)) - 89;
    const double right = look.cx + kColumn, left = look.cx - kColumn;
    const double best = kvl::Real(kvl::Get(look.game, var::previous_highscore));
    const double points = kvl::Real(score);
    const bool hasBest = best != kNoBest, newBest = hasBest && points > best;
    double time = kvl::Real(kvl::Slot(stats, 0));
    if (mode == kRushMode) time = std::min(time, kRushLimit);

    if (hasBest) DrawGauge(look, right - 3, ty + 2 * kRow + 6, points, best, newBest);
    SetFont(look, kDigitsFont);
    LookColour(look, look.color[2]);
    Text(look, right, ty + kRow, cleared);
    if (newBest) LookColour(look, look.color[3]);
    Text(look, right, ty + 3 * kRow, scoreText);
    panel.scoreWidth = Width(look, scoreText);
    LookColour(look, look.color[2]);
    Align(look, 2);
    Text(look, left, ty + kRow, kvl::Script(look.self, look.other, scr::format_time_string, {Value(time)}));
    Text(look, left, ty + 3 * kRow, kvl::Call(look.self, look.other, fn::string, {kvl::Get(look.game, var::level)}));

    SetFont(look, kLabelFont);
    Text(look, left, ty, Label(look, "board_time"));
    Text(look, left, ty + 2 * kRow, Label(look, "board_level"));
    Align(look, 0);
    Text(look, right, ty, Label(look, "board_cleared"));
    const Value scoreLabel = Label(look, "board_score");
    Text(look, right, ty + 2 * kRow, scoreLabel);
    panel.labelWidth = Width(look, scoreLabel);
    return panel;
}

}  // namespace board_draw
