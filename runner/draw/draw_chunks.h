#pragma once
// Sprite, background and font tables, in the least form the loader needs: resets and readers that
// accept their chunks. The drawing module replaces them.
#include <cstdint>

void Sprite_Init();
bool Sprite_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Background_Init();
bool Background_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Font_Init();
bool Font_Load(uint8_t* body, uint32_t size, uint8_t* file);
