/*
 * Builds an off-screen framebuffer from a colour texture and a combined depth and stencil
 * renderbuffer, lets the colour be bound for sampling, and saves pixels as a PNG. The constructor
 * runs create() and the destructor release(), which own the three GL names between them. bOk
 * records whether the framebuffer came out complete, and the bind, unbind and save methods do
 * nothing without it.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/image_readers.h"

GLRenderTarget::GLRenderTarget(double width, double height) : m_width(width), m_height(height) { create(); }

GLRenderTarget::~GLRenderTarget() { release(); }

// The two notices go out while the framebuffer's name still exists, before GL can give the same
// number to a new object. Zeroing the names makes a second call delete nothing.
void GLRenderTarget::release()
{
    if (m_framebuffer) {
        GLViewColour_BeforeFramebufferDelete(m_framebuffer);
        GLDepthStencil_Forget(m_framebuffer);
        g_GL.DeleteFramebuffersEXT(1, &m_framebuffer);
    }
    if (m_depth) g_GL.DeleteRenderbuffersEXT(1, &m_depth);
    if (m_texture) g_GL.DeleteTextures(1, &m_texture);
    m_framebuffer = m_depth = m_texture = 0;
    bOk = false;
}

bool GLRenderTarget::create()
{
    if (!g_GL.GenFramebuffersEXT) return false;
    int w = int(m_width), h = int(m_height);
    g_GL.GenTextures(1, &m_texture);
    g_GL.BindTexture(GL_TEXTURE_2D, m_texture);
    SetLastTextureDirty(0);
    // Null pixels only allocate the storage: the contents are undefined until something is cleared
    // or drawn.
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    g_GL.GenRenderbuffersEXT(1, &m_depth);
    g_GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_depth);
    g_GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, w, h);

    g_GL.GenFramebuffersEXT(1, &m_framebuffer);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_texture, 0);
    // This first check covers the colour attachment alone and only reports; the one after the
    // depth and stencil are attached decides bOk.
    GLenum status = g_GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        std::printf("Frame buffer error prior to depth generation 0x%04x (%d)\n", status, status);
    // One renderbuffer serves both attachments, as its format packs 24 bits of depth with 8 of
    // stencil.
    g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_depth);
    g_GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_depth);
    status = g_GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    bOk = status == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (!bOk) std::printf("Ooops frame buffer Kaput 0x%04x (%d)\n", status, status);
    // The window's framebuffer is left bound, whether or not the target is complete.
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return bOk;
}

void GLRenderTarget::unbindRenderTarget()
{
    if (bOk) bindFBO(0, -1, -1);
}

void GLRenderTarget::bindTexture()
{
    if (!bOk) return;
    GLViewColour_Settle();
    g_GL.BindTexture(GL_TEXTURE_2D, m_texture);
    SetLastTextureDirty(0);
}

void GLRenderTarget::unbindTexture()
{
    if (!bOk) return;
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    SetLastTextureDirty(0);
}

// Reads whichever framebuffer is bound for reading, so the caller binds this target first. Rows
// are turned over on the way: with a height of 3, image row 0 comes from GL row 2.
bool GLRenderTarget::saveToPNGNamed(const char* name) const
{
    int w = int(m_width), h = int(m_height);
    if (!bOk || w <= 0 || h <= 0) return false;
    size_t row = size_t(w) * 4;
    std::vector<uint8_t> gl(row * size_t(h)), image(row * size_t(h));
    GLViewColour_BeforeRead();
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_GL.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
    // GL's rows start at the bottom; the file's at the top.
    for (int r = 0; r < h; ++r) std::memcpy(&image[size_t(r) * row], &gl[size_t(h - 1 - r) * row], row);
    return WritePNG32(name, image.data(), w, h);
}
