// settings_page_layout, the layout of the four settings pages. Input: the highlight moves with
// wrapping, the highlighted toggle, select or slider changes its setting at once (the volume and
// the palette's preview follow, full screen once no verb is held), confirm acts, cancel and esc
// always save both settings files and go back with the previewed palette made the one in use.
// Drawing: the list scrolled so the highlighted row keeps its line, each row's value by its kind,
// the description band, both prompts and a small board in the previewed palette.
#include "game/screens/settings_screens.h"

using namespace settings_screens;

namespace {

// Places in the game controller's user_settings. A button that changes a setting carries the same
// number in its slot 2, which is how the palette row is recognised below.
constexpr int kPaletteSlot = 0, kOpacitySlot = 1, kFullScreenSlot = 3, kVolumeSlot = 10;
constexpr int kOsMac = 1;
// A held verb takes a slider from one end to the other in this many input passes.
constexpr int kSliderSteps = 256;

// The value goes to two places: into the button, which the list is drawn from, and to the setting
// numbered in the button's slot 2. Writing just one would let the row and the setting disagree.
// For a page turn the same slot 2 holds the target page, so this is for toggles, selects and
// sliders only.
void SetValue(CInstance* self, CInstance* other, const Value& button, const Value& value)
{
    kvl::Call(self, other, fn::array_set, {button, Value(button_value), value});
    kvl::Script(self, other, scr::get_set_setting, {kvl::Slot(button, 2), value});
}

// Full screen follows the setting once no verb is held, so the switch never swallows the release
// of the key that flipped it.
void FollowFullScreen(CInstance* self, CInstance* other)
{
    const bool window = kvl::Truthy(kvl::Call(self, other, fn::window_get_fullscreen));
    const Value wanted = Setting(kFullScreenSlot);
    if (window == kvl::Truthy(wanted)) return;
    if (kvl::Equal(kvl::Get(kvl::Global(), var::os_type), Value(kOsMac))) {
        // This branch is reached on each pass until the window matches the setting, so without the
        // check a new instance would be added every time.
        if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::fullscreen_obj))})))
            kvl::Call(self, other, fn::instance_create_layer,
                      {Value(0), Value(0), Value("Instances"), Value(int(obj::fullscreen_obj))});
    } else {
        kvl::Call(self, other, fn::window_set_fullscreen, {wanted});
    }
}

// Runs on every input pass for the highlighted button, pressed or not. Script and page-turn
// buttons match no branch here and are left to the confirm handling in InputSettingsPage.
void Change(CInstance* self, CInstance* other, const Value& button)
{
    const double kind = kvl::Real(kvl::Slot(button, button_kind));
    if (kind == double(menu_kind::toggle)) {
        // With only two states, left and right both flip the toggle just as confirm does.
        if (Pressed(verb_confirm) || Pressed(verb_left) || Pressed(verb_right)) {
            Sound(self, other, "select");
            SetValue(self, other, button, kvl::Bool(!kvl::Truthy(kvl::Slot(button, button_value))));
        }
        FollowFullScreen(self, other);
    } else if (kind == double(menu_kind::select)) {
        // Slot 4 of a select is its array of options, and the button's value is an index into it.
        const int count = kvl::Length(kvl::Slot(button, 4));
        const int value = kvl::Int(kvl::Slot(button, button_value));
        int next = value;
        if (Pressed(verb_right)) {
            Sound(self, other, "select");
            // Both directions wrap. With 5 options, right from 4 gives 5 % 5 = 0, and left from 0
            // gives 4.
            next = (value + 1) % count;
        } else if (Pressed(verb_left)) {
            Sound(self, other, "select");
            next = value - 1 < 0 ? count - 1 : value - 1;
        } else {
            // Leaving here keeps an idle pass from writing the setting again and swapping the
            // palette each time.
            return;
        }
        SetValue(self, other, button, Value(next));
        // Comes after SetValue, so the swap follows the newly chosen index. This is only the
        // preview; apply_palette is called on confirm or on leaving the page.
        if (kvl::Real(kvl::Slot(button, 2)) == kPaletteSlot) kvl::Script(self, other, scr::swap_palette);
    } else if (kind == double(menu_kind::slider)) {
        const double lo = kvl::Real(kvl::Slot(button, 4)), hi = kvl::Real(kvl::Slot(button, 5));
        // Reads held verbs, so the slider glides for as long as one is down. Left and right
        // together cancel out to 0.
        const double direction = double(Held(verb_right)) - double(Held(verb_left));
        // For a slider from 0 to 1 each pass moves 1/256, so 64 passes cover a quarter of the bar.
        // The clamp below stops it at either end.
        const double value = kvl::Real(kvl::Slot(button, button_value)) + direction * ((hi - lo) / kSliderSteps);
        SetValue(self, other, button, kvl::Call(self, other, fn::clamp, {Value(value), Value(lo), Value(hi)}));
        // The gain is the cube of the volume setting, so 0.5 gives 0.125. It is worked out after
        // SetValue so that a change made in this pass counts.
        const Value gain = kvl::Call(self, other, fn::power, {Setting(kVolumeSlot), Value(3)});
        if (!kvl::Equal(kvl::Call(self, other, fn::audio_get_master_gain, {Value(0)}), gain))
            kvl::Call(self, other, fn::audio_set_master_gain, {Value(0), gain});
    }
}

// The order is move, change, then confirm or leave, so a verb pressed in the same pass as a move
// acts on the row just reached.
void InputSettingsPage(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value record = CurrentRecord();
    const Value buttons = kvl::Slot(record, page_buttons);
    const int n = kvl::Length(buttons);
    int row = kvl::Int(kvl::Get(me, var::selected, 1));
    if (Pressed(verb_up)) {
        Sound(self, other, "move");
        // With 6 rows, up from row 0 lands on row 5, and down from row 5 returns to row 0.
        if (--row < 0) row = n - 1;
        kvl::Set(me, var::selected, Value(row), 1);
    } else if (Pressed(verb_down)) {
        Sound(self, other, "move");
        if (++row > n - 1) row = 0;
        kvl::Set(me, var::selected, Value(row), 1);
    }
    // A confirm on a toggle is used up here; the confirm branch below has no case for that kind.
    Change(self, other, kvl::Slot(buttons, row));

    if (Pressed(verb_confirm)) {
        const Value button = kvl::Slot(buttons, row);
        const double kind = kvl::Real(kvl::Slot(button, button_kind));
        if (kind == double(menu_kind::script)) {
            Sound(self, other, "select");
            kvl::Script(self, other, scr::execute_button_script, {button});
        } else if (kind == double(menu_kind::page_turn)) {
            Sound(self, other, "select");
            // Turning to another page settles the previewed palette but doesn't call
            // save_settings; that happens on cancel or esc.
            kvl::Script(self, other, scr::apply_palette);
            TurnTo(kvl::Slot(button, button_target));
        } else if (kind == double(menu_kind::select) && kvl::Real(kvl::Slot(button, 2)) == kPaletteSlot) {
            // Confirm on the palette row puts the previewed palette in use while staying on the
            // page. Other selects ignore confirm.
            kvl::Script(self, other, scr::apply_palette);
            Sound(self, other, "select");
        }
    } else if (Pressed(verb_cancel) || Pressed(verb_esc)) {
        // Saving comes before the back page is looked at, so it happens even on a page that has
        // none.
        kvl::Script(self, other, scr::save_settings);
        const Value back = kvl::Slot(record, page_back);
        if (kvl::Real(back) != kNoPage) {
            kvl::Script(self, other, scr::apply_palette);
            Sound(self, other, "back");
            TurnTo(back);
        }
    }
}

// The three passes of the list.
enum Pass { sprites, outlines, texts };

// What of a row's value the pass draws, by the button's kind: a page turn's mark, a slider's bar
// and knob, a toggle's or a select's text.
void RowValue(CInstance* self, CInstance* other, Pass pass, const Value& button, double x, double y,
              const Value& colour, double alpha)
{
    const double kind = kvl::Real(kvl::Slot(button, button_kind));
    if (pass == texts && kind == double(menu_kind::toggle)) {
        // Slot 4 of a toggle is a pair of words, the one for off first and the one for on second.
        const Value words = kvl::Slot(button, 4);
        kvl::Call(self, other, fn::draw_text,
                  {Value(x), Value(y), kvl::Slot(words, kvl::Truthy(kvl::Slot(button, button_value)) ? 1 : 0)});
    } else if (pass == texts && kind == double(menu_kind::select)) {
        kvl::Call(self, other, fn::draw_text,
                  {Value(x), Value(y), kvl::Slot(kvl::Slot(button, 4), kvl::Int(kvl::Slot(button, button_value)))});
    } else if (pass == outlines && kind == double(menu_kind::slider)) {
        constexpr int kBar = 96, kBarDrop = 7;
        const double by = y + kBarDrop;
        const double lo = kvl::Real(kvl::Slot(button, 4)), hi = kvl::Real(kvl::Slot(button, 5));
        // Places the knob by the value's share of the range: with x 200, a range of 0 to 1 and a
        // value of 0.25, it stands at 200 + 96 * 0.25 = 224.
        const double kx = x + kBar * (kvl::Real(kvl::Slot(button, button_value)) - lo) / (hi - lo);
        // The last argument of draw_rectangle asks for an outline, so false is what fills the
        // shape.
        const Value filled = kvl::Bool(false);
        kvl::Call(self, other, fn::draw_set_colour, {colour});
        kvl::Call(self, other, fn::draw_set_alpha, {Value(alpha)});
        kvl::Call(self, other, fn::draw_rectangle, {Value(x), Value(by), Value(x + kBar), Value(by + 1), filled});
        kvl::Call(self, other, fn::draw_rectangle,
                  {Value(kx - 1), Value(by - 3), Value(kx + 1), Value(by + 4), filled});
    } else if (pass == sprites && kind == double(menu_kind::page_turn)) {
        PageTurnMark(self, other, x, y, colour, alpha);
    }
}

// Four cells of a diamond: the piece's four colours, or the board's empty cell.
void Diamond(CInstance* self, CInstance* other, double x, double y, bool piece, const Value& alpha)
{
    // Top, left, right and bottom cell, each a step of 4 pixels across and down from its
    // neighbour.
    const double at[4][2] = {{x, y}, {x - 4, y + 4}, {x + 4, y + 4}, {x, y + 8}};
    for (int k = 0; k < 4; ++k) {
        // Cell k of a piece takes preview colour 2 + k and frame 1 + k, so the top cell has colour
        // 2 and frame 1. All four board cells share colour 1 and frame 0.
        const Value colour = kvl::Get(GameObj(), var::palette_preview, piece ? 2 + k : 1);
        kvl::Call(self, other, fn::draw_sprite_ext,
                  {Value(int(spr::block_spr)), Value(piece ? 1 + k : 0), Value(at[k][0]), Value(at[k][1]), Value(1),
                   Value(1), Value(0), colour, alpha});
    }
}

// A falling piece over a bit of board, its landing cells at the drop preview's opacity.
void BoardPreview(CInstance* self, CInstance* other, double w, double h)
{
    // On a 480 by 270 screen the piece's top cell is at (432, 123), as 135 - 12 = 123.
    const double px = w - 48, py = Half(h) - 12;
    const Value one(1);
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::settings_preview_front_spr)), Value(0), Value(px - 24), Value(py - 12), one, one,
               Value(0), Colour(1), one});
    // The back takes its colour from the previewed palette, while the front above keeps the one in
    // use.
    kvl::Call(self, other, fn::draw_sprite_ext,
              {Value(int(spr::settings_preview_back_spr)), Value(0), Value(px - 24), Value(py - 12), one, one, Value(0),
               kvl::Get(GameObj(), var::palette_preview, 0), one});
    Diamond(self, other, px, py, true, one);
    const Value faint(0.25);
    Diamond(self, other, px - 8, py + 8, false, faint);
    Diamond(self, other, px + 8, py + 8, false, faint);
    Diamond(self, other, px, py + 16, false, faint);
    // Drawn over the empty cells at the same spot, so the opacity setting shows against the board.
    Diamond(self, other, px, py + 16, true, Setting(kOpacitySlot));
}

// On the settings page with the palette highlighted, its author when it has one.
Value Description(CInstance* self, CInstance* other, const Value& record, int row)
{
    // Descriptions run parallel to the buttons, one per row in the same order.
    Value text = kvl::Slot(kvl::Slot(record, page_descriptions), row);
    // The palette is recognised here by place alone, so its button must stay first on the settings
    // page.
    if (kvl::Int(kvl::Get(Menu(), var::page)) != settings_page || row != 0) return text;
    const Value authors = Game(var::palette_authors);
    const double index = kvl::Real(Setting(kPaletteSlot));
    // A palette index outside the author list, or an author that is empty or not text, keeps the
    // ordinary description.
    if (index < 0 || index >= kvl::Length(authors)) return text;
    const Value author = kvl::Slot(authors, int(index));
    if (!kvl::Text(author) || !*kvl::Text(author)) return text;
    text = Text(self, other, "settings_palette_by");
    text += Value("\n");
    text += author;
    return text;
}

void DrawSettingsPage(CInstance* self, CInstance* other)
{
    const Value record = CurrentRecord();
    const Value buttons = kvl::Slot(record, page_buttons);
    const int sel = kvl::Int(kvl::Get(Menu(), var::selected, 1));
    const double w = kvl::Real(Game(var::width)), h = kvl::Real(Game(var::height));
    // Labels end 72 pixels left of the anchor and values start 56 left of it. At width 480 the
    // anchor is 272, giving 200 and 216. At height 270 the highlighted row is always at 135 - 28 =
    // 107, because ListTop takes off 20 for each row above it.
    const double anchor = Half(w) + 32, top = ListTop(sel);

    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    kvl::Call(self, other, fn::draw_set_font, {kvl::Get(GameObj(), var::font, 1)});
    for (Pass pass : {sprites, outlines, texts}) {
        for (int i = 0, n = kvl::Length(buttons); i < n; ++i) {
            // Opacity drops by a fifth per row of distance: the next row has 0.8, and from five
            // rows away nothing is drawn.
            const double alpha = RowAlpha(i, sel);
            if (alpha <= 0) continue;
            const Value button = kvl::Slot(buttons, i);
            const double y = top + kRowStep * i;
            const Value colour = Colour(i == sel ? 3 : 2);
            if (pass == sprites && i == sel) RowMarker(self, other, kvl::Slot(button, button_label), anchor, y, alpha);
            // Must come before RowValue: toggle and select texts set no colour, opacity or
            // alignment of their own and rely on what RowLabel leaves behind.
            if (pass == texts) RowLabel(self, other, kvl::Slot(button, button_label), anchor, y, colour, alpha);
            RowValue(self, other, pass, button, anchor - kValueLeft, y, colour, alpha);
        }
        // The draw opacity outlasts the loop, so without this the last faded row would dim
        // whatever is drawn next with it.
        kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
    }

    // The band is placed by the camera's view, while its text is wrapped and centred by the game's
    // width.
    const Value camera = kvl::Get(kvl::Global(), var::view_camera, 0);
    DescriptionBand(self, other, Description(self, other, record, sel),
                    kvl::Real(kvl::Call(self, other, fn::camera_get_view_x, {camera})),
                    kvl::Real(kvl::Call(self, other, fn::camera_get_view_width, {camera})));
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(0), Value(1)});
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    BoardPreview(self, other, w, h);
    // The draw colour also persists, so it is put back to white for later drawing.
    kvl::Call(self, other, fn::draw_set_colour, {Value(kWhite)});
}

}  // namespace

// Must run with the menu controller as self: the row is moved through self, but the page record
// and page turns go through Menu().
KVL_SCRIPT(settings_page_layout)
{
    KVL_FRAME();
    if (kvl::Truthy(kvl::Get(kvl::Self(self), var::input_step))) InputSettingsPage(self, other);
    else DrawSettingsPage(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(settings_page_layout)
{
    KVL_FRAME();
    // Makes the layout reachable as a global variable under its own name, as a method bound to the
    // self this code runs with.
    kvl::Set(kvl::Global(), var::settings_page_layout, kvl::Method(&kvl_Script_settings_page_layout, self));
    return result;
}
