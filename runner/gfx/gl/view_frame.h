#pragma once
// The GL side of framing one frame of the window: the shell's view calls these around the
// runner's drawing, and they are the only GL the shell issues.
#include <cstdint>

// Binds the window's framebuffer over its whole drawable size with the state the drawing
// expects; clear wipes colour and depth to black and 1.0 first.
void GLFrame_Begin(int deviceW, int deviceH, bool clear);
// Resets the viewport for the present and hands the frame's work to the GPU without waiting.
void GLFrame_End(int deviceW, int deviceH);
// Hands the work so far to the GPU without waiting and without ending a frame (a traced run
// counts it in the next frame's figures).
void GLFrame_HandOn();
// Whether the window's framebuffer is single-buffered, so that what was drawn into it stays
// there across swaps (an off-screen window); a double-buffered one holds nothing after a swap.
bool GLFrame_WindowKeepsFrames();
// At a step's start: sends every cached state to GL again, so that GL holds what the cache says
// whatever the shell and the last frame set past it; skipped while nothing has been written into
// any framebuffer since the last time, as all that GL work writes.
void GLFrame_RestoreStates();
void GLFrame_Clear(float r, float g, float b, float a);
// The window framebuffer's pixel at (x, y) from the bottom-left, as 0xAABBGGRR.
uint32_t GLFrame_ReadPixel(int x, int y);

// The splash image fitted into the view keeping its aspect ratio and centred, in clip space
// (-1 to 1 on each side): the whole width with bars above and below, or the whole height with
// bars at the sides.
struct SplashQuad {
    float x0, y0, x1, y1;
};
SplashQuad GLFrame_SplashFit(int texW, int texH, int viewW, int viewH);
// A texture of RGBA pixels for the splash; 0 without GL.
unsigned GLFrame_SplashUpload(const uint8_t* rgba, int w, int h);
// Draws the splash over the bound framebuffer; nothing when the texture is 0, empty, or the
// small program it uses cannot be built.
void GLFrame_SplashDraw(unsigned texture, int texW, int texH, int viewW, int viewH);
void GLFrame_SplashFree(unsigned texture);
// Copies the view's render target (its framebuffer) over the whole of the window's; the
// framebuffer the render-target stack names is bound again afterwards. windowKeepsFrames: the
// window is single-buffered, so that it goes on holding the target's pixels after the copy.
void GLFrame_PresentTarget(unsigned framebuffer, int viewW, int viewH, bool windowKeepsFrames = false);
