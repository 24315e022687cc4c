// load_control_bindings, save_control_bindings and add_control_bind_alts: the bindings of every
// profile in two files at the save folder's root, one JSON object each, a verb's name holding its
// codes in slot order. A file is restored from its twins before it is read; one that does not
// hold an object (torn, emptied, hand-broken) gives way to its backup, and without a usable one
// the device keeps the bindings it has. Only arrays of whole codes the device can report are
// taken from a file.
#include "game/controls/controls.h"

using namespace controls;

namespace {

constexpr const char* kFiles[2] = {"keyboard_config.json", "gamepad_config.json"};
// The codes a binding may hold: keys 2 to 255 (0 and 1 are "no key" and "any key"), and the
// sixteen button constants.
constexpr double kLowest[2] = {2, gp_face1}, kHighest[2] = {255, kButtonsEnd - 1};

Value Path(bool gamepad)
{
    Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += kFiles[gamepad];
    return path;
}

bool Has(CInstance* self, CInstance* other, const Value& path)
{
    return kvl::Truthy(kvl::Call(self, other, fn::file_exists, {path}));
}

// The decoded map of the file, or -1 when it holds no object: the decoder makes a map whose only
// member is "default" of any text that is not one.
Value Decode(CInstance* self, CInstance* other, const Value& path)
{
    const Value text = kvl::Script(self, other, scr::load_file_buffer, {path});
    if (!kvl::Text(text)) return Value(-1);
    const Value map = kvl::Call(self, other, fn::json_decode, {text});
    if (kvl::Real(map) == -1) return map;
    if (kvl::Int(kvl::Call(self, other, fn::ds_map_size, {map})) == 1 &&
        kvl::Truthy(kvl::Call(self, other, fn::ds_map_exists, {map, Value("default")}))) {
        kvl::Call(self, other, fn::ds_map_destroy, {map});
        return Value(-1);
    }
    return map;
}

bool Usable(const Value& code, bool gamepad)
{
    if (!IsNumber(code)) return false;
    const double c = kvl::Real(code);
    return c == double(int64_t(c)) && c >= kLowest[gamepad] && c <= kHighest[gamepad];
}

// One verb from its member: absent leaves it unbound, as the file says; a member that is not an
// array leaves the verb as it was.
void LoadVerb(CInstance* self, CInstance* other, const Value& map, int verb, bool gamepad)
{
    const Value name = kvl::Get(Input(), var::verb_str, verb);
    const Value device = kvl::Bool(gamepad);
    if (!kvl::Truthy(kvl::Call(self, other, fn::ds_map_exists, {map, name}))) {
        kvl::Script(self, other, scr::input_clear_verb, {Value(verb), device});
        return;
    }
    if (!kvl::Truthy(kvl::Call(self, other, fn::ds_map_is_list, {map, name}))) return;
    kvl::Script(self, other, scr::input_clear_verb, {Value(verb), device});
    const Value list = kvl::Call(self, other, fn::ds_map_find_value, {map, name});
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    const int write = gamepad ? scr::input_set_gamepad_button : scr::input_set_key;
    for (int j = 0, slot = 0; j < n; ++j) {
        const Value at(j);
        if (kvl::Truthy(kvl::Call(self, other, fn::ds_list_is_map, {list, at})) ||
            kvl::Truthy(kvl::Call(self, other, fn::ds_list_is_list, {list, at})))
            continue;
        const Value code = kvl::Call(self, other, fn::ds_list_find_value, {list, at});
        if (Usable(code, gamepad)) kvl::Script(self, other, write, {code, Value(verb), Value(slot++)});
    }
}

void LoadDevice(CInstance* self, CInstance* other, bool gamepad)
{
    const Value path = Path(gamepad);
    kvl::Script(self, other, scr::file_restore, {path});
    if (!Has(self, other, path)) return;
    Value map = Decode(self, other, path);
    if (kvl::Real(map) == -1) {
        Value backup = path;
        backup += ".backup";
        if (!Has(self, other, backup)) return;
        // The restore puts a copy of the backup in the unreadable file's place.
        kvl::Call(self, other, fn::file_delete, {path});
        kvl::Script(self, other, scr::file_restore, {path});
        map = Decode(self, other, path);
        if (kvl::Real(map) == -1) return;
    }
    const int n = kvl::Length(kvl::Get(Input(), Table(gamepad)));
    for (int v = 0; v < n; ++v) LoadVerb(self, other, map, v, gamepad);
    kvl::Call(self, other, fn::ds_map_destroy, {map});
}

}  // namespace

KVL_SCRIPT(load_control_bindings)
{
    KVL_FRAME();
    EnsureInput(self, other);
    LoadDevice(self, other, false);
    LoadDevice(self, other, true);
    return result;
}

KVL_SCRIPT(add_control_bind_alts)
{
    KVL_FRAME();
    EnsureInput(self, other);
    const Value& map = kvl::Arg(argc, args, 0);
    const int verb = kvl::Int(kvl::Arg(argc, args, 1));
    const Value table = kvl::Get(Input(), Table(GamepadFlag(argc, args, 2)));
    if (verb < 0 || verb >= kvl::Length(table)) return result;
    const Value list = kvl::Call(self, other, fn::ds_list_create);
    const Value slots = kvl::Slot(table, verb);
    if (IsArray(slots))
        for (int j = 0, n = kvl::Length(slots); j < n; ++j)
            kvl::Call(self, other, fn::ds_list_add, {list, kvl::Slot(slots, j)});
    kvl::Call(self, other, fn::ds_map_add_list, {map, kvl::Get(Input(), var::verb_str, verb), list});
    return result;
}

KVL_SCRIPT(save_control_bindings)
{
    KVL_FRAME();
    const bool gamepad = GamepadFlag(argc, args, 0);
    const Value map = kvl::Call(self, other, fn::ds_map_create);
    for (int v = 0; v < kVerbs; ++v)
        kvl::Script(self, other, scr::add_control_bind_alts, {map, Value(v), kvl::Bool(gamepad)});
    const Value text = kvl::Call(self, other, fn::json_encode, {map});
    kvl::Call(self, other, fn::ds_map_destroy, {map});
    kvl::Script(self, other, scr::file_save_and_backup, {Path(gamepad), text});
    return result;
}

KVL_GLOBAL_SCRIPT(load_control_bindings)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::load_control_bindings, kvl::Method(&kvl_Script_load_control_bindings, self));
    kvl::Set(g, var::save_control_bindings, kvl::Method(&kvl_Script_save_control_bindings, self));
    kvl::Set(g, var::add_control_bind_alts, kvl::Method(&kvl_Script_add_control_bind_alts, self));
    return result;
}
