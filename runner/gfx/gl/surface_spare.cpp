#include "runner/gfx/gl/surface_spare.h"

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/view_colour.h"

namespace {

struct Spare {
    Texture* owner = nullptr;
    GLuint framebuffer = 0, texture = 0;
    // What it was made to match: a surface made again at the same address is not its owner.
    int w = 0, h = 0, depth = -1, stencil = -1;
};
Spare s_spare;

bool Fits(const Texture* t)
{
    return s_spare.owner == t && s_spare.w == t->width && s_spare.h == t->height && s_spare.depth == t->depthBuffer &&
           s_spare.stencil == t->stencilBuffer;
}

// Colour of the surface's size and form, with the surface's own depth and stencil buffers.
bool Make(Texture* t)
{
    GLuint texture = 0, framebuffer = 0;
    g_GL.GenTextures(1, &texture);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    SetLastTextureDirty();
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_GL.GenFramebuffersEXT(1, &framebuffer);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    if (t->depthBuffer > 0) {
        const GLuint depth = GLuint(t->depthBuffer);
        g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
        // A packed buffer sits at both points; a separate stencil buffer has its own name.
        const GLuint stencil = t->stencilBuffer > 0          ? GLuint(t->stencilBuffer)
                               : g_SupportPackedDepthStencil ? depth
                                                             : 0;
        if (stencil)
            g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                            stencil);
    }
    const bool complete = g_GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(g_CurrentFrameBuffer));
    if (!complete) {
        g_GL.DeleteFramebuffersEXT(1, &framebuffer);
        g_GL.DeleteTextures(1, &texture);
        return false;
    }
    s_spare = {t, framebuffer, texture, t->width, t->height, t->depthBuffer, t->stencilBuffer};
    return true;
}

// Extra colour points belong to a framebuffer: a level drawing through them could not move.
bool DrawnWithExtras(int framebuffer)
{
    for (int level = 0; level <= g_RenderBufferTop; ++level) {
        const RenderBufferEntry& e = g_RenderBufferStack[level];
        if (e.framebuffer == framebuffer && (e.attachments[1] || e.attachments[2] || e.attachments[3])) return true;
    }
    return false;
}

}  // namespace

bool GLSurfaceSpare_Swap(Texture* t, unsigned* framebuffer, unsigned* texture)
{
    if (!t || t->framebuffer <= 0 || t->glName == kNoGLName || t->glName == 0 || t->width <= 0 || t->height <= 0 ||
        !g_GL.GenFramebuffersEXT || DrawnWithExtras(t->framebuffer))
        return false;
    if (!Fits(t)) {
        if (s_spare.owner) GLSurfaceSpare_Drop(s_spare.owner);
        if (!Make(t)) return false;
    }
    const GLuint oldFramebuffer = GLuint(t->framebuffer), oldTexture = t->glName;
    t->framebuffer = int(s_spare.framebuffer);
    t->glName = s_spare.texture;
    s_spare.framebuffer = oldFramebuffer;
    s_spare.texture = oldTexture;
    // Both storages share the depth and stencil buffers: what is known of them moves along.
    GLDepthStencil_Rename(oldFramebuffer, unsigned(t->framebuffer));
    GL_RenameFramebuffer(int(oldFramebuffer), t->framebuffer);
    // Another GL texture now: bound again, with every sampler setting, at its next use.
    SetLastTextureDirty();
    t->applyAll = true;
    t->samplerStamp = -1;
    *framebuffer = oldFramebuffer;
    *texture = oldTexture;
    return true;
}

void GLSurfaceSpare_Drop(Texture* t)
{
    if (!t || s_spare.owner != t) return;
    const Spare spare = s_spare;
    s_spare = {};
    // Without a context (the view already let it go) the names went with it.
    if (!g_GL.DeleteFramebuffersEXT) return;
    GLViewColour_BeforeFramebufferDelete(spare.framebuffer);
    GLDepthStencil_Forget(spare.framebuffer);
    g_GL.DeleteFramebuffersEXT(1, &spare.framebuffer);
    g_GL.DeleteTextures(1, &spare.texture);
}

bool GLSurfaceSpare_Has(const Texture* t) { return t && s_spare.owner == t; }
