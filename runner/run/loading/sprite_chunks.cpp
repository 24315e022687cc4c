/*
 * Validates every listed sprite record before Sprite_Load reads the chunk, and charges the load
 * budget for the list and for the pixels the sprites span. The first bad record, name, extent or
 * exhausted budget ends the load of the chunk.
 */
#include "runner/run/loading/sprite_chunks.h"

#include "runner/draw/sprite_list.h"
#include "runner/instance/run_state.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/game_extents.h"

namespace {

constexpr size_t kSpriteHeadBytes = 60;

}  // namespace

bool SPRT_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t count = GameData_ListCount(body, size, "SPRT");
    if (count < 0) return false;
    // Charged per list slot, empty ones included, before any record is visited.
    if (!GameData_Spend(uint64_t(count), uint64_t(count) * 256, "SPRT")) return false;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        if (offset == 0) continue;
        const uint8_t* record = GameData_Record(offset, kSpriteHeadBytes, "SPRT");
        if (!record) return false;
        // A sprite may have no name: offset 0 gives an empty string, and the extent errors then
        // say "a sprite" instead.
        const char* name = GameData_U32(record) != 0 ? GameData_String(GameData_U32(record), "SPRT") : "";
        if (!name) return false;
        // Size, box and origin: +4 width, +8 height, +12 left, +16 right, +20 bottom, +24 top,
        // +48 and +52 the origin.
        const struct {
            uint32_t at;
            // Width and height may not be negative, whereas box edges and origins may lie on
            // either side of zero.
            int32_t low;
            const char* what;
        } extents[] = {{4, 0, "the width"},
                       {8, 0, "the height"},
                       {12, -kGameDataMaxExtent, "the box's left"},
                       {16, -kGameDataMaxExtent, "the box's right"},
                       {20, -kGameDataMaxExtent, "the box's bottom"},
                       {24, -kGameDataMaxExtent, "the box's top"},
                       {48, -kGameDataMaxExtent, "the x origin"},
                       {52, -kGameDataMaxExtent, "the y origin"}};
        for (const auto& e : extents)
            if (!GameData_CheckExtent(GameData_I32(record + e.at), e.low, e.what, *name ? name : "a sprite"))
                return false;
        // Masks are unpacked to a byte per pixel on first use.
        const uint64_t pixels = uint64_t(uint32_t(GameData_I32(record + 4))) * uint32_t(GameData_I32(record + 8));
        // The extent checks above have ruled out negative sizes, so the unsigned casts keep the
        // values, and the product is formed in 64 bits. A 64 by 32 sprite costs 2048 of work and
        // 2048 of memory.
        if (!GameData_Spend(pixels, pixels, "SPRT")) return false;
    }
    if (!Sprite_Load(body, size, file, g_pWADEnd, g_isPelk))
        return GameData_Fail("SPRT: a sprite record does not fit in the file");
    return true;
}
