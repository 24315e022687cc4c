#pragma once
// What the menu scripts share: the page record's slots, the controller's and the game
// controller's variables, the verbs the menus read and the menu sounds.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menu_kind_ids.h"

namespace menus {

using kvl::Value;

// A page record: [layout script, previous page, buttons, descriptions].
enum PageSlot { page_layout = 0, page_previous = 1, page_buttons = 2, page_descriptions = 3 };
// A previous page of -4 is none.
constexpr int kNoPage = -4;

// The verbs the menus read.
enum Verb {
    verb_up = 0,
    verb_down = 1,
    verb_left = 2,
    verb_right = 3,
    verb_spin_right = 7,
    verb_spin_left = 8,
    verb_confirm = 10,
    verb_cancel = 11,
    verb_esc = 13
};

inline bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
inline Value NewArray(CInstance* self, CInstance* other) { return kvl::Call(self, other, fn::NewKVLArray); }
inline void Push(CInstance* self, CInstance* other, const Value& array, const Value& v)
{
    kvl::Call(self, other, fn::array_push, {array, v});
}

inline kvl::Target Menu() { return kvl::Object(obj::menu_obj); }
inline kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
inline Value Game(int v) { return kvl::Get(GameObj(), v); }
inline Value Colour(int entry) { return kvl::Get(GameObj(), var::color, entry); }

inline bool Pressed(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, verb)); }
inline bool Held(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb)); }

// A text of the selected language by its member name.
inline Value Localized(CInstance* self, CInstance* other, const char* member)
{
    return kvl::Call(self, other, fn::variable_struct_get, {Game(var::localized), Value(member)});
}

inline void Sound(CInstance* self, CInstance* other, const char* name)
{
    kvl::Script(self, other, scr::play_menu_sfx, {Value(name)});
}

// v truncated toward zero, then halved toward zero.
inline double Half(double v) { return double((long long)v / 2); }

}  // namespace menus
