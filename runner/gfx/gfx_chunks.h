#pragma once
// Texture creation and the graphics chunk readers, in the least form the loader needs: textures
// are recorded (their encoded data stays in the game data) and the other chunks are accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

struct Texture {
    const uint8_t* data;  // encoded image, in place in the game data
    uint32_t bound;  // bytes the decoder may read from data
    uint32_t flags;  // 0x10: carries an extra word
    uint32_t extra;
    uint32_t glName = 0;  // the GL texture, once one is made (0: none yet)
};
extern std::vector<Texture> tex_textures;

// A texture slot from encoded image data; returns its id.
int GR_Texture_Create(const uint8_t* data, uint32_t bound, bool flag, bool flag2);
Texture* GR_Texture_Get(int id);
void GR_Texture_Clear();

bool EmbeddedImages_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool TextureGroupInfo_Load(uint8_t* body, uint32_t size, uint8_t* file);
void TextureGroupInfo_RemapIndices();
