// Until the input controller is built: input_obj reads the default keyboard bindings each begin
// step into pressed (the step a key went down) and check (while held), holds the default gamepad
// bindings and icon tables, and keeps mode 0 (the keyboard) unless something sets it; the verb
// lookups name the first key of a verb, or the icon of its first pad button, as the finished
// lookups do for these bindings.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kVerbs = 14;
// Keyboard codes per verb, slot 0 then slot 1 (0 for none).
constexpr int kKeys[kVerbs][2] = {{38, 87}, {40, 83}, {37, 65}, {39, 68}, {37, 65}, {39, 68}, {40, 83},
                                  {88, 75}, {90, 74}, {27, 9},  {88, 75}, {90, 74}, {123, 0}, {27, 0}};
// Gamepad constants per verb for the twelve verbs the pads bind.
constexpr int kPadVerbs = 12;
constexpr int kPads[kPadVerbs][3] = {{32781, 0, 0},         {32782, 0, 0}, {32783, 0, 0}, {32784, 0, 0},
                                     {32783, 0, 0},         {32784, 0, 0}, {32782, 0, 0}, {32774, 32770, 32771},
                                     {32773, 32769, 32772}, {32778, 0, 0}, {32769, 0, 0}, {32770, 0, 0}};
constexpr int kFirstPadButton = 32769;
constexpr const char* kXbox[16] = {"[bspr_a]",        "[bspr_b]",       "[bspr_x]",    "[bspr_y]",
                                   "[bspr_lb]",       "[bspr_rb]",      "[bspr_lt]",   "[bspr_rt]",
                                   "[bspr_xbselect]", "[bspr_xbstart]", "[bspr_l3]",   "[bspr_r3]",
                                   "[bspr_padu]",     "[bspr_padd]",    "[bspr_padl]", "[bspr_padr]"};
constexpr const char* kPlaystation[16] = {"[bspr_x]",    "[bspr_circle]", "[bspr_square]", "[bspr_triangle]",
                                          "[bspr_l1]",   "[bspr_r1]",     "[bspr_l2]",     "[bspr_r2]",
                                          "[bspr_ps]",   "[bspr_psopt]",  "[bspr_l3]",     "[bspr_r3]",
                                          "[bspr_padu]", "[bspr_padd]",   "[bspr_padl]",   "[bspr_padr]"};
constexpr const char* kNintendo[16] = {
    "[bspr_b]",  "[bspr_a]",     "[bspr_y]",  "[bspr_x]",  "[bspr_l1]",   "[bspr_r1]",   "[bspr_l2]",   "[bspr_r2]",
    "[bspr_ps]", "[bspr_psopt]", "[bspr_l3]", "[bspr_r3]", "[bspr_padu]", "[bspr_padd]", "[bspr_padl]", "[bspr_padr]"};
// Named keys of the default bindings: their texts in the selected language.
constexpr struct {
    int code;
    const char* member;
} kNamedKeys[] = {{37, "keyboard_left"},  {39, "keyboard_right"}, {38, "keyboard_up"},    {40, "keyboard_down"},
                  {13, "keyboard_enter"}, {27, "keyboard_esc"},   {32, "keyboard_space"}, {9, "keyboard_tab"}};

Value NewArray(CInstance* self, CInstance* other) { return kvl::Call(self, other, fn::NewKVLArray); }

template <int N>
Value Table(CInstance* self, CInstance* other, const int (&codes)[N])
{
    Value slots = NewArray(self, other);
    for (int code : codes)
        if (code) kvl::Call(self, other, fn::array_push, {slots, Value(code)});
    return slots;
}

Value Strings(CInstance* self, CInstance* other, const char* const (&texts)[16])
{
    Value a = NewArray(self, other);
    for (const char* t : texts) kvl::Call(self, other, fn::array_push, {a, Value(t)});
    return a;
}

// Slot 0 of a verb's bindings on one device, or -1 when it has none.
int FirstCode(int table, int verb)
{
    const Value bindings = kvl::Get(kvl::Object(obj::input_obj), table);
    if (verb < 0 || verb >= kvl::Length(bindings)) return -1;
    const Value slots = kvl::Slot(bindings, verb);
    if (KIND_RValue(&slots) != VALUE_ARRAY || kvl::Length(slots) == 0) return -1;
    return kvl::Int(kvl::Slot(slots, 0));
}

}  // namespace

KVL_EVENT(input_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    Value keys = NewArray(self, other), pads = NewArray(self, other);
    Value pressed = NewArray(self, other), check = NewArray(self, other);
    for (int v = 0; v < kVerbs; ++v) {
        kvl::Call(self, other, fn::array_push, {keys, Table(self, other, kKeys[v])});
        kvl::Call(self, other, fn::array_push, {pressed, kvl::Bool(false)});
        kvl::Call(self, other, fn::array_push, {check, kvl::Bool(false)});
    }
    for (int v = 0; v < kPadVerbs; ++v) kvl::Call(self, other, fn::array_push, {pads, Table(self, other, kPads[v])});
    kvl::Set(me, var::key, keys);
    kvl::Set(me, var::gp_button, pads);
    kvl::Set(me, var::pressed, pressed);
    kvl::Set(me, var::check, check);
    kvl::Set(me, var::mode, Value(0));
    kvl::Set(me, var::xbox_icon, Strings(self, other, kXbox));
    kvl::Set(me, var::playstation_icon, Strings(self, other, kPlaystation));
    kvl::Set(me, var::nintendo_icon, Strings(self, other, kNintendo));
}

// A verb is pressed in the step any of its keys went down, and held while any is down.
KVL_EVENT(input_obj, Step, 1)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value keys = kvl::Get(me, var::key);
    for (int v = 0; v < kVerbs; ++v) {
        bool pressed = false, held = false;
        const Value slots = v < kvl::Length(keys) ? kvl::Slot(keys, v) : Value(0);
        if (KIND_RValue(&slots) == VALUE_ARRAY)
            for (int s = 0; s < kvl::Length(slots); ++s) {
                const Value code = kvl::Slot(slots, s);
                pressed |= kvl::Truthy(kvl::Call(self, other, fn::keyboard_check_pressed, {code}));
                held |= kvl::Truthy(kvl::Call(self, other, fn::keyboard_check, {code}));
            }
        kvl::Set(me, var::pressed, kvl::Bool(pressed), v);
        kvl::Set(me, var::check, kvl::Bool(held), v);
    }
}

KVL_SCRIPT(get_verb_key_string)
{
    KVL_FRAME();
    const int code = FirstCode(var::key, kvl::Int(kvl::Arg(argc, args, 0)));
    Value& out = static_cast<Value&>(result);
    if (code < 0) return out = Value("_"), result;
    if (code > 47 && code < 91) {
        const char c[2] = {char(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code), 0};
        return out = Value(c), result;
    }
    if (code >= 112 && code <= 123) return out = Value(("F" + std::to_string(code - 111)).c_str()), result;
    for (const auto& named : kNamedKeys)
        if (named.code == code)
            return out = kvl::Call(self, other, fn::variable_struct_get,
                                   {kvl::Get(kvl::Object(obj::game_obj), var::localized), Value(named.member)}),
                   result;
    return out = Value(std::to_string(code).c_str()), result;
}

KVL_SCRIPT(get_verb_gamepad_icon_string)
{
    KVL_FRAME();
    Value& out = static_cast<Value&>(result);
    out = Value("");
    const int code = FirstCode(var::gp_button, kvl::Int(kvl::Arg(argc, args, 0)));
    if (code < kFirstPadButton || code >= kFirstPadButton + 16) return result;
    const int mode = kvl::Int(kvl::Get(kvl::Object(obj::input_obj), var::mode));
    const int table = mode == 2 ? var::playstation_icon : mode == 3 ? var::nintendo_icon : var::xbox_icon;
    out = kvl::Slot(kvl::Get(kvl::Object(obj::input_obj), table), code - kFirstPadButton);
    return result;
}

KVL_GLOBAL_SCRIPT(input_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_verb_key_string, kvl::Method(&kvl_Script_get_verb_key_string, self));
    kvl::Set(kvl::Global(), var::get_verb_gamepad_icon_string,
             kvl::Method(&kvl_Script_get_verb_gamepad_icon_string, self));
    return result;
}
