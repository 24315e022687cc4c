#include "runner/gfx/gfx_chunks.h"

std::vector<Texture> tex_textures;

int GR_Texture_Create(const uint8_t* data, uint32_t bound, bool flag, bool flag2)
{
    tex_textures.push_back(Texture{data, bound, 0, 0});
    return int(tex_textures.size()) - 1;
}

Texture* GR_Texture_Get(int id)
{
    return id >= 0 && size_t(id) < tex_textures.size() ? &tex_textures[size_t(id)] : nullptr;
}

void GR_Texture_Clear() { tex_textures.clear(); }

bool EmbeddedImages_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool TextureGroupInfo_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
void TextureGroupInfo_RemapIndices() {}
