// Small readings of game values the game's tests share: whether a value is undefined, its text,
// the controller's own variables by id, a script run as the controller and the palette in use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace game_values {

inline bool Undef(const kvl::Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
inline std::string Str(const kvl::Value& v) { return kvl::Text(v) ? kvl::Text(v) : "<not a string>"; }
inline kvl::Value Game(int v) { return kvl::Get(kvl::Object(obj::game_obj), v); }
inline void SetGame(int v, const kvl::Value& value) { kvl::Set(kvl::Object(obj::game_obj), v, value); }
// A game script run as the controller, as the controller's own events run it.
inline kvl::Value AsGame(int script, std::initializer_list<kvl::Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}
// Entry k of the palette in use.
inline uint32_t Entry(int k) { return uint32_t(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::color, k))); }
// The palette in use with its first colour replaced (BGR), the room's background blended with it
// as applying a palette blends it.
inline void SetFirstColour(uint32_t bgr)
{
    kvl::Value color = Game(var::color);
    kvl::SetSlot(color, 0, kvl::Value(double(bgr)), VXKVL_FindInstance(obj::game_obj));
    SetGame(var::color, color);
    const kvl::Value background = kvl::Call(nullptr, nullptr, fn::layer_background_get_id, {kvl::Value("Background")});
    kvl::Call(nullptr, nullptr, fn::layer_background_blend, {background, kvl::Value(double(bgr))});
}

}  // namespace game_values
