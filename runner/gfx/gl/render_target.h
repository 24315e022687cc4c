#pragma once
// Which framebuffer is drawn to: a stack of levels, each remembering a framebuffer, its extra
// colour attachments and its size, so that a target set for a while can be left again exactly.
#include <cstdint>

struct RenderBufferEntry {
    int framebuffer;
    int attachments[4];  // GL textures at colour points 1-3; [0] stays 0
    int width;
    int height;
};

constexpr int kRenderBufferStackSize = 100;

extern RenderBufferEntry g_RenderBufferStack[kRenderBufferStackSize];
extern int g_RenderBufferTop;
extern bool g_RenderBufferStackInitialised;
extern int g_maxColAttachments;
extern int g_defaultDrawBuffer;
extern int g_CurrentFrameBuffer;
// Size of the framebuffer bound last; -1 before any bind.
extern int g_CurrFBOWidth, g_CurrFBOHeight;

// One framebuffer can be watched for writes: every draw and clear notes itself here, so the
// view can tell whether its target changed since it was last shown. A write into the window's
// own framebuffer counts too, since the target's copy there would then be spoilt. -1 watches
// none (the window is then still watched).
extern int g_WatchedFramebuffer;
extern bool g_WatchedFramebufferWritten;
// Every write into any framebuffer counts here: each piece of GL work that sets states past the
// state cache (the frame's clear, the present, the splash, a batch's lean form) also writes.
extern uint64_t g_FramebufferWrites;
inline void GL_NoteFramebufferWrite()
{
    ++g_FramebufferWrites;
    if (g_CurrentFrameBuffer == g_WatchedFramebuffer || g_CurrentFrameBuffer == 0) g_WatchedFramebufferWritten = true;
}
// Starts watching (the flag cleared); a second watch of the same framebuffer keeps the flag.
void GL_WatchFramebuffer(int framebuffer);

void initRenderBufferStack();
bool pushRenderBufferStack();
void popRenderBufferStack();
int countRenderBufferStack();
RenderBufferEntry topRenderBufferStack();
void bindFBO(int framebuffer, int width, int height);
void _UpdateActiveDrawBuffers();
void DBG_BIND_FRAMEBUFFER(int framebuffer);
// What was drawn through one framebuffer goes through another: each level of the stack naming it
// names the other, bound again when it is the current one.
void GL_RenameFramebuffer(int from, int to);
struct Texture;

// Builds the framebuffer of a render-target texture that has its GL texture: colour at point 0
// and, when the texture asks for depth, depth and stencil renderbuffers in the form the driver
// offers. The names go into the texture, so freeing it frees them; the framebuffer, or 0.
uint32_t _SetupRenderTargetFBO(Texture* texture, int width, int height);
// Whether drawing goes into this texture now: its framebuffer is the current one or its GL
// texture is one of the current extra colour targets. Sampling it then would read what is drawn.
bool isTextureBoundAsRenderTarget(const Texture* texture);
// Whether one of the eight stages holds a texture drawn through this (non-zero) framebuffer.
bool isSurfaceBoundAsTexture(int framebuffer);

namespace Graphics {
bool SaveRenderTarget();
bool RestoreRenderTarget();
// Slot 0 draws into the texture's framebuffer (built on first use); slots 1-3 attach the texture
// as an extra colour target of the surface framebuffer already bound, and do nothing on the
// window's. False for a slot the driver does not offer.
bool SetRenderTarget(int slot, Texture* texture);
// w x h RGBA pixels of a render-target texture at (x, y), top row first, in a block the caller
// frees with MemoryManager::Free; null when the texture has no framebuffer or the rectangle is
// empty. The caller keeps the rectangle inside the texture.
uint8_t* Surface_GrabRect(Texture* texture, int x, int y, int w, int h);
}  // namespace Graphics

// The view's own render target: a colour texture with a packed depth-stencil buffer.
class GLRenderTarget {
public:
    GLRenderTarget(double width, double height);
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    bool create();
    void bindRenderTarget() {}
    void unbindRenderTarget();
    void bindTexture();
    void unbindTexture();
    float width() const { return float(m_width); }
    float height() const { return float(m_height); }
    float aspectWbyH() const { return float(m_width / m_height); }
    bool isOk() const { return bOk; }
    // The bound framebuffer's pixels of this size as a PNG file under the save area.
    bool saveToPNGNamed(const char* name) const;
    uint32_t textureName() const { return m_texture; }
    uint32_t depthTextureName() const { return m_depth; }
    uint32_t renderBuffer() const { return m_framebuffer; }

private:
    void release();

    double m_width, m_height;
    bool bOk = false;
    uint32_t m_texture = 0, m_depth = 0, m_framebuffer = 0;
};
