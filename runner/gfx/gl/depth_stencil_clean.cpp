/*
 * Keeps a list of framebuffer names whose depth and stencil are still as a whole clear left them.
 * NormalClear adds to it and consults it to skip a repeated clear, and draws with either test on
 * take the bound name out.
 */
#include "runner/gfx/gl/depth_stencil_clean.h"

#include <algorithm>
#include <vector>

#include "runner/gfx/gl/gl_api.h"

namespace {

// Few framebuffers are clear at once: the view's target and a surface or two.
std::vector<unsigned> s_clear;

}  // namespace

unsigned GLDepthStencil_Bound()
{
    // Stays 0, the name of the window's own framebuffer, if the query cannot be made.
    GLint name = 0;
    if (g_GL.GetIntegerv) g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &name);
    return unsigned(name);
}

bool GLDepthStencil_IsClear(unsigned framebuffer)
{
    return std::find(s_clear.begin(), s_clear.end(), framebuffer) != s_clear.end();
}

void GLDepthStencil_Forget(unsigned framebuffer)
{
    s_clear.erase(std::remove(s_clear.begin(), s_clear.end(), framebuffer), s_clear.end());
}

void GLDepthStencil_ForgetBound()
{
    // With nothing listed, the driver is not queried, which keeps this cheap on each draw.
    if (!s_clear.empty()) GLDepthStencil_Forget(GLDepthStencil_Bound());
}

void GLDepthStencil_ForgetAll() { s_clear.clear(); }

void GLDepthStencil_Rename(unsigned from, unsigned to)
{
    // Read before both names are removed; clearing out the target name first drops its old state
    // and prevents a double entry.
    const bool clear = GLDepthStencil_IsClear(from);
    GLDepthStencil_Forget(from);
    GLDepthStencil_Forget(to);
    if (clear) s_clear.push_back(to);
}

void GLDepthStencil_BeforeDraw(bool depthTest, bool stencilTest)
{
    if (depthTest || stencilTest) GLDepthStencil_ForgetBound();
}

bool GLDepthStencil_BoundIsClear() { return !s_clear.empty() && GLDepthStencil_IsClear(GLDepthStencil_Bound()); }

void GLDepthStencil_NoteCleared(unsigned framebuffer, bool wholeToDefaults)
{
    if (!wholeToDefaults) GLDepthStencil_Forget(framebuffer);
    else if (!GLDepthStencil_IsClear(framebuffer)) s_clear.push_back(framebuffer);
}
