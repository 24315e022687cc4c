#pragma once
// What the settings and remap pages share: their page numbers, the texts and records they build,
// the verbs and sounds their layouts read and make, and the drawing both lists and both
// description bands have in common.
#include <cmath>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menu_kind_ids.h"
#include "game/screens/screen_kit.h"

namespace settings_screens {

using kvl::Value;

enum Page {
    settings_page = 15,
    effects_page = 16,
    gameplay_page = 17,
    controls_page = 18,
    keys_page = 19,
    pads_page = 20
};
constexpr int kMainMenuPage = 9;
// A page record: [layout script, back page, buttons, descriptions]; a button [label, kind, ...].
enum RecordSlot { page_layout = 0, page_back = 1, page_buttons = 2, page_descriptions = 3 };
enum ButtonSlot { button_label = 0, button_kind = 1, button_target = 2, button_value = 3 };

// The verbs, the controllers and the texts as every screen reads them.
using screens::Colour, screens::Game, screens::GameObj, screens::Held, screens::Id, screens::IsUndefined,
    screens::kNoPage, screens::Menu, screens::Pressed, screens::Sound;
using screens::Verb, screens::verb_up, screens::verb_down, screens::verb_left, screens::verb_right,
    screens::verb_confirm, screens::verb_cancel, screens::verb_esc;
enum HAlign { fa_left = 0, fa_center = 1, fa_right = 2 };

inline Value Setting(int slot) { return kvl::Get(GameObj(), var::user_settings, slot); }
// v truncated toward zero, then halved toward zero.
inline double Half(double v) { return double((long long)v / 2); }

inline Value Text(CInstance* self, CInstance* other, const char* member)
{
    return screens::Localized(self, other, member);
}

// The current page's record, read afresh: a script a button runs may have built it again.
inline Value CurrentRecord() { return kvl::Slot(kvl::Get(Menu(), var::pages), kvl::Int(kvl::Get(Menu(), var::page))); }

// A page turn as the settings and remap pages make it: both elements of the selection back to 0.
inline void TurnTo(const Value& page)
{
    kvl::Set(Menu(), var::page, page);
    kvl::Set(Menu(), var::selected, Value(0), 0);
    kvl::Set(Menu(), var::selected, Value(0), 1);
}

// The rows of both lists: 20 apart, the highlighted one always on the same line, fading out with
// the distance from it.
constexpr int kRowStep = 20, kRowRise = 28, kRowFade = 5;
constexpr int kLabelLeft = 72, kValueLeft = 56, kMarkerGap = 10, kMarkerDrop = 8, kPageMarkDrop = 3;
constexpr int kMarkerFrame = 3;

inline double RowAlpha(int i, int highlighted) { return 1 - std::abs(i - highlighted) / double(kRowFade); }
inline double ListTop(int highlighted)
{
    return Half(kvl::Real(Game(var::height))) - kRowStep * highlighted - kRowRise;
}

// Both lists draw their rows in passes, every row's sprites first and every row's texts after,
// so that the sprites' texture and the font's are each taken up once a frame rather than once a
// row (a change of texture between two draws is the dearest part of a draw for the renderer).
// No sprite or outline of a row overlaps a text of the list (a remap entry's box lies under its
// own entry, which is drawn later still), so the pixels are those of a row-by-row drawing.

// The label right-aligned before the anchor.
inline void RowLabel(CInstance* self, CInstance* other, const Value& label, double anchor, double y,
                     const Value& colour, double alpha)
{
    kvl::Call(self, other, fn::draw_set_colour, {colour});
    kvl::Call(self, other, fn::draw_set_halign, {Value(fa_right)});
    kvl::Call(self, other, fn::draw_set_alpha, {Value(alpha)});
    kvl::Call(self, other, fn::draw_text, {Value(anchor - kLabelLeft), Value(y), label});
    kvl::Call(self, other, fn::draw_set_halign, {Value(fa_left)});
}

// The highlighted row's mark, on the left of its label.
inline void RowMarker(CInstance* self, CInstance* other, const Value& label, double anchor, double y, double alpha)
{
    const Value box = kvl::Script(self, other, scr::glint_get_bbox, {Value(0), Value(0), label});
    const double width = kvl::Real(kvl::Slot(box, 2)) - kvl::Real(kvl::Slot(box, 0));
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::block_spr)), Value(kMarkerFrame), Value(anchor - kLabelLeft - width - kMarkerGap),
               Value(y + kMarkerDrop), Value(1), Value(1), Value(0), Colour(4), Value(alpha)});
}

inline void PageTurnMark(CInstance* self, CInstance* other, double x, double y, const Value& colour, double alpha)
{
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::page_turn_spr)), Value(0), Value(x), Value(y + kPageMarkDrop), Value(1), Value(1),
               Value(0), colour, Value(alpha)});
}

// The description across the top: a translucent shadow two pixels deeper than the band, the band,
// then the text centred in it, wrapped to the screen less 8 pixels a side.
constexpr int kLineStep = 12, kBandMargin = 16, kBandShadow = 10, kBandDepth = 8, kBandTextTop = 3;

inline void DescriptionBand(CInstance* self, CInstance* other, const Value& text, double x, double width)
{
    const double w = kvl::Real(Game(var::width));
    kvl::Call(self, other, fn::draw_set_halign, {Value(fa_center)});
    const Value wrap(w - kBandMargin);
    const double h = kvl::Real(kvl::Call(self, other, fn::string_height_ext, {text, Value(kLineStep), wrap}));
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::bar_spr)), Value(0), Value(x), Value(0), Value(width), Value(h + kBandShadow), Value(0),
               Colour(0), Value(0.5)});
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::bar_spr)), Value(0), Value(x), Value(0), Value(width), Value(h + kBandDepth), Value(0),
               Colour(1), Value(1)});
    kvl::Call(self, other, fn::draw_set_colour, {Colour(2)});
    kvl::Call(self, other, fn::draw_text_ext, {Value(Half(w)), Value(kBandTextTop), text, Value(kLineStep), wrap});
}

constexpr int kWhite = 0xFFFFFF;

}  // namespace settings_screens
