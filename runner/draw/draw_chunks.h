#pragma once
// Background and font tables, in the least form the loader needs: resets and readers that
// accept their chunks. The background and font modules replace them.
#include <cstdint>

void Background_Init();
bool Background_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Font_Init();
bool Font_Load(uint8_t* body, uint32_t size, uint8_t* file);
