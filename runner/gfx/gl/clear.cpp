#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/graphics_perf.h"

bool g_bManualClear = false;

namespace {

// Drivers that clear badly get a full-target quad instead; the quad writes the z argument as its
// depth and leaves stencil alone.
void ManualClear(unsigned colour, float z, int flags)
{
    vxMatrix world, view, projection;
    Graphics::GetMatrix(eMatrix_World, world.m);
    Graphics::GetMatrix(eMatrix_View, view.m);
    Graphics::GetMatrix(eMatrix_Projection, projection.m);
    g_States.SaveStates();
    Shader* shader = g_ActiveUserShader;
    Shader_Set(nullptr);
    FlushShader();

    // GL writes no depth while the depth test is off, so a depth clear keeps the test on and
    // lets every fragment pass.
    bool depth = (flags & eClear_DepthStencil) != 0;
    g_States.SetRenderState(eRS_ZEnable, depth ? 1 : 0);
    if (depth) g_States.SetRenderState(eRS_ZFunc, 8);  // always
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    g_States.SetRenderState(eRS_AlphaTestEnable, 0);
    g_States.SetRenderState(eRS_Lighting, 0);
    g_States.SetRenderState(eRS_CullMode, eCull_None);
    g_States.SetRenderState(eRS_ColorWriteEnable, (flags & eClear_Colour) ? 15 : 0);
    g_States.SetRenderState(eRS_ZWriteEnable, depth ? 1 : 0);

    vxMatrix identity;
    identity.SetIdentity();
    Graphics::SetMatrices(identity.m, identity.m, identity.m);

    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, 4));
    if (v) {
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], z, colour};
    }
    Graphics::Flush();

    g_States.RestoreStates();
    Graphics::SetMatrices(world.m, view.m, projection.m);
    Shader_Set(shader);
    FlushShader();
}

bool ViewportCoversTarget()
{
    if (old_view_port_x != 0 || old_view_port_y != 0) return false;
    int w = g_CurrFBOWidth, h = g_CurrFBOHeight;
    // Either orientation: a rotated display swaps the two.
    return (old_view_port_w == w && old_view_port_h == h) || (old_view_port_w == h && old_view_port_h == w);
}

// The clear's own states go through the cache like any other, so that restoring the saved ones
// afterwards sends them to GL again; set in GL directly, they would stay off behind its back.
void NormalClear(unsigned colour, int stencil, int flags)
{
    g_States.SaveStates();
    g_States.SetRenderState(eRS_ColorWriteEnable, 15);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    g_States.SetRenderState(eRS_StencilWriteMask, 0xFFFFFFFFu);
    g_States.SetRenderState(eRS_ZWriteEnable, 1);
    g_States.SetRenderState(eRS_StencilEnable, 1);

    GLbitfield mask = 0;
    if (flags & eClear_Colour) {
        g_GL.ClearColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                        float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & eClear_DepthStencil) {
        g_GL.ClearDepth(1.0);
        g_GL.ClearStencil(stencil);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    const bool whole = ViewportCoversTarget();
    // Before the bound framebuffer is asked about its depth and stencil: a surface whose last
    // pixels the view waits for is cleared in its second storage.
    if ((mask & GL_COLOR_BUFFER_BIT) && whole) GLViewColour_BeforeWholeWrite();
    // Depth and stencil that nothing has touched since such a clear are left as they are.
    const GLbitfield depthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    const unsigned framebuffer = (mask & depthStencil) ? GLDepthStencil_Bound() : 0;
    if ((mask & depthStencil) && whole && stencil == 0 && GLDepthStencil_IsClear(framebuffer)) mask &= ~depthStencil;
    g_States.Flush();
    GL_NoteFramebufferWrite();
    if (mask & GL_COLOR_BUFFER_BIT) GLViewColour_BeforeWrite();
    // A clear while a smaller viewport is set stays inside its scissor rectangle.
    if (mask && whole) {
        g_GL.Disable(GL_SCISSOR_TEST);
        g_GL.Clear(mask);
        g_GL.Enable(GL_SCISSOR_TEST);
    } else if (mask) {
        g_GL.Clear(mask);
    }
    if (mask & depthStencil) GLDepthStencil_NoteCleared(framebuffer, whole && stencil == 0);
    g_States.RestoreStates();
}

}  // namespace

namespace Graphics {

void Clear(unsigned colour, float z, int stencil, int flags)
{
    if (flags == 0 || !g_GraphicsInitialised) return;
    PerfBlock timing(0xFF808080, "Clear");
    Flush();
    if (g_bManualClear) ManualClear(colour, z, flags);
    else NormalClear(colour, stencil, flags);
}

}  // namespace Graphics
