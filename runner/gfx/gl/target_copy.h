#pragma once
// A textured quad that would only move a render target's pixels, done as a framebuffer copy:
// on a software rasteriser a copy of rows costs a fraction of shading every pixel of the quad.
struct Texture;

namespace Graphics {

// Copies the texels (0, 0) to (w, h) of render-target texture `t` onto the bound framebuffer
// where a quad from (x, y) to (x + w, y + h) at the current depth, textured with them in white
// and full alpha, would land through the current transform and viewport. Done only when that
// quad would put each texel unchanged on one pixel: no program of the game's, blending, alpha
// test, fog, depth or stencil test and culling off, every channel written, no rotation or scale,
// pixel-aligned, wholly inside the viewport and the depth range, and `t` not the target itself.
// Answers whether it copied; when not, nothing was done and the caller draws the quad.
bool CopyTargetExact(Texture* t, int w, int h, float x, float y);

// As CopyTargetExact, for the quad from (x, y) to (x + dw, y + dh) that stretches those texels
// by whole numbers of pixels (at least 1, the same for every texel along each axis) and samples
// them by nearest texel: put off as a copy when the quad covers the whole of the view's target
// (see GLViewColour_PutOffCopy), and answers whether it was; when not, nothing was done and the
// caller draws the quad. A scaled framebuffer copy is a pass of its own on a software rasteriser,
// so one that cannot wait is left to the quad.
bool PutOffStretchedCopy(Texture* t, int w, int h, float x, float y, float dw, float dh);

// Whether a quad from (x, y) to (x + w, y + h) at the current depth, drawn in the game's
// textured form with nothing of the game's in force (no program of its own, blending, alpha
// test, fog, depth or stencil test or culling, every channel written), writes every pixel of
// the bound framebuffer: through the current transform its corners fall on the target's
// corners and the viewport and scissor box hold all of it. A clear of that target just before
// such a quad is never seen.
bool QuadOverwritesTarget(float x, float y, float w, float h);

}  // namespace Graphics
