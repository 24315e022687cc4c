#include "runner/gfx/gl/render_target.h"

#include <cstdio>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/display.h"

namespace {

constexpr RenderBufferEntry kEmptyEntry = {0, {0, 0, 0, 0}, -1, -1};

// The y direction each level was drawn with when a level was pushed over it. A level's
// framebuffer alone does not tell: the window and the view's own target are drawn y upwards,
// a surface y downwards, and any of them can lie below a surface.
int s_levelOrientation[kRenderBufferStackSize];

struct StackStart {
    StackStart()
    {
        for (RenderBufferEntry& e : g_RenderBufferStack) e = kEmptyEntry;
        for (int& o : s_levelOrientation) o = 1;
    }
};

const char* s_bindFile = "";
int s_bindLine = 0;

void NoteBind(const char* file, int line)
{
    s_bindFile = file;
    s_bindLine = line;
}

RenderBufferEntry& Current() { return g_RenderBufferStack[g_RenderBufferTop]; }

void EnsureStack()
{
    if (!g_RenderBufferStackInitialised) initRenderBufferStack();
}

// Extra colour points are per framebuffer; leaving one attached would make a later bind of the
// same texture sample what it is drawing into.
void DetachExtras(RenderBufferEntry& e, bool forget)
{
    for (int i = 1; i < g_maxColAttachments && i < 4; ++i) {
        if (!e.attachments[i]) continue;
        g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GLenum(GL_COLOR_ATTACHMENT0_EXT + i), GL_TEXTURE_2D, 0, 0);
        if (forget) e.attachments[i] = 0;
    }
}

}  // namespace

RenderBufferEntry g_RenderBufferStack[kRenderBufferStackSize];
static StackStart s_stackStart;
int g_RenderBufferTop = 0;
bool g_RenderBufferStackInitialised = false;
int g_maxColAttachments = 1;
int g_defaultDrawBuffer = GL_BACK;
int g_CurrentFrameBuffer = 0;
int g_CurrFBOWidth = -1, g_CurrFBOHeight = -1;
int g_WatchedFramebuffer = -1;
bool g_WatchedFramebufferWritten = false;
uint64_t g_FramebufferWrites = 0;

void GL_WatchFramebuffer(int framebuffer)
{
    if (framebuffer == g_WatchedFramebuffer) return;
    g_WatchedFramebuffer = framebuffer;
    g_WatchedFramebufferWritten = false;
}

void initRenderBufferStack()
{
    g_RenderBufferStackInitialised = true;
    g_RenderBufferTop = 0;
    g_RenderBufferStack[0] = {0, {0, 0, 0, 0}, g_DeviceWidth, g_DeviceHeight};
    g_CurrFBOWidth = g_DeviceWidth;
    g_CurrFBOHeight = g_DeviceHeight;
    GLint n = 1, draw = GL_BACK;
    g_GL.GetIntegerv(GL_MAX_COLOR_ATTACHMENTS_EXT, &n);
    g_GL.GetIntegerv(GL_DRAW_BUFFER, &draw);
    g_maxColAttachments = n < 1 ? 1 : (n > 4 ? 4 : n);
    g_defaultDrawBuffer = draw;
}

bool pushRenderBufferStack()
{
    EnsureStack();
    if (g_RenderBufferTop >= kRenderBufferStackSize - 1) return false;
    g_RenderBufferStack[g_RenderBufferTop + 1] = g_RenderBufferStack[g_RenderBufferTop];
    s_levelOrientation[g_RenderBufferTop] = g_RenderTargetActive;
    ++g_RenderBufferTop;
    return true;
}

void popRenderBufferStack()
{
    if (g_RenderBufferTop > 0) --g_RenderBufferTop;
}

int countRenderBufferStack() { return g_RenderBufferTop; }

RenderBufferEntry topRenderBufferStack()
{
    return g_RenderBufferTop > 0 ? g_RenderBufferStack[g_RenderBufferTop - 1] : kEmptyEntry;
}

void DBG_BIND_FRAMEBUFFER(int framebuffer)
{
    if (framebuffer == -1) dbg_csol->Output("File: %s\n, Line: %d\n\n", s_bindFile, s_bindLine);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(framebuffer));
}

void bindFBO(int framebuffer, int width, int height)
{
    EnsureStack();
    RenderBufferEntry& e = Current();
    if (e.framebuffer != 0) DetachExtras(e, true);
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(framebuffer);
    e.framebuffer = framebuffer;
    e.width = width;
    e.height = height;
    g_CurrentFrameBuffer = framebuffer;
    g_CurrFBOWidth = width;
    g_CurrFBOHeight = height;
    _UpdateActiveDrawBuffers();
}

void GL_RenameFramebuffer(int from, int to)
{
    EnsureStack();
    for (int level = 0; level <= g_RenderBufferTop; ++level)
        if (g_RenderBufferStack[level].framebuffer == from) g_RenderBufferStack[level].framebuffer = to;
    if (g_CurrentFrameBuffer != from) return;
    g_CurrentFrameBuffer = to;
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(to);
    _UpdateActiveDrawBuffers();
}

void _UpdateActiveDrawBuffers()
{
    const RenderBufferEntry& e = Current();
    if (e.framebuffer == 0) {
        g_GL.DrawBuffer(GLenum(g_defaultDrawBuffer));
        return;
    }
    GLenum buffers[4] = {GL_COLOR_ATTACHMENT0_EXT};
    int n = 1;
    for (int i = 1; i < 4; ++i)
        if (e.attachments[i]) buffers[n++] = GLenum(GL_COLOR_ATTACHMENT0_EXT + i);
    g_GL.DrawBuffers(n, buffers);
}

namespace {

GLuint NewRenderbuffer(GLenum storage, int width, int height)
{
    GLuint rb = 0;
    g_GL.GenRenderbuffersEXT(1, &rb);
    g_GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
    g_GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, storage, width, height);
    return rb;
}

// Depth and stencil in the form the driver offers: one packed buffer at both points, or a depth
// buffer with an optional separate stencil buffer.
void AttachDepthStencil(Texture* t, int width, int height)
{
    if (g_SupportPackedDepthStencil) {
        GLuint rb = NewRenderbuffer(GL_DEPTH24_STENCIL8_EXT, width, height);
        g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rb);
        g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rb);
        t->depthBuffer = int(rb);
        return;
    }
    GLuint depth = NewRenderbuffer(g_Support24bitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width, height);
    g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    t->depthBuffer = int(depth);
    if (g_SupportSeparate8bitStencil) {
        GLuint stencil = NewRenderbuffer(GL_STENCIL_INDEX8_EXT, width, height);
        dbg_csol->Output("StencilID: %d\n", int(stencil));
        g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, stencil);
        t->stencilBuffer = int(stencil);
    }
}

}  // namespace

uint32_t _SetupRenderTargetFBO(Texture* t, int width, int height)
{
    if (!t || t->glName == kNoGLName || t->glName == 0) return 0;
    // What is drawn into it is not known to the CPU.
    t->alphaKind = kAlphaMixed;
    GLViewColour_BeforeTextureChange(t->glName);
    g_GL.BindTexture(GL_TEXTURE_2D, t->glName);
    SetLastTextureDirty();
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLuint fb = 0;
    g_GL.GenFramebuffersEXT(1, &fb);
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(int(fb));
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t->glName, 0);
    t->framebuffer = int(fb);
    if (t->flags & (kTexWantsDepth | kTexWantsDepth2)) AttachDepthStencil(t, width, height);
    // A new target starts transparent with far depth, whatever GL left in its memory. The viewport
    // and scissor in effect are put back as they were: before the first frame has set a view port
    // (a surface made while a room starts) the cached one is still empty.
    GLint viewport[4] = {0, 0, 0, 0}, scissor[4] = {0, 0, 0, 0};
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    g_GL.GetIntegerv(GL_SCISSOR_BOX, scissor);
    g_GL.Viewport(0, 0, width, height);
    g_GL.Scissor(0, 0, width, height);
    g_GL.ClearColor(0, 0, 0, 0);
    g_GL.ClearDepth(1.0);
    g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GLDepthStencil_Forget(fb);
    g_GL.Enable(GL_SCISSOR_TEST);
    g_GL.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    g_GL.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    GLenum status = g_GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        dbg_csol->Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
    return fb;
}

bool isTextureBoundAsRenderTarget(const Texture* t)
{
    if (!t) return false;
    EnsureStack();
    const RenderBufferEntry& e = Current();
    if (t->framebuffer > 0 && t->framebuffer == e.framebuffer) return true;
    if (t->glName == kNoGLName || t->glName == 0) return false;
    for (int i = 1; i < 4; ++i)
        if (e.attachments[i] && uint32_t(e.attachments[i]) == t->glName) return true;
    return false;
}

bool isSurfaceBoundAsTexture(int framebuffer)
{
    if (framebuffer <= 0) return false;
    for (int stage = 0; stage < 8; ++stage) {
        const Texture* t = StageTexture(stage);
        if (t && t->framebuffer == framebuffer) return true;
    }
    return false;
}

namespace Graphics {

bool SaveRenderTarget() { return pushRenderBufferStack(); }

bool RestoreRenderTarget()
{
    Flush();
    EnsureStack();
    if (g_RenderBufferTop == 0) return false;
    DetachExtras(Current(), false);
    const RenderBufferEntry& below = g_RenderBufferStack[g_RenderBufferTop - 1];
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(below.framebuffer);
    g_CurrentFrameBuffer = below.framebuffer;
    g_CurrFBOWidth = below.width;
    g_CurrFBOHeight = below.height;
    --g_RenderBufferTop;
    // The level below is drawn as it was before the push: a surface left for a nested one keeps
    // y downwards, the window or the view's target below gets y upwards back.
    g_RenderTargetActive = s_levelOrientation[g_RenderBufferTop];
    return true;
}

bool SetRenderTarget(int slot, Texture* t)
{
    Flush();
    if (slot < 0 || slot >= g_maxColAttachments || !t) return false;
    EnsureStack();
    if (t->glName == kNoGLName) PrefetchTexture(t);
    if (t->glName == kNoGLName || t->glName == 0) return false;
    if (t->framebuffer <= 0) _SetupRenderTargetFBO(t, t->width, t->height);
    if (slot == 0) {
        if (t->framebuffer > 0) {
            bindFBO(t->framebuffer, t->width, t->height);
            g_RenderTargetActive = -1;
        }
        return true;
    }
    RenderBufferEntry& e = Current();
    if (e.framebuffer == 0 || e.framebuffer == int(g_defaultFramebuffer)) return true;
    // Drawn into through this framebuffer, the texture's own pixels are needed as they are.
    GLViewColour_BeforeTextureChange(t->glName);
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GLenum(GL_COLOR_ATTACHMENT0_EXT + slot), GL_TEXTURE_2D, t->glName,
                                 0);
    e.attachments[slot] = int(t->glName);
    t->alphaKind = kAlphaMixed;
    _UpdateActiveDrawBuffers();
    return true;
}

uint8_t* Surface_GrabRect(Texture* t, int x, int y, int w, int h)
{
    if (!t || t->framebuffer <= 0 || w <= 0 || h <= 0) return nullptr;
    Flush();
    auto* out = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(t->framebuffer);
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // A surface is drawn with y downwards into its texture, so its rows are already top first.
    g_GL.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    NoteBind(__FILE__, __LINE__);
    DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
    return out;
}

}  // namespace Graphics
