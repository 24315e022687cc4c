#pragma once
// The background table, in the least form the loader needs: a reset and a reader that accepts
// its chunk. The background module replaces them.
#include <cstdint>

void Background_Init();
bool Background_Load(uint8_t* body, uint32_t size, uint8_t* file);
