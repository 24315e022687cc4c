#pragma once
// The word of one tilemap cell: a tile index (0 is the empty tile) and three orientation bits;
// the other bits are kept as they are.
#include <cstdint>

constexpr uint32_t TILE_INDEX_MASK = 0x0007FFFF;
constexpr uint32_t TILE_MIRROR = 0x10000000;  // reversed left to right
constexpr uint32_t TILE_FLIP = 0x20000000;  // reversed top to bottom
constexpr uint32_t TILE_ROTATE = 0x40000000;  // then turned 90 degrees clockwise

// Words as scripts see them: signed, so bit 31 reads negative.
inline int32_t TileData_Index(int32_t word) { return int32_t(uint32_t(word) & TILE_INDEX_MASK); }
// The index is not masked: its bits above the index field land in the word.
inline int32_t TileData_SetIndex(int32_t word, int32_t index)
{
    return int32_t((uint32_t(word) & ~TILE_INDEX_MASK) | uint32_t(index));
}
inline int32_t TileData_SetFlag(int32_t word, uint32_t bit, bool on)
{
    return int32_t(on ? uint32_t(word) | bit : uint32_t(word) & ~bit);
}
