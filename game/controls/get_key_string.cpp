// get_key_string, get_gamepad_icon_string, get_gamepad_icon_from_num, get_verb_key_string and
// get_verb_gamepad_icon_string: codes as the text the menus show. Named keys take the selected
// language's text; letters, digits, function keys and punctuation are fixed; a pad button is the
// icon tag of the pad family in use.
#include <string>

#include "game/controls/controls.h"

using namespace controls;

namespace {

// One code with its text, or with the member name under which the language's texts hold it.
struct Name {
    int code;
    const char* text;
    bool localised;  // the text is a member of the selected language's texts
};

// Searched from the top, and only for whole codes that get_key_string's range tests let through,
// so letters, digits, the number pad and 112 to 123 need no row here.
constexpr Name kNames[] = {
    {37, "keyboard_left", true},
    {39, "keyboard_right", true},
    {38, "keyboard_up", true},
    {40, "keyboard_down", true},
    {13, "keyboard_enter", true},
    {27, "keyboard_esc", true},
    {32, "keyboard_space", true},
    {36, "keyboard_home", true},
    {35, "keyboard_end", true},
    {46, "keyboard_delete", true},
    {45, "keyboard_ins", true},
    {33, "keyboard_pgup", true},
    {34, "keyboard_pgdn", true},
    {16, "keyboard_shift", true},
    {17, "keyboard_ctrl", true},
    {18, "keyboard_alt", true},
    {8, "keyboard_bkspc", true},
    {9, "keyboard_tab", true},
    {20, "keyboard_caps", true},
    {19, "keyboard_pause", true},
    {44, "keyboard_prtsc", true},
    {106, "keyboard_mult", true},
    {111, "keyboard_div", true},
    {107, "keyboard_add", true},
    {109, "keyboard_sub", true},
    {110, "keyboard_dec", true},
    {189, "-", false},
    {187, "=", false},
    {221, "]", false},
    {219, "[[", false},  // "[" opens a text command
    {222, "'", false},
    {186, ";", false},
    {191, "/", false},
    {190, ".", false},
    {188, ",", false},
    {192, "`", false},
    {220, "\\", false},
    {-1, "_", false},
    // This keyboard layer reports F11 and F12 as 128 and 129.
    {128, "F11", false},
    {129, "F12", false},
};

// Slot 0 of a verb's bindings on one device, or undefined when it has none.
Value FirstCode(int table, const Value& verb)
{
    // Both callers make sure input_obj exists before coming here, as the table is read from it.
    const Value bindings = kvl::Get(Input(), table);
    if (!IsArray(bindings) || !IsNumber(verb)) return kvl::Undefined();
    const int v = kvl::Int(verb);
    // A table may be shorter than the verb list: the default pad bindings go no higher than verb
    // 11, so verb 12 can lie past the end and counts as unbound.
    if (v < 0 || v >= kvl::Length(bindings)) return kvl::Undefined();
    const Value slots = kvl::Slot(bindings, v);
    if (!IsArray(slots) || kvl::Length(slots) == 0) return kvl::Undefined();
    return kvl::Slot(slots, 0);
}

}  // namespace

// Takes a button's offset from gp_face1, not the button constant itself.
KVL_SCRIPT(get_gamepad_icon_from_num)
{
    KVL_FRAME();
    Out(result) = kvl::Undefined();
    const Value& num = kvl::Arg(argc, args, 0);
    // The loop points self at the instance, and the break at its end keeps to the first one; with
    // no instance the result stays undefined.
    for (kvl::With w(self, other, obj::input_obj); w.Next();) {
        const double mode = kvl::Real(kvl::Get(kvl::Self(self), var::mode));
        // Mode 2 and 3 choose their own tables, and every other value falls to the xbox one.
        const Value table = kvl::Get(kvl::Self(self), mode == 2   ? var::playstation_icon
                                                      : mode == 3 ? var::nintendo_icon
                                                                  : var::xbox_icon);
        // A number outside the icon table is shown as plain text rather than used as an index.
        if (IsNumber(num) && kvl::Real(num) >= 0 && kvl::Real(num) < kvl::Length(table))
            Out(result) = kvl::Slot(table, kvl::Int(num));
        else Out(result) = kvl::Call(self, other, fn::string, {num});
        break;
    }
    return result;
}

KVL_SCRIPT(get_gamepad_icon_string)
{
    KVL_FRAME();
    Out(result) = kvl::Undefined();
    const Value& code = kvl::Arg(argc, args, 0);
    if (!IsNumber(code)) return result;
    const double c = kvl::Real(code);
    // Only whole button constants pass, and the offset is taken from the first: 32769 gives 0,
    // gp_padu (32781) gives 12 and gp_padr (32784) gives 15.
    if (c < gp_face1 || c >= kButtonsEnd || c != double(int64_t(c))) return result;
    if (Exists(self, other, obj::input_obj))
        Out(result) = kvl::Script(self, other, scr::get_gamepad_icon_from_num, {Value(c - gp_face1)});
    return result;
}

// Tests run from ranges to the name table, and whatever none of them claims ends as the code's own
// number in text.
KVL_SCRIPT(get_key_string)
{
    KVL_FRAME();
    const Value& code = kvl::Arg(argc, args, 0);
    if (!IsNumber(code)) return Out(result) = kvl::Call(self, other, fn::string, {code}), result;
    const double c = kvl::Real(code);
    // Codes 48 to 90 are the digits and capital letters as characters, shown in lower case: 65
    // becomes "a", 48 stays "0".
    if (kvl::Greater(code, Value(47)) && kvl::Less(code, Value(91)))
        return Out(result) = kvl::Call(self, other, fn::string_lower, {kvl::Call(self, other, fn::chr, {code})}),
               result;
    // Pad constants lie far above the key codes, so one script can serve both devices without a
    // device flag.
    if (c >= gp_face1 && c < kButtonsEnd)
        return Out(result) = kvl::Script(self, other, scr::get_gamepad_icon_string, {code}), result;
    // A code with a fraction fails this test and skips the tables, since cutting it to a whole
    // number would name the wrong key.
    if (kvl::Equal(code, Value(double(int64_t(c))))) {
        const int64_t k = int64_t(c);
        // 112 gives F1 and 123 gives F12; below, 96 gives Num0 and 105 gives Num9.
        if (k >= 112 && k <= 123) return Out(result) = Value(("F" + std::to_string(k - 111)).c_str()), result;
        if (k >= 96 && k <= 105) return Out(result) = Value(("Num" + std::to_string(k - 96)).c_str()), result;
        for (const Name& n : kNames) {
            if (n.code != k) continue;
            if (!n.localised) return Out(result) = Value(n.text), result;
            // The text is fetched on each call and not kept, so it follows whatever texts game_obj
            // holds at that moment.
            return Out(result) = kvl::Call(self, other, fn::variable_struct_get,
                                           {kvl::Get(GameObj(), var::localized), Value(n.text)}),
                   result;
        }
    }
    Out(result) = kvl::Call(self, other, fn::string, {code});
    return result;
}

// A verb without a first binding shows "_", as an unbound slot does on the remap pages.
KVL_SCRIPT(get_verb_key_string)
{
    KVL_FRAME();
    // A missing controller is treated like a missing binding, so the caller gets "_" in both
    // cases.
    const Value code =
        Exists(self, other, obj::input_obj) ? FirstCode(var::key, kvl::Arg(argc, args, 0)) : kvl::Undefined();
    Out(result) = IsUndefined(code) ? Value("_") : kvl::Script(self, other, scr::get_key_string, {code});
    return result;
}

KVL_SCRIPT(get_verb_gamepad_icon_string)
{
    KVL_FRAME();
    Out(result) = kvl::Undefined();
    // Unlike get_verb_key_string, this leaves the result undefined when there is no controller;
    // "_" here means only that the verb has no first binding.
    if (!Exists(self, other, obj::input_obj)) return result;
    const Value code = FirstCode(var::gp_button, kvl::Arg(argc, args, 0));
    Out(result) = IsUndefined(code) ? Value("_") : kvl::Script(self, other, scr::get_gamepad_icon_string, {code});
    return result;
}

KVL_GLOBAL_SCRIPT(get_key_string)
{
    KVL_FRAME();
    KVL_BIND(get_key_string);
    KVL_BIND(get_gamepad_icon_string);
    KVL_BIND(get_gamepad_icon_from_num);
    KVL_BIND(get_verb_key_string);
    KVL_BIND(get_verb_gamepad_icon_string);
    return result;
}
