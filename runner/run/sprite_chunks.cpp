/*
 * Checks the sprite list before Sprite_Load reads it: each record's head and name must lie in the
 * file, and its mask size is charged to the load's budget.
 */
#include "runner/run/sprite_chunks.h"

#include "runner/draw/sprite_list.h"
#include "runner/instance/run_state.h"
#include "runner/run/game_data.h"

namespace {

constexpr size_t kSpriteHeadBytes = 60;

}  // namespace

bool SPRT_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t count = GameData_ListCount(body, size, "SPRT");
    if (count < 0) return false;
    if (!GameData_Spend(uint64_t(count), uint64_t(count) * 256, "SPRT")) return false;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        // Offset 0 is an empty slot, not an error.
        if (offset == 0) continue;
        const uint8_t* record = GameData_Record(offset, kSpriteHeadBytes, "SPRT");
        if (!record) return false;
        if (GameData_U32(record) != 0 && !GameData_String(GameData_U32(record), "SPRT")) return false;
        // Masks are unpacked to a byte per pixel on first use.
        const uint64_t pixels = uint64_t(uint32_t(GameData_I32(record + 4))) * uint32_t(GameData_I32(record + 8));
        // Multiplied in 64 bits, so it cannot overflow: 64 by 32 costs 2048, while a negative side
        // counts as a huge one.
        if (!GameData_Spend(pixels, pixels, "SPRT")) return false;
    }
    if (!Sprite_Load(body, size, file, g_pWADEnd, g_isPelk))
        return GameData_Fail("SPRT: a sprite record does not fit in the file");
    return true;
}
