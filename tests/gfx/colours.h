// The solid colours the gfx tests draw and read back, as a pixel reads in memory (R first).
// Shared, not defined file by file: a module's test files compile in unity batches, where two
// files' file-local constants of one name would clash.
#pragma once

#include <cstdint>

inline constexpr uint32_t kRed = 0xFF0000FFu;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFFFF0000u;
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
