#pragma once
// What the drawing core needs of GL textures, which are not built yet: binding a texture on a
// stage and re-applying a stage's sampler settings. The least form binds the GL name a Texture
// carries (a 1x1 white texture for none) and maps filter and address modes straight to GL.

struct Texture;

namespace Graphics {
// Stages outside 0-7 are ignored.
void SetTexture(int stage, void* texture);
}  // namespace Graphics

void UpdateCurrentTextureSettings(int stage);
// A bind made outside SetTexture: the stage's next SetTexture binds again.
void Texture_MarkStageDirty(int stage);
// Forgets every GL texture name it holds (the context is gone or about to be).
void Texture_LeastForget();
