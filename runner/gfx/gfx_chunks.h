#pragma once
// The graphics chunk readers the loader calls beside the texture table's own: embedded images
// (named texture-page entries, such as the particle shapes) and texture groups. Both tables
// point into the game data, which lives as long as the process.
#include <cstdint>

#include "runner/gfx/texture_table.h"

struct EmbeddedImage {
    const char* name;  // null when the chunk gives none
    VXTPageEntry* entry;
};
extern EmbeddedImage* g_EmbeddedImages;
extern int g_NumEmbeddedImages;

struct TextureGroupInfo {
    const char* name;
    int numTextures;  // texture ids after the loader's remapping; the group's own list first
    int numPageTextures;  // how many of them came from the chunk's list (the rest: atlas textures)
    int numSprites, numSpineSprites, numFonts, numTilesets;
    int* textures;  // owned
    const int32_t* sprites;  // the rest in place in the game data
    const int32_t* spineSprites;
    const int32_t* fonts;
    const int32_t* tilesets;
};
extern TextureGroupInfo* g_TextureGroupInfo;
extern int g_NumTextureGroupInfo;

bool EmbeddedImages_Load(uint8_t* body, uint32_t size, uint8_t* file);
// With `substring`, the first image whose name holds the text; else the first named exactly so.
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
void EmbeddedImages_Free();

bool TextureGroupInfo_Load(uint8_t* body, uint32_t size, uint8_t* file);
// A skeleton sprite's atlas textures, which a group's skeleton sprites add after its own
// textures; set by the sprite module's set-up (unset, a group holds its own textures only).
extern int (*g_pfnSkeletonAtlasTextureCount)(int sprite);
extern int (*g_pfnSkeletonAtlasTextureId)(int sprite, int n);
// Each group's own texture entries below `count` become the texture id of that page.
void TextureGroupInfo_RemapIndices(const int* pageIds, int count);
TextureGroupInfo* TextureGroupInfo_Find(const char* name);
TextureGroupInfo* TextureGroupInfo_FindTex(int textureId);
void TextureGroupInfo_Free();
