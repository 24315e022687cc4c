// The name entry of the new-player and edit-name pages: the cursor walks the on-screen keyboard's
// grid (kept in the controller's selected, clamped by the draw pass and before a key is read),
// confirm presses the key under it, and a submitted name is checked against the profiles by its
// file-safe form before it is added or renamed.
#include <algorithm>
#include <string>

#include "game/menus/menu_records.h"

using namespace menus;

namespace {

// Runs one page layout in two passes, picked by the controller's input_step: Input handles the
// verbs and may call Submit, and DrawEntryLayout draws the text, the key grid and a timed error.
// The typed text, the caps flag and the error are kept in onscreen_keyboard_obj, which
// EnsureKeyboard creates on demand before either pass reads it. The cursor is the controller's
// selected, with the column in entry 0 and the row in entry 1. An accepted name ends with the
// keyboard object destroyed, while a refused one leaves it in place with its text.
constexpr int kLongestName = 20;
// Keys stand 12 apart both ways. The first column starts 72 left of the screen's centre, which
// puts column 6 on the centre, and the first row is 40 below the top of the text.
constexpr int kPitch = 12, kColumnsLeft = 72, kKeysDrop = 40;
constexpr int kErrorCurve = 13;
constexpr int kMapType = 1;
// The text renderer takes this key for a line feed, so the runner's own text draws it.
constexpr const char* kLineFeedKey = "#";

kvl::Target Keyboard() { return kvl::Object(obj::onscreen_keyboard_obj); }

void EnsureKeyboard(CInstance* self, CInstance* other)
{
    if (kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::onscreen_keyboard_obj))}))) return;
    kvl::Call(self, other, fn::instance_create_layer,
              {Value(0), Value(0), Value("Instances"), Value(int(obj::onscreen_keyboard_obj))});
}

// Fetched again on each pass, so a caps press in the input pass already shows in the draw pass
// that follows.
Value Keys()
{
    const bool caps = kvl::Truthy(kvl::Get(Keyboard(), var::caps));
    return kvl::Get(Keyboard(), caps ? var::kb_uppercase_array : var::kb_lowercase_array);
}

// The selection clamped into the grid: the row first, then the column into that row.
void Clamp(const kvl::Target& me, const Value& keys)
{
    // Rows may differ in length, so the column can only be limited once the row is known: from
    // column 8, moving onto a row of three keys gives column 2. The grid needs at least one row
    // and each row at least one key, because std::clamp is undefined when its upper bound is below
    // the lower.
    const int rows = kvl::Length(keys);
    const int row = std::clamp(kvl::Int(kvl::Get(me, var::selected, 1)), 0, rows - 1);
    kvl::Set(me, var::selected, Value(row), 1);
    const int columns = kvl::Length(kvl::Slot(keys, row));
    kvl::Set(me, var::selected, Value(std::clamp(kvl::Int(kvl::Get(me, var::selected, 0)), 0, columns - 1)), 0);
}

// Stores the new position without a range check: a step left from column 0 leaves -1, which the
// next clamp turns back into 0. The cursor therefore stops at the edges instead of wrapping,
// though the sound still plays.
void Move(CInstance* self, CInstance* other, const kvl::Target& me, int axis, int by)
{
    Sound(self, other, "move");
    kvl::Set(me, var::selected, Value(kvl::Int(kvl::Get(me, var::selected, axis)) + by), axis);
}

// A result that is not text becomes an empty string, so two names that both end up that way
// compare as equal.
std::string FileSafe(CInstance* self, CInstance* other, const Value& name)
{
    const Value safe = kvl::Script(self, other, scr::format_player_name, {name});
    const char* t = kvl::Text(safe);
    return t ? t : "";
}

void RaiseError(CInstance* self, CInstance* other, const char* member)
{
    kvl::Set(Keyboard(), var::error_message, Localized(self, other, member));
    // Starts the countdown that DrawEntryLayout runs down; a new error during an old one replaces
    // the message and starts over.
    kvl::Set(Keyboard(), var::error_t, kvl::Get(Keyboard(), var::error_t_len));
}

// The profile being renamed: the pending choice of the edit page, else the current profile.
Value EditedName()
{
    const Value pending = Game(var::pending_player);
    return IsUndefined(pending) ? Game(var::current_player) : pending;
}

void Submit(CInstance* self, CInstance* other, bool edit)
{
    const Value name = kvl::Get(Keyboard(), var::str);
    const char* text = kvl::Text(name);
    if (!text || !*text) return RaiseError(self, other, "newplayer_enter_name");
    bool valid = true;
    const Value profiles = Game(var::profile_map);
    // Without a profile map there is nothing to compare against, and any name that is not empty is
    // accepted.
    if (kvl::Truthy(kvl::Call(self, other, fn::ds_exists, {profiles, Value(kMapType)}))) {
        const std::string safe = FileSafe(self, other, name);
        // When renaming, a name whose file-safe form equals the edited profile's own skips the
        // search, which would otherwise find that profile and refuse it as too similar.
        if (!(edit && safe == FileSafe(self, other, EditedName()))) {
            const Value list = kvl::Call(self, other, fn::ds_map_find_value, {profiles, Value("player_list")});
            const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
            for (int i = 0; i < n; ++i) {
                const Value p = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
                if (FileSafe(self, other, p) != safe) continue;
                valid = false;
                RaiseError(self, other, "newplayer_too_similar");
            }
        }
    }
    if (!valid) return;
    if (edit) kvl::Script(self, other, scr::rename_player_entry, {EditedName(), name});
    else kvl::Script(self, other, scr::add_player_entry, {name});
    // The entry is added or renamed first, so the refresh and the selection both work with a
    // profile that already has the new name. The keyboard goes last; both refusals return before
    // this point, so the player can correct the text.
    kvl::Script(self, other, scr::refresh_profile_menus);
    kvl::Script(self, other, scr::select_player, {name});
    kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::onscreen_keyboard_obj))});
}

void Input(CInstance* self, CInstance* other, bool edit, const Value& keys)
{
    const kvl::Target me = kvl::Self(self);
    if (Pressed(verb_left)) Move(self, other, me, 0, -1);
    if (Pressed(verb_right)) Move(self, other, me, 0, 1);
    if (Pressed(verb_up)) Move(self, other, me, 1, -1);
    if (Pressed(verb_down)) Move(self, other, me, 1, 1);
    // Cancel and escape erase a character here instead of leaving the page; pressed together they
    // still erase only one.
    if (Pressed(verb_cancel) || Pressed(verb_esc)) kvl::Script(self, other, scr::__onscreen_keyboard_backspace);
    if (!Pressed(verb_confirm)) return;
    // A move earlier in this same step may have left the cursor outside the grid, and the draw
    // pass has not yet clamped it. Without this, right and confirm pressed together on the last
    // column would read past the row.
    Clamp(me, keys);
    const Value key =
        kvl::Slot(kvl::Slot(keys, kvl::Int(kvl::Get(me, var::selected, 1))), kvl::Int(kvl::Get(me, var::selected, 0)));
    const std::string k = kvl::Text(key) ? kvl::Text(key) : "";
    // Returns before the select sound, since the backspace script plays its own.
    if (k == "[delete_icon_spr]") return void(kvl::Script(self, other, scr::__onscreen_keyboard_backspace));
    Sound(self, other, "select");
    if (k == "[ok_icon_spr]") return Submit(self, other, edit);
    if (k == "[caps_off_icon_spr]" || k == "[caps_on_icon_spr]") {
        kvl::Set(Keyboard(), var::caps, kvl::Bool(!kvl::Truthy(kvl::Get(Keyboard(), var::caps))));
        return;
    }
    // Any other key types its own text. No length limit applies here: a 21st character is added
    // and then cut by the next draw pass.
    Value typed = kvl::Get(Keyboard(), var::str);
    typed += key;
    kvl::Set(Keyboard(), var::str, typed);
}

// One key at its place: the selected one on a bar (colour 3 while confirm is held) in colour 0.
void Key(CInstance* self, CInstance* other, const Value& key, double x, double y, bool selected)
{
    Value colour = Colour(2);
    const bool lineFeed = kvl::Text(key) && std::string(kvl::Text(key)) == kLineFeedKey;
    if (selected) {
        if (Held(verb_confirm)) colour = Colour(3);
        kvl::Call(self, other, fn::draw_set_colour, {colour});
        // The renderer cannot measure the line-feed key, so its bar is worked out from
        // string_width, with 3 to the left and 1 to the right. The bar is 12 high for all keys,
        // equal to kPitch, so it fills its row exactly.
        double left, right;
        if (lineFeed) {
            left = x - 3;
            right = x + kvl::Real(kvl::Call(self, other, fn::string_width, {key})) + 1;
        } else {
            const Value box = kvl::Script(self, other, scr::glint_get_bbox,
                                          {Value(x), Value(y), key, Value(3), Value(-1), Value(1), Value(-1)});
            left = kvl::Real(kvl::Slot(box, 0));
            right = kvl::Real(kvl::Slot(box, 2));
        }
        kvl::Call(self, other, fn::draw_rectangle,
                  {Value(left), Value(y - 6), Value(right), Value(y + 6), kvl::Bool(false)});
        colour = Colour(0);
    }
    if (lineFeed) {
        // Left and middle, as the text renderer places the other keys.
        const double h = kvl::Real(kvl::Call(self, other, fn::string_height, {key}));
        kvl::Call(self, other, fn::draw_set_colour, {colour});
        kvl::Call(self, other, fn::draw_set_halign, {Value(0)});
        kvl::Call(self, other, fn::draw_text, {Value(x), Value(y - Half(h)), key});
        // Back to centred, the alignment DrawEntryLayout set before it drew the grid.
        kvl::Call(self, other, fn::draw_set_halign, {Value(1)});
        return;
    }
    kvl::Script(self, other, scr::glint_set_blend, {colour, Value(1)});
    kvl::Script(self, other, scr::glint_draw, {Value(x), Value(y), key});
}

void DrawEntryLayout(CInstance* self, CInstance* other, const Value& keys)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    // The font has to be set before the measurements below, which depend on the current one.
    kvl::Call(self, other, fn::draw_set_font, {kvl::Get(GameObj(), var::font, 1)});
    Value str = kvl::Get(Keyboard(), var::str);
    const double half = Half(kvl::Real(kvl::Call(self, other, fn::string_width, {str})));
    // Measured on a fixed letter, so the box keeps its height whatever is typed, even with no text
    // at all.
    const double th = kvl::Real(kvl::Call(self, other, fn::string_height, {Value("W")}));
    const double cx = Half(kvl::Real(Game(var::width)));
    const double third = double((long long)kvl::Real(Game(var::height)) / 3);
    // Places the box so that its lower edge, ty + th + 2, falls exactly on third: with a height of
    // 180 and th 10, third is 60, ty is 48 and the edge is 60. The error message starts just under
    // it, at third + 2.
    const double ty = third - th - 2;
    kvl::Call(self, other, fn::draw_set_colour, {Colour(3)});
    if (kvl::Int(kvl::Call(self, other, fn::string_length, {str})) > kLongestName) {
        // Cut back at once; this frame shows the warning colour in the longer text's box.
        kvl::Call(self, other, fn::draw_set_colour, {Colour(4)});
        str = kvl::Call(self, other, fn::string_copy, {str, Value(0), Value(kLongestName)});
        kvl::Set(Keyboard(), var::str, str);
    }
    kvl::Call(self, other, fn::draw_set_halign, {Value(1)});
    kvl::Call(self, other, fn::draw_rectangle,
              {Value(cx - half - 4), Value(ty - 2), Value(cx + half + 4), Value(ty + th + 2), kvl::Bool(true)});
    kvl::Call(self, other, fn::draw_text, {Value(cx), Value(ty), str});

    const double x0 = cx - kColumnsLeft, y0 = ty + kKeysDrop;
    const int rows = kvl::Length(keys);
    // The row is settled before the loop, which compares each j with it. The column is clamped
    // when the loop reaches that row, before its keys are drawn; on the other rows the column has
    // no effect, as a key needs both to match.
    kvl::Set(me, var::selected, Value(std::clamp(kvl::Int(kvl::Get(me, var::selected, 1)), 0, rows - 1)), 1);
    kvl::Script(self, other, scr::glint_set_box_align, {Value(0), Value(1)});
    for (int j = 0; j < rows; ++j) {
        const Value row = kvl::Slot(keys, j);
        const int n = kvl::Length(row);
        const int selectedRow = kvl::Int(kvl::Get(me, var::selected, 1));
        if (j == selectedRow)
            kvl::Set(me, var::selected, Value(std::clamp(kvl::Int(kvl::Get(me, var::selected, 0)), 0, n - 1)), 0);
        const int selectedColumn = kvl::Int(kvl::Get(me, var::selected, 0));
        for (int i = 0; i < n; ++i)
            Key(self, other, kvl::Slot(row, i), x0 + kPitch * i, y0 + kPitch * j,
                i == selectedColumn && j == selectedRow);
    }

    const double left = kvl::Real(kvl::Get(Keyboard(), var::error_t));
    // Counts draw passes, not time: from error_t_len down to 0 the message is drawn, and at -1 it
    // stays hidden. The eased input runs from -0.5 at the start, through 0 with two thirds left,
    // to 1 at the end.
    if (left >= 0) {
        const double length = kvl::Real(kvl::Get(Keyboard(), var::error_t_len));
        const Value eased = kvl::Script(self, other, scr::ease, {Value(1 - 1.5 * left / length), Value(kErrorCurve)});
        const double offset = 0.25 * kvl::Real(eased);
        kvl::Script(self, other, scr::glint_set_box_align, {Value(1), Value(0)});
        kvl::Script(self, other, scr::glint_set_blend, {Colour(3), Value(1)});
        kvl::Script(self, other, scr::glint_draw,
                    {Value(cx + offset), Value(third + 2), kvl::Get(Keyboard(), var::error_message)});
        kvl::Set(Keyboard(), var::error_t, Value(left - 1));
    }
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
}

}  // namespace

KVL_SCRIPT(__player_name_entry_layout)
{
    KVL_FRAME();
    const Value& flag = kvl::Arg(argc, args, 0);
    // A missing flag means a new player.
    const bool edit = !IsUndefined(flag) && kvl::Truthy(flag);
    // Must come before Keys, which reads the keyboard's variables.
    EnsureKeyboard(self, other);
    const Value keys = Keys();
    if (kvl::Truthy(kvl::Get(kvl::Self(self), var::input_step))) Input(self, other, edit, keys);
    else DrawEntryLayout(self, other, keys);
    return result;
}

// The controller runs a page's layout without arguments, so each of the two pages has its own
// script to supply the flag.
KVL_SCRIPT(new_player_page_layout)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::__player_name_entry_layout, {kvl::Bool(false)});
    return result;
}

KVL_SCRIPT(edit_player_page_layout)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::__player_name_entry_layout, {kvl::Bool(true)});
    return result;
}

KVL_SCRIPT(__onscreen_keyboard_backspace)
{
    KVL_FRAME();
    EnsureKeyboard(self, other);
    const Value str = kvl::Get(Keyboard(), var::str);
    const int n = kvl::Int(kvl::Call(self, other, fn::string_length, {str}));
    // String positions count from 1, so position n is the last character. Empty text is left
    // alone, but the sound below still plays.
    if (n > 0) kvl::Set(Keyboard(), var::str, kvl::Call(self, other, fn::string_delete, {str, Value(n), Value(1)}));
    Sound(self, other, "back");
    return result;
}

KVL_GLOBAL_SCRIPT(name_entry_layouts)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::new_player_page_layout, kvl::Method(&kvl_Script_new_player_page_layout, self));
    kvl::Set(g, var::edit_player_page_layout, kvl::Method(&kvl_Script_edit_player_page_layout, self));
    kvl::Set(g, var::__player_name_entry_layout, kvl::Method(&kvl_Script___player_name_entry_layout, self));
    kvl::Set(g, var::__onscreen_keyboard_backspace, kvl::Method(&kvl_Script___onscreen_keyboard_backspace, self));
    return result;
}
