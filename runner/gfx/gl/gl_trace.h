#pragma once
// Where a frame's pixel work goes, for whoever is making frames cheaper: with VX_GL_TRACE naming a
// file, the entry points that draw, clear, copy, upload, flush and make targets are wrapped in
// g_GL when it is filled, and each frame writes one line of totals to that file (draws, fragments
// written per target size, pixels cleared, copied, uploaded and read, textures and targets made,
// and the passes the frame's work makes for a software rasteriser: a run of work into one target,
// ended by a change of target, a framebuffer copy (a pass of its own), a read, a flush, an upload
// into a texture the run samples, or the frame's end; each pass wakes the rasteriser's threads).
// VX_GL_TRACE_FRAMES=FIRST-LAST adds a line for each call of those frames: the target and its
// size, the fragments an occlusion query counted, the program, the texture sampled, the blend,
// the pass it falls in and the call's own time (the rasteriser finished before and after it).
// VX_GL_TRACE_PICTURES=1 adds a digest of the window's pixels to each frame's line, so that two
// runs can be shown to draw the same frames. Without VX_GL_TRACE nothing is wrapped and no run
// pays for it.
#include "runner/gfx/gl/gl_api.h"

// Wraps g_GL's entries when VX_GL_TRACE is set; called once the table is filled from `lookup`.
void GLTrace_Install(GLProcLookup lookup);
// The frame handed to the window: its totals are written and the next frame's begin.
void GLTrace_EndFrame();
// True while the table is wrapped.
bool GLTrace_On();
