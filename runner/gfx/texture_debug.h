#pragma once
// Reports, on request, of textures unpacked to and flushed from video memory: level 1 tells of
// textures of a texture group, level 2 of every texture. Off (0) at start.
struct Texture;

extern int g_TextureDebugMessages;

void TextureDebugReady(const Texture* texture);
void TextureDebugFlushed(const Texture* texture);
