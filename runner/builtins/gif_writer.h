#pragma once
// Animated GIFs recorded frame by frame into a growing buffer, each frame with the fixed 3-3-2
// palette or a palette learned for it.
#include <cstdint>

// The GIF's id, or -1.
int Gif_Open(int width, int height, bool hasBackground, uint32_t background);
// Appends pixels (red in bits 0-7, green 8-15, blue 16-23) of a surfaceWidth x surfaceHeight
// image, shifted by the offsets, as a frame shown for `delay` hundredths of a second. 0, or -1
// for an id that names no open GIF or a raster that cannot be had.
int Gif_AddFrame(int gif, const uint32_t* pixels, int surfaceWidth, int surfaceHeight, int delay, int xOffset,
                 int yOffset, bool quantise);
// Finishes the file: the buffer's id (now the caller's), or -1.
int Gif_SaveBuffer(int gif);
// Finishes the file into a named file: 0, or -1.
int Gif_Save(int gif, const char* fileName);
// The 3-3-2 palette index of a pixel or colour.
int Gif_Index332(uint32_t colour);
