#pragma once
// The present of a GL that rasterises on the CPU. Its framebuffers live in the process's memory,
// so a frame can be read straight into the window's own image for the desktop to put on screen,
// where a copy into the window's back buffer shades every pixel of the window first: on such a
// rasteriser that copy costs about as much as one of the frame's passes over the whole window.
#include <cstdint>

// True when the current context's renderer is a rasteriser that runs on the CPU.
bool GLWindowImage_RasterisesOnCpu();
// The view's w x h target as the window is to show it, written into `pixels`: rows top first,
// `pitch` bytes apart, each pixel the bytes blue, green, red, alpha. A surface stretched over the
// whole target that still holds its colour (view_colour.h) gives its texels, each repeated over
// its pixels as the copy would; otherwise the target's own pixels are read. False, with nothing
// written, without GL or with a pitch too short for a row.
bool GLWindowImage_Read(unsigned target, int w, int h, uint8_t* pixels, int pitch);
