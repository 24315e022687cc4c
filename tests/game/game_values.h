// Small readings of game values the game's tests share: whether a value is undefined, its text,
// and the controller's own variables by id.
#pragma once

#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace game_values {

inline bool Undef(const kvl::Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
inline std::string Str(const kvl::Value& v) { return kvl::Text(v) ? kvl::Text(v) : "<not a string>"; }
inline kvl::Value Game(int v) { return kvl::Get(kvl::Object(obj::game_obj), v); }
inline void SetGame(int v, const kvl::Value& value) { kvl::Set(kvl::Object(obj::game_obj), v, value); }

}  // namespace game_values
