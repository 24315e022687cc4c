#pragma once
// What the menu scripts share: the page record's slots, the controller's and the game
// controller's variables, the verbs the menus read and the menu sounds.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/menu_kind_ids.h"
#include "game/menu_page_ids.h"

namespace menus {

using kvl::Value;

using menu_page::kNoPage, menu_page::PageSlot, menu_page::Verb;
using enum menu_page::PageSlot;
using enum menu_page::Verb;

using kvl::IsUndefined;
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

// The event manager's list of subscriptions to `event` in its map, into `list`; false when the
// event has none.
inline bool FindListeners(CInstance* self, CInstance* other, const Value& map, const Value& event, Value& list)
{
    if (!kvl::Truthy(kvl::Call(self, other, fn::ds_map_exists, {map, event}))) return false;
    list = kvl::Call(self, other, fn::ds_map_find_value, {map, event});
    return true;
}

// v truncated toward zero, then halved toward zero.
inline double Half(double v) { return double((long long)v / 2); }

}  // namespace menus
