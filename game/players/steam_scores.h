#pragma once
// What the Steam object, the leaderboard page's object and the score scripts share: the two
// objects, script references as the event bus stores them, and the one rule of the speedrun
// boards (their values are times, so a lower one is the better).
#include <cstring>

#include "game/players/player_files.h"

namespace players {

inline kvl::Target SteamObj() { return kvl::Object(obj::steam_obj); }
inline kvl::Target Leaderboards() { return kvl::Object(obj::steam_leaderboards_obj); }

inline Value ScriptRef(int script) { return Value(script + kFunctionIdScriptBase); }

inline bool IsSpeedrunBoard(const Value& board)
{
    const char* name = kvl::Text(board);
    return name && std::strstr(name, "Speedrun") != nullptr;
}

// Whether `value` beats `stored` on the board: higher, or lower on a speedrun board.
inline bool Beats(const Value& board, const Value& value, const Value& stored)
{
    return IsSpeedrunBoard(board) ? kvl::Less(value, stored) : kvl::Greater(value, stored);
}

}  // namespace players
