#pragma once
// Which framebuffers still hold, in their depth and stencil, what their last whole clear to depth
// 1 and stencil 0 left there: nothing since has drawn with the depth or the stencil test on (GL
// writes neither without its test) nor cleared them otherwise. Clearing such a framebuffer's
// depth and stencil again would change nothing, and the clear leaves them out.
#include <cstdint>

// Before GL draws into the framebuffer bound for drawing with these tests in force.
void GLDepthStencil_BeforeDraw(bool depthTest, bool stencilTest);
// The framebuffer bound for drawing.
unsigned GLDepthStencil_Bound();
// Whether a framebuffer's depth and stencil are as a whole clear to 1 and 0 left them.
bool GLDepthStencil_IsClear(unsigned framebuffer);
bool GLDepthStencil_BoundIsClear();
// After a framebuffer's depth and stencil were cleared: to 1 and 0 over all of it (so that they
// are clear), or otherwise.
void GLDepthStencil_NoteCleared(unsigned framebuffer, bool wholeToDefaults);
// A framebuffer whose depth and stencil are not known any more: deleted, or cleared past this.
void GLDepthStencil_Forget(unsigned framebuffer);
void GLDepthStencil_ForgetBound();
void GLDepthStencil_ForgetAll();
// The depth and stencil drawn through one framebuffer are drawn through another from now on.
void GLDepthStencil_Rename(unsigned from, unsigned to);
