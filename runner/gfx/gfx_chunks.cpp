#include "runner/gfx/gfx_chunks.h"

bool EmbeddedImages_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool TextureGroupInfo_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
void TextureGroupInfo_RemapIndices() {}
