// The statistics page: the statistics object's rows in one list that scrolls while up or down is
// held, by time rather than frames; only rows on the screen are drawn. The object is made on the
// page's first pass and destroyed when the page is left, so every visit reads the figures afresh.
// Names are drawn with draw_text, which reads no formatting, so they show as the profiles hold them.
#include <algorithm>

#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kRowPitch = 16, kListTop = 28, kColumnGap = 2;
constexpr double kStepPerSixtieth = 2;
enum Kind { kind_heading = 0, kind_label = 1, kind_score = 4 };

void StatsPageInput(CInstance* self, CInstance* other, const kvl::Target& me, const Value& record, int n, double height,
                    double step)
{
    const double scroll = kvl::Real(kvl::Get(me, var::page_scroll));
    if (Held(verb_up)) kvl::Set(me, var::page_scroll, Value(std::max(0.0, scroll - step)));
    else if (Held(verb_down))
        kvl::Set(me, var::page_scroll, Value(std::min(double(kRowPitch * n - (long long)height / 2), scroll + step)));
    if (!Pressed(verb_cancel) && !Pressed(verb_esc)) return;
    kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::stats_obj))});
    kvl::Script(self, other, scr::save_settings);
    const Value previous = kvl::Slot(record, page_previous);
    if (kvl::Real(previous) == kNoPage) return;
    Sound(self, other, "back");
    TurnTo(me, previous);
    kvl::Set(me, var::page_scroll, Value(0));
}

void DrawRow(CInstance* self, CInstance* other, const Value& row, double cx, double y)
{
    const int kind = kvl::Int(kvl::Slot(row, 0));
    if (kind == kind_score) {
        SetHalign(self, other, kAlignLeft);
        SetFont(self, other, 1);
        SetColour(self, other, Colour(3));
        DrawText(self, other, cx + kColumnGap, y, kvl::Slot(row, 2));
        SetHalign(self, other, kAlignRight);
        SetFont(self, other, 0);
        SetColour(self, other, Colour(kvl::Truthy(kvl::Slot(row, 3)) ? 4 : 2));
        DrawText(self, other, cx - kColumnGap, y, kvl::Slot(row, 1));
        return;
    }
    SetHalign(self, other, kAlignCentre);
    SetFont(self, other, kind == kind_heading ? 1 : kind == kind_label ? 2 : 0);
    SetColour(self, other, Colour(kind == kind_label ? 3 : 2));
    DrawText(self, other, cx, y, kvl::Slot(row, 1));
}

void StatsPageDraw(CInstance* self, CInstance* other, const kvl::Target& me, const Value& rows, int n, double width,
                   double height)
{
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    SetHalign(self, other, kAlignCentre);
    const double cx = double((long long)width / 2);
    const double top = kListTop - kvl::Real(kvl::Get(me, var::page_scroll));
    for (int i = 0; i < n; ++i) {
        const double y = top + kRowPitch * i;
        if (y <= -kRowPitch || y >= height) continue;
        DrawRow(self, other, kvl::Slot(rows, i), cx, y);
    }
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
    SetColour(self, other, Value(kWhite));
}

}  // namespace

KVL_SCRIPT(stats_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const double width = kvl::Real(Game(var::width)), height = kvl::Real(Game(var::height));
    const double dt = kvl::Real(Game(var::delta_t));
    if (!Exists(self, other, obj::stats_obj)) CreateOnInstances(self, other, obj::stats_obj);
    if (!Exists(self, other, obj::stats_obj)) return result;
    const Value rows = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
    const Value record = CurrentRecord(me);
    const int n = kvl::Length(rows);
    if (InputPass(me)) StatsPageInput(self, other, me, record, n, height, dt * 60 * kStepPerSixtieth);
    else StatsPageDraw(self, other, me, rows, n, width, height);
    return result;
}

KVL_GLOBAL_SCRIPT(stats_page_layout)
{
    KVL_FRAME();
    SCREENS_BIND(stats_page_layout);
    return result;
}
