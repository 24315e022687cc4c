// Words as the game data and the files that travel with it store them: little-endian, at any
// address (no alignment is assumed), whatever the host's byte order. Unchecked: the caller has
// made sure the four bytes are there.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t LE_U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int32_t LE_I32(const uint8_t* p) { return int32_t(LE_U32(p)); }

inline float LE_F32(const uint8_t* p)
{
    uint32_t u = LE_U32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline void LE_PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
