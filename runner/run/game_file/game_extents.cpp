/*
 * Limits the sizes, places and code indices that game data may state, recording a load failure for
 * a value out of range.
 */
#include "runner/run/game_file/game_extents.h"

#include "runner/core/code_call_entry.h"
#include "runner/run/game_file/game_data.h"

bool GameData_CheckExtent(int32_t value, int32_t low, const char* what, const char* owner)
{
    if (value >= low && value <= kGameDataMaxExtent) return true;
    return GameData_Fail("bad game data: %s of %s is %d, outside %d to %d", what, owner ? owner : "<unnamed>", value,
                         low, kGameDataMaxExtent);
}

bool GameData_CheckCodeIndices()
{
    const int64_t words = int64_t(g_WADLength / 4);
    // The larger limit wins: with 100 words and 250 compiled functions, index 249 passes and 250
    // fails.
    const int64_t bound = words > g_nVXCode ? words : g_nVXCode;
    for (const CCode* c = g_pFirstCode; c; c = c->m_pNext)
        if (c->m_index >= bound)
            return GameData_Fail("bad game data: code index %d is past the %lld code entries the game can have",
                                 c->m_index, static_cast<long long>(bound));
    return true;
}
