#pragma once
// A copy put off into the view's target (view_colour.h) drawn in by the draw that follows it,
// when that draw is a textured quad of the built-in program over the whole target: the program
// takes the copy's texel under each pixel as the target and blends over it itself, GL's blending
// off. A software rasteriser then makes one pass over the target where the copy drawn first and
// the draw blended over it would make two (a game's glow laid over the scaled-up picture).
// Every other draw keeps the copy drawn first.
#include <cstdint>

struct GLSLShader;

// Draws since start-up that took a waiting copy in with them, for tests and profiling.
extern int g_FusedCopies;

// The program that draws the `count` vertices of `prim` at `data` (layout `format`, lean form
// `lean`, about to be drawn into the framebuffer bound for drawing) with the copy that waits
// there, or -1 when the draw cannot take it in: a user shader, fog, an alpha test or the cut
// form; not one quad covering every pixel centre of the target through a viewport of all of it,
// or a scissor box that keeps part of it out; depth, stencil or face tests on; a colour channel
// masked; a blend other than the sum of the source weighed by its alpha and the target weighed
// by one less it or kept whole (colour and alpha each), or none.
int GLFusedCopy_Program(int prim, int count, const uint8_t* data, int format, int lean);
// With that program bound as `s`, just before the draw: the copy counts as drawn, the program
// takes its texel, the copy's texture goes to the second unit sampled by nearest texel, and GL's
// blending goes off.
void GLFusedCopy_Begin(const GLSLShader* s);
// Just after the draw: the second unit's texture, that texture's filters, the active unit and
// blending as they were.
void GLFusedCopy_End();
