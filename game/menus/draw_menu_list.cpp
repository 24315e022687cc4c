// The menu lists: a page's labels as a column centred on a point, the selected row coloured and
// marked; the main menu's variant draws its last button as a heading above the rest, with a bar.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

constexpr int kListPitch = 14, kMainPitch = 12;
constexpr int kMarkerGap = 10, kMarkerDrop = 8;
constexpr int kHeadingRise = 6, kBarDrop = 16, kBarWidth = 96;
constexpr int kMarkerFrame = 3;
enum Palette { ornament = 1, text = 2, selected_text = 3, marker = 4 };

void Marker(CInstance* self, CInstance* other, double x, double y)
{
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::block_spr)), Value(kMarkerFrame), Value(x), Value(y), Value(1), Value(1), Value(0),
               Colour(marker), Value(1)});
}

// One row: the markers beside a selected label by the alignment, then the label in its colour.
void Row(CInstance* self, CInstance* other, const Value& label, double x, double ry, int halign, bool selected,
         const Value& colour)
{
    if (selected) {
        // Measured at 0, 0 because only the width is wanted: right edge less left edge holds
        // wherever the alignment puts the box.
        const Value box = kvl::Script(self, other, scr::glint_get_bbox, {Value(0), Value(0), label});
        const double w = kvl::Real(kvl::Slot(box, 2)) - kvl::Real(kvl::Slot(box, 0));
        const double my = ry + kMarkerDrop;
        // With x 160 and a label 40 wide, centred markers stand at 130 and 190, a right-aligned
        // label has one at 110 and a left-aligned one at 150. An alignment of -1 gets none.
        if (halign == 1) {
            Marker(self, other, x - Half(w) - kMarkerGap, my);
            Marker(self, other, x + Half(w) + kMarkerGap, my);
        } else if (halign == 2) {
            Marker(self, other, x - w - kMarkerGap, my);
        } else if (halign == 0) {
            Marker(self, other, x - kMarkerGap, my);
        }
    }
    kvl::Script(self, other, scr::glint_set_blend, {colour, Value(1)});
    kvl::Script(self, other, scr::glint_draw, {Value(x), Value(ry), label});
}

struct List {
    Value buttons;
    double x, y;
    Value halignArg;
    int halign;
    int n;
    double y0;
    int selected;
};

// Works out the layout and also sets the alignment and font the rows are drawn with, so it must
// run before Row, which sets only the blend.
List Begin(CInstance* self, CInstance* other, int argc, RValue** args, int pitch)
{
    List l;
    l.buttons = kvl::Arg(argc, args, 0);
    l.x = kvl::Real(kvl::Arg(argc, args, 1));
    l.y = kvl::Real(kvl::Arg(argc, args, 2));
    l.halignArg = IsUndefined(kvl::Arg(argc, args, 3)) ? Value(1) : kvl::Arg(argc, args, 3);
    const double h = kvl::Real(l.halignArg);
    // Undefined has already become 1, centred. A number other than 0, 1 or 2 still reaches glint
    // as given, but is -1 here, so Row leaves out the markers.
    l.halign = h == 0 || h == 1 || h == 2 ? int(h) : -1;
    l.n = kvl::Length(l.buttons);
    kvl::Script(self, other, scr::glint_set_box_align, {l.halignArg, Value(0)});
    kvl::Call(self, other, fn::draw_set_font, {kvl::Get(GameObj(), var::font, 1)});
    const double fontHeight = kvl::Real(kvl::Call(self, other, fn::string_height, {Value("X")}));
    // Centres the column on y. Five rows at pitch 14 with a font height of 8 and y 100 start at
    // 100 - 28 - 4 = 68 and the last is at 124. The font must be set before its height is read.
    l.y0 = l.y - Half(pitch * (l.n - 1)) - Half(fontHeight);
    l.selected = kvl::Int(kvl::Get(kvl::Self(self), var::selected, 1));
    return l;
}

}  // namespace

KVL_SCRIPT(draw_menu_list)
{
    KVL_FRAME();
    const List l = Begin(self, other, argc, args, kListPitch);
    for (int i = 0; i < l.n; ++i) {
        const bool selected = i == l.selected;
        Row(self, other, kvl::Slot(kvl::Slot(l.buttons, i), 0), l.x, l.y0 + kListPitch * i, l.halign, selected,
            Colour(selected ? selected_text : text));
    }
    return result;
}

KVL_SCRIPT(draw_main_menu_list)
{
    KVL_FRAME();
    const List l = Begin(self, other, argc, args, kMainPitch);
    for (int i = 0; i < l.n; ++i) {
        const bool selected = i == l.selected;
        const Value label = kvl::Slot(kvl::Slot(l.buttons, i), 0);
        // The last button takes the place at y0, raised by 6, and the others move down one row to
        // make room. With four buttons and y0 70, the heading is at 64, the bar at 80 and the rest
        // at 82, 94 and 106. A lone button is just the heading.
        if (i == l.n - 1) {
            const double ry = l.y0 - kHeadingRise;
            kvl::Call(self, other, fn::draw_sprite_ext,
                      {Value(int(spr::bar_spr)), Value(0), Value(l.x - kBarWidth / 2), Value(ry + kBarDrop),
                       Value(kBarWidth), Value(1), Value(0), Colour(ornament), Value(1)});
            // Unselected, the heading takes the marker colour, which sets it apart from the rows
            // below; selected, it is coloured like any other row.
            Row(self, other, label, l.x, ry, l.halign, selected, Colour(selected ? selected_text : marker));
        } else {
            Row(self, other, label, l.x, l.y0 + kMainPitch * (i + 1), l.halign, selected,
                Colour(selected ? selected_text : text));
        }
    }
    return result;
}

KVL_GLOBAL_SCRIPT(draw_menu_list)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::draw_menu_list, kvl::Method(&kvl_Script_draw_menu_list, self));
    kvl::Set(kvl::Global(), var::draw_main_menu_list, kvl::Method(&kvl_Script_draw_main_menu_list, self));
    return result;
}
