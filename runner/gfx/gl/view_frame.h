#pragma once
// The GL side of framing one frame of the window: the shell's view calls these around the
// runner's drawing, and they are the only GL the shell issues.
#include <cstdint>

// Binds the window's framebuffer over its whole drawable size with the state the drawing
// expects; clear wipes colour and depth to black and 1.0 first.
void GLFrame_Begin(int deviceW, int deviceH, bool clear);
// Resets the viewport for the present and waits for the GPU to finish the frame.
void GLFrame_End(int deviceW, int deviceH);
void GLFrame_Clear(float r, float g, float b, float a);
// The window framebuffer's pixel at (x, y) from the bottom-left, as 0xAABBGGRR.
uint32_t GLFrame_ReadPixel(int x, int y);
