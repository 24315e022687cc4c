#pragma once
// The loader's side of the sprite chunk: the list, each record and each name are checked against
// the file before the sprite list reads them.
#include <cstdint>

bool SPRT_Load(uint8_t* body, uint32_t size, uint8_t* file);
