#pragma once
// Reading and writing the pixels of textures and surfaces, and drawing one texture into a
// surface. Blocks are 8-bit RGBA, four bytes a pixel, red first.
#include <cstdint>

struct Texture;

namespace Graphics {
// w x h pixels of a texture at (x, y) in a block the caller frees with MemoryManager::Free, or
// null. A texture without a GPU copy (or any texture while textures are scaled) is read from
// its CPU side, decoding its image for the call; otherwise the GPU copy is read back. The part
// of the rectangle outside the image reads as transparent black.
uint8_t* Texture_GrabRect(Texture* texture, int x, int y, int w, int h);
// Writes w x h pixels into a surface's texture at (x, y); what falls outside is cut off, and a
// rectangle wholly outside writes nothing.
void Surface_SetRect(const uint8_t* pixels, Texture* surface, int x, int y, int w, int h);
// Draws the rectangle (xs, ys, ws, hs) of src into dst's framebuffer at (x, y) with the render
// states in force; the transform, the viewport and the bound framebuffer are left as they were.
void SurfaceCopy(Texture* dst, int x, int y, Texture* src, int xs, int ys, int ws, int hs);
}  // namespace Graphics
