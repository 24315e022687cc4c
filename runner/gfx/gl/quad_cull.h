#pragma once
// Hidden quads of an overwriting batch. When every fragment of a textured triangle list simply
// replaces the pixel (no blending, no discard, no depth, stencil or face test), a quad whose every
// pixel a later quad of the same list replaces again leaves no trace, and need not be drawn. Crowded
// scenes of opaque sprites cover each pixel many times over; dropping the hidden quads saves their
// vertex and fragment work while the target ends up with the very same pixels.
#include "runner/gfx/gl/vertex_batch.h"

// On unless a test turns it off to draw the full list for comparison.
extern bool g_QuadCullEnabled;
// Quads left out since start-up, for tests and profiling.
extern int g_QuadsCulled;
// Quads of a cut texture narrowed to their opaque texels since start-up, likewise.
extern int g_QuadsNarrowed;

// Removes the hidden quads from `count` vertices of a triangle list, drawn by `wvp` (the 16 floats
// of the world-view-projection matrix) into a viewport of vw x vh pixels; returns the vertices
// left, in their order. A quad is six vertices at a multiple of six, the second triangle starting
// where the first ends and ending where the first starts, on an axis-aligned rectangle of the
// target. Anything else is drawn as it is and hides nothing. The caller checks that every fragment
// of the list overwrites its pixel, or, with `cut`, that the list samples that binary-alpha
// texture by nearest texel and writes exactly where the texel is opaque; each quad of such a list
// that is kept is then narrowed where it can be to the box round the opaque texels it samples, so
// that its see-through edges cost no fragments.
struct Texture;
int QuadCull_Remove(SVertexTex* vertices, int count, const float* wvp, int vw, int vh, const Texture* cut);
// The quads of `count` vertices of a blended triangle list narrowed, each where it can be, to the box
// round the texels of `t` that are not see-through (its map of them, sampled by nearest texel),
// as the cut form's kept quads are: for a list whose see-through fragments leave their pixels as
// they were, which the caller checks. A soft sprite's clear surround then costs no fragments.
void QuadCull_NarrowSeeThrough(SVertexTex* vertices, int count, const float* wvp, int vw, int vh, const Texture* t);
// The rectangle (x0, y0, x1, y1: viewport pixels, rows from the bottom) that the six vertices at
// `six`, laid out as a quad is above, cover when drawn by the affine matrix `wvp` into a viewport
// of vw x vh pixels with every corner inside the depth range; false when they are no such quad.
bool QuadCull_Rectangle(const SVertexTex* six, const float* wvp, int vw, int vh, float box[4]);
// A list met again byte for byte under the same view, texture contents and fog is given what it
// became the last time, without being worked out anew; this forgets every such list (a test
// compares a remembered outcome with a fresh one).
void QuadCull_Forget();
