// remap_page_layout, the layout of the keyboard and gamepad remap pages. Input: rows and the
// entries of a row wrap; confirm on an entry removes the row's last code, or waits up to five
// seconds for the next key or button to add or replace one (a wait that runs out puts the row
// back as it was); the conflict list follows every change; Back, Apply and Reset are the rows'
// own. Only presses are read, and cancel and esc do nothing here: during a capture they are keys
// like any other. Drawing: the list scrolled so the highlighted row keeps its line, each verb's
// entries as key names or pad icons with conflicts marked, the description panel and the
// confirm prompt.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/screens/settings_screens.h"

using namespace settings_screens;

namespace {

constexpr const char* kAdd = "[plus_spr]";
constexpr const char* kRemove = "[trash_spr]";
constexpr int kMostCodes = 3;
constexpr double kCaptureSeconds = 5;
constexpr int kAnyKey = 1;
constexpr int kCapturing = -1;
// Either control key is stored as control, either alt key as alt.
constexpr int kLeftControl = 162, kRightControl = 163, kControl = 17, kLeftAlt = 164, kRightAlt = 165, kAlt = 18;

bool IsMark(const Value& v, const char* mark)
{
    const char* t = kvl::Text(v);
    return t && std::string_view(t) == mark;
}

bool Gamepad() { return kvl::Int(kvl::Get(Menu(), var::page)) == pads_page; }

Value Copy(CInstance* self, CInstance* other, const Value& entries, int count)
{
    Value copy = kvl::Call(self, other, fn::NewKVLArray);
    for (int i = 0; i < count; ++i) kvl::Call(self, other, fn::array_push, {copy, kvl::Slot(entries, i)});
    return copy;
}
Value Copy(CInstance* self, CInstance* other, const Value& entries)
{
    return Copy(self, other, entries, kvl::Length(entries));
}

// The row's new entries, into the button the page record holds.
void Store(CInstance* self, CInstance* other, const Value& button, const Value& entries)
{
    kvl::Call(self, other, fn::array_set, {button, Value(button_value), entries});
}

void CheckConflicts(CInstance* self, CInstance* other)
{
    kvl::Script(self, other, scr::check_remapping_conflicts, {kvl::Bool(Gamepad())});
}

void SetColumn(const kvl::Target& me, int col) { kvl::Set(me, var::selected, Value(col), 0); }

void StartCapture(CInstance* self, CInstance* other, const Value& entries)
{
    const kvl::Target me = kvl::Self(self);
    // The controller's own backup array, refilled.
    const Value backup = kvl::Get(me, var::remap_backup);
    kvl::Call(self, other, fn::array_resize, {backup, Value(0)});
    for (int i = 0, n = kvl::Length(entries); i < n; ++i)
        kvl::Call(self, other, fn::array_push, {backup, kvl::Slot(entries, i)});
    kvl::Set(me, var::remapping, kvl::Bool(true));
    kvl::Set(me, var::t, Value(0));
}

// Confirm on an entry of a verb's row: remove, add or replace.
void ActOnEntry(CInstance* self, CInstance* other, const Value& button, int col)
{
    const kvl::Target me = kvl::Self(self);
    const Value entries = kvl::Slot(button, button_value);
    const int count = kvl::Length(entries);
    const Value e = kvl::Slot(entries, col);
    if (IsMark(e, kRemove)) {
        Sound(self, other, "back");
        int first = 0;
        while (first < count && !kvl::Text(kvl::Slot(entries, first))) ++first;
        const int kept = first > 0 ? first - 1 : 0;
        Value next = Copy(self, other, entries, kept);
        if (kept < kMostCodes) kvl::Call(self, other, fn::array_push, {next, Value(kAdd)});
        if (kept > 1) kvl::Call(self, other, fn::array_push, {next, Value(kRemove)});
        Store(self, other, button, next);
        SetColumn(me, kvl::Length(next) - 1);
        CheckConflicts(self, other);
    } else if (IsMark(e, kAdd)) {
        Sound(self, other, "select");
        Value next = Copy(self, other, entries);
        kvl::SetSlot(next, col, Value(kCapturing), self);
        if (count < kMostCodes) {
            kvl::SetSlot(next, col + 1, Value(kAdd), self);
            kvl::SetSlot(next, col + 2, Value(kRemove), self);
        }
        StartCapture(self, other, entries);
        Store(self, other, button, next);
    } else {
        Sound(self, other, "select");
        Value next = Copy(self, other, entries);
        kvl::SetSlot(next, col, Value(kCapturing), self);
        StartCapture(self, other, entries);
        Store(self, other, button, next);
    }
}

void Navigate(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value buttons = kvl::Slot(CurrentRecord(), page_buttons);
    const int n = kvl::Length(buttons);
    int row = kvl::Int(kvl::Get(me, var::selected, 1));
    int col = kvl::Int(kvl::Get(me, var::selected, 0));
    if (Pressed(verb_up)) {
        Sound(self, other, "move");
        if (--row < 0) row = n - 1;
    } else if (Pressed(verb_down)) {
        Sound(self, other, "move");
        if (++row > n - 1) row = 0;
    }
    kvl::Set(me, var::selected, Value(row), 1);
    Value button = kvl::Slot(buttons, row);
    const bool remap = kvl::Real(kvl::Slot(button, button_kind)) == double(menu_kind::remap);
    const int c = remap ? kvl::Length(kvl::Slot(button, button_value)) : 1;
    if (Pressed(verb_left)) {
        Sound(self, other, "move");
        if (--col < 0) col = c - 1;
    } else if (Pressed(verb_right)) {
        Sound(self, other, "move");
        if (++col > c - 1) col = 0;
    }
    col = std::min(c - 1, col);
    SetColumn(me, col);
    if (!Pressed(verb_confirm)) return;
    if (remap) {
        ActOnEntry(self, other, button, col);
        return;
    }
    const double kind = kvl::Real(kvl::Slot(button, button_kind));
    if (kind == double(menu_kind::script)) {
        CheckConflicts(self, other);
        Sound(self, other, "select");
        kvl::Script(self, other, scr::execute_button_script, {button});
    } else if (kind == double(menu_kind::page_turn)) {
        Sound(self, other, "select");
        TurnTo(kvl::Slot(button, button_target));
        kvl::Call(self, other, fn::ds_list_clear, {kvl::Get(me, var::remap_conflicts)});
    }
}

// The code the player gave, or below 0 while none has come this step.
int Captured(CInstance* self, CInstance* other)
{
    if (Gamepad()) return kvl::Int(kvl::Script(self, other, scr::gamepad_anykey, {kvl::Bool(true)}));
    if (!kvl::Truthy(kvl::Call(self, other, fn::keyboard_check_pressed, {Value(kAnyKey)}))) return -1;
    const int k = kvl::Int(kvl::Get(kvl::Global(), var::keyboard_key));
    if (k == kLeftControl || k == kRightControl) return kControl;
    if (k == kLeftAlt || k == kRightAlt) return kAlt;
    return k;
}

void Capture(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value button = kvl::Slot(kvl::Slot(CurrentRecord(), page_buttons), kvl::Int(kvl::Get(me, var::selected, 1)));
    Value t = kvl::Get(me, var::t);
    t += Game(var::delta_t);
    kvl::Set(me, var::t, t);
    if (kvl::Greater(t, Value(kCaptureSeconds))) {
        kvl::Set(me, var::remapping, kvl::Bool(false));
        kvl::Set(me, var::t, Value(0));
        Store(self, other, button, Copy(self, other, kvl::Get(me, var::remap_backup)));
        return;
    }
    const int k = Captured(self, other);
    if (k < 0) return;
    Sound(self, other, "select");
    kvl::Set(me, var::remapping, kvl::Bool(false));
    Value next = Copy(self, other, kvl::Slot(button, button_value));
    kvl::SetSlot(next, kvl::Int(kvl::Get(me, var::selected, 0)), Value(k), self);
    Store(self, other, button, next);
    CheckConflicts(self, other);
}

constexpr int kEntryGap = 16, kEntryLeast = 32, kBoxPad = 4, kBoxRise = 1, kBoxHeight = 17;

// One entry of a verb's row, placed.
struct Entry {
    Value text;
    double x, y, alpha;
    Value colour;
    bool mark;  // the add or the remove mark, an in-line sprite
};

// An entry's text as drawn: left-aligned, the conflict mark after it. A key name is joined here
// in one string; anything else the runner's addition joins, as it would have.
Value Drawn(const Value& text, bool flagged)
{
    const char* mark = flagged ? "* " : " ";
    if (const char* t = kvl::Text(text)) return Value((std::string("[fa_left]") + t + mark).c_str());
    Value drawn("[fa_left]");
    drawn += text;
    drawn += Value(mark);
    return drawn;
}

// The palette's colours, each read once a frame (at its first use) rather than at every row and
// entry.
class Palette {
public:
    const Value& operator[](int k) const
    {
        if (!read_[k]) colour_[k] = Colour(k), read_[k] = true;
        return colour_[k];
    }

private:
    mutable Value colour_[6];
    mutable bool read_[6] = {};
};

// The entries' widths within one draw pass: the same key name or mark on several rows is measured
// once. Nothing the pass does between two measures changes the text renderer's state or fonts.
class Widths {
public:
    double operator()(CInstance* self, CInstance* other, const Value& text)
    {
        const char* t = kvl::Text(text);
        if (!t) return Measure(self, other, text);
        auto [at, added] = known_.try_emplace(t, 0.0);
        if (added) at->second = Measure(self, other, text);
        return at->second;
    }

private:
    static double Measure(CInstance* self, CInstance* other, const Value& text)
    {
        return kvl::Real(kvl::Script(self, other, scr::glint_get_width, {text}));
    }
    std::unordered_map<std::string, double> known_;
};

// The key names within one draw pass: a code bound on several rows is named once. A code's name
// reads only the code and the game's texts, which nothing the pass does changes; a code that is
// not a real (none the page stores) is named afresh each time.
class KeyNames {
public:
    Value operator()(CInstance* self, CInstance* other, const Value& code)
    {
        if (KIND_RValue(&code) != VALUE_REAL) return Name(self, other, code);
        const double c = kvl::Real(code);
        for (const auto& [known, name] : known_)
            if (known == c) return name;
        known_.emplace_back(c, Name(self, other, code));
        return known_.back().second;
    }

private:
    static Value Name(CInstance* self, CInstance* other, const Value& code)
    {
        return kvl::Script(self, other, scr::get_key_string, {code});
    }
    std::vector<std::pair<double, Value>> known_;
};

// A verb's entries from the value column on, placed and coloured; the highlighted one's box is
// drawn at once, its text kept for the entries' pass. With no conflict listed no entry is flagged,
// so the status is asked only while the list holds one.
void PlaceEntries(CInstance* self, CInstance* other, const Palette& palette, Widths& widths, KeyNames& names,
                  bool conflicts, const Value& entries, int row, bool highlightedRow, double x, double y, double alpha,
                  std::vector<Entry>& out)
{
    const kvl::Target me = kvl::Self(self);
    const int col = kvl::Int(kvl::Get(me, var::selected, 0));
    const bool capturing = kvl::Truthy(kvl::Get(me, var::remapping));
    for (int j = 0, n = kvl::Length(entries); j < n; ++j) {
        const Value e = kvl::Slot(entries, j);
        const bool mark = kvl::Text(e) != nullptr;
        const Value text = mark ? e : names(self, other, e);
        const double tw = widths(self, other, text);
        const bool flagged =
            conflicts &&
            kvl::Truthy(kvl::Script(self, other, scr::get_key_conflict_status, {Value(row), Value(j)}));
        Value colour = palette[flagged ? 5 : 2];
        if (highlightedRow && j == col) {
            kvl::Call(self, other, fn::draw_sprite_ext,
                      {Value(int(spr::bar_spr)), Value(0), Value(x - kBoxPad), Value(y - kBoxRise),
                       Value(tw + 2 * kBoxPad), Value(kBoxHeight), Value(0), capturing ? palette[4] : colour,
                       Value(1)});
            colour = palette[0];
        }
        out.push_back({Drawn(text, flagged), x, y, alpha, colour, mark});
        x += kEntryGap + std::max<double>(kEntryLeast, tw);
    }
}

// The entries' texts after every label and box: the key names together, then the marks, so the
// text shader and each texture are taken up once rather than once a row. No two of them overlap,
// nor any of them a label or a box but its own.
void DrawEntries(CInstance* self, CInstance* other, const std::vector<Entry>& entries)
{
    for (bool marks : {false, true})
        for (const Entry& e : entries) {
            if (e.mark != marks) continue;
            kvl::Script(self, other, scr::glint_set_blend, {e.colour, Value(e.alpha)});
            kvl::Script(self, other, scr::glint_draw, {Value(e.x), Value(e.y), e.text});
        }
}

void RemapPageDraw(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value record = CurrentRecord();
    const Value buttons = kvl::Slot(record, page_buttons);
    const int r = kvl::Int(kvl::Get(me, var::selected, 1));
    const double w = kvl::Real(Game(var::width));
    const double cx = Half(w), top = ListTop(r);
    const bool conflicts = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {kvl::Get(me, var::remap_conflicts)})) > 0;
    const Palette palette;

    kvl::Script(self, other, scr::glint_reset);
    kvl::Script(self, other, scr::draw_menu_diamond, {Value(1)});
    kvl::Call(self, other, fn::draw_set_font, {kvl::Get(GameObj(), var::font, 1)});
    // The sprites of every row (the highlight's mark, page-turn marks, the highlighted entry's box),
    // then the labels, then the entries' texts.
    std::vector<Entry> entries;
    Widths widths;
    KeyNames names;
    for (bool sprites : {true, false}) {
        for (int i = 0, n = kvl::Length(buttons); i < n; ++i) {
            const double alpha = RowAlpha(i, r);
            if (alpha <= 0) continue;
            const Value button = kvl::Slot(buttons, i);
            const double y = top + kRowStep * i;
            const Value& colour = palette[i == r ? 3 : 2];
            const double kind = kvl::Real(kvl::Slot(button, button_kind));
            if (!sprites) {
                RowLabel(self, other, kvl::Slot(button, button_label), cx, y, colour, alpha);
                if (kind == double(menu_kind::script) && conflicts &&
                    kvl::Equal(kvl::Slot(button, 2), Id(scr::apply_remapping)))
                    kvl::Call(self, other, fn::draw_text,
                              {Value(cx - kValueLeft), Value(y), Value("*Resolve conflicts")});
                continue;
            }
            if (i == r) RowMarker(self, other, kvl::Slot(button, button_label), cx, y, alpha);
            if (kind == double(menu_kind::page_turn))
                PageTurnMark(self, other, cx - kValueLeft, y, colour, alpha);
            else if (kind == double(menu_kind::remap))
                PlaceEntries(self, other, palette, widths, names, conflicts, kvl::Slot(button, button_value), i, i == r,
                             cx - kValueLeft, y, alpha, entries);
        }
    }
    kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
    DrawEntries(self, other, entries);

    Value description = kvl::Slot(kvl::Slot(record, page_descriptions), r);
    if (kvl::Truthy(kvl::Get(me, var::remapping))) description += Value("\n(Press button to remap)");
    DescriptionBand(self, other, description, 0, w);
    kvl::Script(self, other, scr::draw_menu_btn_prompt, {Value(1), Value(1)});
    kvl::Call(self, other, fn::draw_set_colour, {Value(kWhite)});
}

}  // namespace

KVL_SCRIPT(remap_page_layout)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (!kvl::Truthy(kvl::Get(me, var::input_step))) RemapPageDraw(self, other);
    else if (kvl::Truthy(kvl::Get(me, var::remapping))) Capture(self, other);
    else Navigate(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(remap_page_layout)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::remap_page_layout, kvl::Method(&kvl_Script_remap_page_layout, self));
    return result;
}
