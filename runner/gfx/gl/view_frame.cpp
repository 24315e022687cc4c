#include "runner/gfx/gl/view_frame.h"

#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/gl_trace.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_colour.h"

namespace {

void FullViewport(int w, int h)
{
    g_GL.Viewport(0, 0, w, h);
    g_GL.Disable(GL_SCISSOR_TEST);
}

}  // namespace

void GLFrame_Begin(int deviceW, int deviceH, bool clear)
{
    if (!GL_Loaded()) return;
    FullViewport(deviceW, deviceH);
    g_GL.DepthMask(GL_TRUE);
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g_GL.ClearColor(0, 0, 0, 1);
    if (clear) {
        GLViewColour_BeforeWrite();
        GLDepthStencil_ForgetBound();
        g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GL_NoteFramebufferWrite();
    }
    // The masks were opened for the clear; the depth test and blending stay as the state cache
    // has them, and the cache learns what the masks now are.
    g_States.NoteGLState(eRS_ZWriteEnable, 1);
    g_States.NoteGLState(eRS_ColorWriteEnable, 15);
}

void GLFrame_End(int deviceW, int deviceH)
{
    if (!GL_Loaded()) return;
    FullViewport(deviceW, deviceH);
    // Handed on, not waited for: the swap keeps the order, a read of pixels waits by itself, and
    // a wait here would hold the next step until the rasteriser had drawn this frame.
    g_GL.Flush();
    GLTrace_EndFrame();
}

void GLFrame_HandOn()
{
    if (GL_Loaded()) g_GL.Flush();
}

void GLFrame_PresentTarget(unsigned framebuffer, int viewW, int viewH, bool windowKeepsFrames)
{
    if (!GL_Loaded() || !framebuffer || viewW <= 0 || viewH <= 0) return;
    // The target's colour may still be held by the surface last copied over all of it: the
    // window takes it from there.
    unsigned from = framebuffer;
    int src[4], dst[4];
    if (!GLViewColour_PresentFrom(framebuffer, viewW, viewH, windowKeepsFrames, &from, src, dst)) return;
    // Rows copied as they are, where a quad over the window would shade every pixel: on a
    // software rasteriser that is most of what an empty frame costs.
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, from);
    g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.BlitFramebufferEXT(src[0], src[1], src[2], src[3], dst[0], dst[1], dst[2], dst[3], GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(g_CurrentFrameBuffer));
    GL_NoteFramebufferWrite();
}

bool GLFrame_WindowKeepsFrames()
{
    if (!GL_Loaded()) return false;
    GLint doubleBuffered = 1;
    g_GL.GetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    return doubleBuffered == 0;
}

void GLFrame_RestoreStates()
{
    // Starts unequal to the count, so the first step sends them all.
    static uint64_t s_writesAtRestore = ~uint64_t(0);
    if (g_FramebufferWrites == s_writesAtRestore) return;
    g_States.Force();
    s_writesAtRestore = g_FramebufferWrites;
}

void GLFrame_Clear(float r, float g, float b, float a)
{
    if (!GL_Loaded()) return;
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g_GL.ClearColor(r, g, b, a);
    GLViewColour_BeforeWrite();
    GLDepthStencil_ForgetBound();
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL_NoteFramebufferWrite();
}

uint32_t GLFrame_ReadPixel(int x, int y)
{
    if (!GL_Loaded()) return 0;
    uint8_t p[4] = {};
    GLViewColour_BeforeRead();
    g_GL.Finish();
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_GL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
