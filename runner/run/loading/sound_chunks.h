#pragma once
// The loader's side of the sound chunks: every offset an entry holds is checked against the file
// before the audio module reads the chunk, which trusts what it is given.
#include <cstdint>

bool SOND_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool AGRP_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool AUDO_Load(uint8_t* body, uint32_t size, uint8_t* file);
