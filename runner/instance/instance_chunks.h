#pragma once
// Object and path tables, in the least form the loader needs: resets and readers that accept
// their chunks. The instance module replaces them.
#include <cstdint>

void Object_Init();
bool Object_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Path_Init();
bool Path_Load(uint8_t* body, uint32_t size, uint8_t* file);
