// Readers of the game data chunks this module owns, called by the chunk dispatch.
#pragma once

#include <cstdint>

void Object_Init();
bool Object_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Path_Init();
bool Path_Load(uint8_t* body, uint32_t size, uint8_t* file);
