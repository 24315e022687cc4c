#pragma once
// The texts of a skeleton block in the game data (skeleton JSON and atlas) are stored scrambled
// byte by byte: a running 8-bit value starts at the seed for each text, is added to each byte and
// then becomes value * (value + 1). The game-data writer scrambles with the same seed.
#include <cstddef>
#include <cstdint>

constexpr uint8_t kSkeletonTextSeed = 0x5B;

inline void SkeletonText_Scramble(uint8_t* bytes, size_t length)
{
    uint8_t v = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = uint8_t(bytes[i] + v);
        v = uint8_t(v * (v + 1));
    }
}

inline void SkeletonText_Unscramble(uint8_t* bytes, size_t length)
{
    uint8_t v = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = uint8_t(bytes[i] - v);
        v = uint8_t(v * (v + 1));
    }
}
