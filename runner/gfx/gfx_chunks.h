#pragma once
// The graphics chunk readers the loader calls beside the texture table's own: embedded images
// and texture groups are accepted and not yet tabled.
#include <cstdint>

#include "runner/gfx/texture_table.h"

bool EmbeddedImages_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool TextureGroupInfo_Load(uint8_t* body, uint32_t size, uint8_t* file);
void TextureGroupInfo_RemapIndices();
