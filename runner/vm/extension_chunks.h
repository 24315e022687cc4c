#pragma once
// The extension reader, in the least form the loader needs. The interpreter module replaces it.
#include <cstdint>

bool Extension_Load(uint8_t* body, uint32_t size, uint8_t* file);
