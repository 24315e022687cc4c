#pragma once
// What the runner can hold of the sizes, places and code indices game data gives. Sizes and
// places are drawn and collided in float, which is exact for whole numbers up to 2^24, and the
// box and view arithmetic adds two of them in 32-bit integers; a code index sizes the per-code
// tables (the profiler's among them), and no file holds more code entries than it has words.
#include <cstdint>

constexpr int32_t kGameDataMaxExtent = 1 << 24;

// True when low <= value <= kGameDataMaxExtent; otherwise a failure naming what and whose it is:
// "bad game data: <what> of <owner> is <value>, outside <low> to 16777216".
bool GameData_CheckExtent(int32_t value, int32_t low, const char* what, const char* owner);
// Every code entry's index below the larger of the compiled game's function count and the file's
// length in words; otherwise a failure naming the index.
bool GameData_CheckCodeIndices();
