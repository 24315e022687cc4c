#pragma once
// Drawing particle systems into the vertex batch, and the built-in shape textures.
#include <cstdint>

#include "runner/gfx/gl/vertex_batch.h"
#include "runner/layer/particle_systems.h"

struct Texture;
struct VXTPageEntry;

// Shape images of the game data that replace the built-in shapes, by shape index.
extern VXTPageEntry* g_ParticleImages[PT_SHAPE_COUNT];
// The built-in shape textures, then the flat white texture.
constexpr int kParticleTextureCount = PT_SHAPE_COUNT + 1;
extern Texture* g_ParticleTextures[kParticleTextureCount];
extern Texture* g_pFlatTexture;
extern Texture* g_MouseCursor;

// The shape names, which also name the images of the game data that replace them.
extern const char* const g_ParticleShapeNames[PT_SHAPE_COUNT];

// The flat white image block: "RAW ", width 64, height 64, 0, then 64 x 64 white pixels.
constexpr uint32_t kFlatImageBytes = 16 + 64 * 64 * 4;
void Part_FlatImage(uint8_t (&block)[kFlatImageBytes]);

// Loads the shapes from blobs 1 to 14 and the cursor from blob 16 of the runner's built-in
// store (through `loadBlob`), and makes the flat white texture.
void Part_CreateTextures(Texture* (*loadBlob)(int index));
void Part_FreeTextures();
// Looks up the game data's replacement shape images (through the image hook).
void Part_SetupEmbeddedImages();

// The six vertices of a built-in shape's quad around (x, y) truncated, angle in degrees.
void Particle_Quad(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha, float z,
                   SVertexTex out[6]);

// Draws the particles at start, start + step, ... before end.
void DrawParticles(RParticleSystem* s, int start, int end, int step);
void ParticleSystem_Draw(int id);
// For the room drawing: a system drawn only when its automatic draw is on.
void ParticleSystem_AutoDraw(int id);
// Drawing by depth, for rooms whose systems sit on no layer: the greatest depth of an
// automatically drawn system (-1e9 none), the next one below d, and the systems at d.
float ParticleSystem_LargestDepth();
float ParticleSystem_NextDepth(float d);
void ParticleSystem_DrawDepth(float d);
