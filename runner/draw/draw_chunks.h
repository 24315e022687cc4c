#pragma once
// The font table, in the least form the loader needs: a reset and a reader that accepts its
// chunk. The font module replaces them. The background list is runner/draw/background.h.
#include <cstdint>

#include "runner/draw/background.h"

void Font_Init();
bool Font_Load(uint8_t* body, uint32_t size, uint8_t* file);
