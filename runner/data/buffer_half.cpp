#include <cmath>
#include <cstring>

#include "runner/data/buffer.h"

uint16_t half_from_float(float f)
{
    uint32_t x;
    memcpy(&x, &f, 4);
    uint32_t sign = (x >> 16) & 0x8000u;
    uint32_t e = (x >> 23) & 0xFFu;
    uint32_t m = x & 0x7FFFFFu;
    if (e == 255 && m != 0) return static_cast<uint16_t>(sign | 0x7e00u);
    if (e >= 143) return static_cast<uint16_t>(sign | 0x7c00u);
    // The highest dropped bit is added at the lowest kept one.
    uint32_t mr = m + 2 * (m & 0x1000u);
    if (e >= 113) {
        if (mr & 0x800000u) return static_cast<uint16_t>(sign | ((e - 111) << 10));
        return static_cast<uint16_t>(sign | ((e - 112) << 10) | (mr >> 13));
    }
    if (e >= 103) return static_cast<uint16_t>(sign | ((mr | 0x800000u) >> (126 - e)));
    return static_cast<uint16_t>(sign);
}

float half_to_float(uint16_t h)
{
    float sign = (h & 0x8000u) ? -1.0f : 1.0f;
    int e = (h >> 10) & 0x1F;
    int f = h & 0x3FF;
    if (e == 0) return sign * std::ldexp(static_cast<float>(f), -24);
    if (e == 31) {
        if (f == 0) return sign * INFINITY;
        uint32_t x = ((h & 0x8000u) << 16) | 0x7F800000u | (static_cast<uint32_t>(f) << 13);
        float n;
        memcpy(&n, &x, 4);
        return n;
    }
    return sign * std::ldexp(static_cast<float>(f | 0x400), e - 25);
}
