#pragma once
// Where the colour of the view's target (the watched framebuffer) is held. A surface copied over
// the whole target need not be copied there at once: the window can take it straight from the
// surface at the frame's end, one full-window copy instead of two. And once shown in a window
// that keeps its frames, the window holds the same pixels as the target. Until the target is
// next read or drawn into, or the surface or window holding its colour is drawn into or
// dropped, the copy waits; each of those asks first, and the copy is made then.
//
// Every hook costs one test while the target holds its own colour, as it does unless a frame
// put a copy off.

struct Texture;

// The framebuffer bound for drawing is about to take colour (a draw, a colour clear, a copy).
void GLViewColour_BeforeWrite();
// The framebuffer bound for drawing is about to take new colour over every pixel (a whole clear
// with every channel written). A surface whose pixels the target waits for draws on into its
// second storage (surface_spare.h) and the first keeps them: its next frame costs no copy.
void GLViewColour_BeforeWholeWrite();
// A draw of the drawing core into the framebuffer bound for drawing is about to set its states
// and arrays: a copy put off into the view's target is drawn in first, so that the rasteriser
// takes both in one pass over the target (a framebuffer copy would be a pass of its own). Called
// before the draw's own BeforeWrite, which settles whatever this could not; it leaves the vertex
// arrays off.
void GLViewColour_BeforeDraw();
// The copy that GLViewColour_BeforeDraw would draw in now: the texture holding it and its size
// in texels, the target's size and the two rectangles (as GLViewColour_PutOffCopy took them).
struct GLWaitingCopy {
    unsigned texture;
    int textureW, textureH;
    int w, h;
    int src[4], dst[4];
};
// False when none waits for the framebuffer bound for drawing.
bool GLViewColour_CopyForDraw(GLWaitingCopy* copy);
// That copy drawn in by the draw itself, in its own program: the target's colour is its own again.
void GLViewColour_CopyDrawn();
// The framebuffer bound for reading is about to be read back.
void GLViewColour_BeforeRead();
// The pixels of a GL texture are about to change or the texture to go.
void GLViewColour_BeforeTextureChange(unsigned texture);
// A framebuffer is about to be deleted.
void GLViewColour_BeforeFramebufferDelete(unsigned framebuffer);

// A copy of the rectangle (sx0, sy0)-(sx1, sy1) of a surface's framebuffer onto (dx0, dy0)-
// (dx1, dy1) of the bound framebuffer, rows as they are or each texel repeated over a whole
// number of pixels (nearest filtering): put off
// and true when the bound framebuffer is the view's target of w x h and the copy covers it all;
// false, with nothing done, otherwise.
bool GLViewColour_PutOffCopy(Texture* surface, int w, int h, const int src[4], const int dst[4]);
// Where the copy of the view's target over the whole of its w x h window is to come from: the
// framebuffer and the two rectangles; false when the window already shows those pixels. Once
// copied, a window that keeps its frames holds the target's colour too.
bool GLViewColour_PresentFrom(unsigned target, int w, int h, bool windowKeepsFrames, unsigned* from, int src[4],
                              int dst[4]);
// A window nobody sees (an off-screen one) need not take each frame: the present of the target
// over the whole of its w x h window is put off until the window is read or drawn into, or the
// target is deleted, and is made then with the target's pixels of that moment. The next frame's
// first write into the target drops it instead, as that frame's present will replace it: a
// frame's target is only written inside the frame, so a frame whose window nobody reads costs no
// copy into the window, and a read of the window still sees the last frame presented.
void GLViewColour_PutOffPresent(unsigned target, int w, int h, bool windowKeepsFrames);
// The window shows the view's w x h target through an image of its own, not its GL framebuffer:
// until the next frame's first write into the target, a read of the window reads the target.
void GLViewColour_ShownByImage(unsigned target, int w, int h);
// The present put off, made now (nothing when none waits, or the window shows its image).
void GLViewColour_PresentNow();
// True while a present waits (for tests).
bool GLViewColour_PresentWaits();
// The target's colour made its own again.
void GLViewColour_Settle();
// True while the target's colour waits elsewhere (for tests).
bool GLViewColour_HeldElsewhere();
