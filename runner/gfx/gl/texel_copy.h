#pragma once
// A copy of a texture's texels over the whole bound framebuffer drawn as a quad, for a copy that
// must land in the same pass of the rasteriser as the draw that follows it: a framebuffer copy
// is a pass of its own on a software rasteriser, and a draw into the same target right after it
// starts another. Each pixel takes the texel its centre falls on (no filtering), so a copy
// scaled by whole numbers gives the pixels a framebuffer copy with nearest filtering would.

// Draws over the whole w x h framebuffer bound for drawing, the texels (sx0, sy0)-(sx1, sy1) of
// `texture` stretched onto the pixels (dx0, dy0)-(dx1, dy1), as the framebuffer copy of those
// rectangles would (either may run backwards); the rectangle given must cover the framebuffer.
// Every GL state it touches (program, texture of unit 0 and the active unit, array buffer and
// the arrays of attributes 0 and 1, viewport, blending, depth, stencil, scissor and culling, the
// colour mask) is given back but the arrays, which are left off: the caller sets its own again.
// False, with nothing drawn, where the context cannot build its program.
bool GLTexelCopy_Draw(unsigned texture, int w, int h, const int src[4], const int dst[4]);
// The program goes with its context.
void GLTexelCopy_Forget();
