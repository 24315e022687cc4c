#include "runner/gfx/gl/target_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"

namespace {

// How far from a pixel corner a quad's corner may lie and still cover the same pixel centres and
// sample each texel at its centre to the filter's last bit (a filter weight of 1/256 or less).
constexpr float kPixelSlack = 1.0f / 512.0f;

bool Whole(float v, int* out)
{
    float r = std::nearbyint(v);
    if (std::fabs(v - r) > kPixelSlack || std::fabs(r) > 1e7f) return false;
    *out = int(r);
    return true;
}

// Where a point of the room lands in the bound framebuffer's pixels; false when it lies outside
// the depth range (the quad would be clipped away) or behind the eye.
bool ToPixels(float x, float y, float z, const GLint viewport[4], float* px, float* py)
{
    const vxMatrix& m = m_CurrentMatrix[eMatrix_WorldViewProjection];
    const float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float cz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (!(cw > 0) || cz < -cw || cz > cw) return false;
    *px = float(viewport[0]) + (cx / cw + 1.0f) * 0.5f * float(viewport[2]);
    *py = float(viewport[1]) + (cy / cw + 1.0f) * 0.5f * float(viewport[3]);
    return true;
}

// The quad (x, y, w, h)'s four corners in whole pixels of the viewport, corner 0 at (x, y) and
// corner 2 at (x + w, y + h): false unless each lands on a pixel's edge and they make an upright
// rectangle, so that a turn or a shear of the transform shows as corners off the axes.
bool UprightPixelCorners(float x, float y, float w, float h, const GLint viewport[4], int px[4], int py[4])
{
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        float fx, fy;
        if (!ToPixels(xs[i], ys[i], GR_Depth, viewport, &fx, &fy) || !Whole(fx, &px[i]) || !Whole(fy, &py[i]))
            return false;
    }
    return px[1] == px[2] && px[0] == px[3] && py[0] == py[1] && py[2] == py[3];
}

bool StatesLeavePixelsAlone()
{
    if (g_ActiveUserShaderM != -1) return false;
    for (eRenderState s :
         {eRS_AlphaBlendEnable, eRS_AlphaTestEnable, eRS_FogEnable, eRS_ZEnable, eRS_StencilEnable, eRS_CullMode})
        if (g_States.GetRenderState(s) != 0) return false;
    return g_States.GetRenderState(eRS_ColorWriteEnable) == 15;
}

// Whether a copy of the w x h texels of t may stand for the quad that draws them into the bound
// framebuffer: t is a target of its own, not the bound one, nothing of the game's in force changes
// the quad's pixels, and the bound framebuffer is not multisampled (a copy into one is not allowed;
// the quad would be resolved later). The batch is flushed first; viewport is filled.
bool CopyMayStandForQuad(Texture* t, int w, int h, GLint viewport[4])
{
    if (!t || t->framebuffer <= 0 || t->glName == kNoGLName || t->glName == 0 || w <= 0 || h <= 0 || w > t->width ||
        h > t->height || !g_GL.BlitFramebufferEXT || !g_GL.GetIntegerv)
        return false;
    if (t->framebuffer == g_CurrentFrameBuffer || isTextureBoundAsRenderTarget(t)) return false;
    Graphics::Flush();
    if (!StatesLeavePixelsAlone()) return false;
    GLint samples = 0;
    g_GL.GetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples != 0) return false;
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    return true;
}

}  // namespace

namespace Graphics {

bool CopyTargetExact(Texture* t, int w, int h, float x, float y)
{
    GLint viewport[4] = {};
    if (!CopyMayStandForQuad(t, w, h, viewport)) return false;
    // Corner 0 takes texel (0, 0), corner 2 texel (w, h); either direction may run backwards.
    int px[4], py[4];
    if (!UprightPixelCorners(x, y, float(w), float(h), viewport, px, py)) return false;
    if (std::abs(px[2] - px[0]) != w || std::abs(py[2] - py[0]) != h) return false;
    const int left = std::min(px[0], px[2]), bottom = std::min(py[0], py[2]);
    if (left < viewport[0] || bottom < viewport[1] || left + w > viewport[0] + viewport[2] ||
        bottom + h > viewport[1] + viewport[3])
        return false;
    // Over the whole of the view's target, the copy can wait for the window to take it at once.
    const int src[4] = {0, 0, w, h}, dst[4] = {px[0], py[0], px[2], py[2]};
    if (!GLViewColour_PutOffCopy(t, g_CurrFBOWidth, g_CurrFBOHeight, src, dst)) {
        GLViewColour_BeforeWrite();
        g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(t->framebuffer));
        g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(g_CurrentFrameBuffer));
        g_GL.BlitFramebufferEXT(0, 0, w, h, px[0], py[0], px[2], py[2], GL_COLOR_BUFFER_BIT, GL_NEAREST);
        g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(g_CurrentFrameBuffer));
    }
    GL_NoteFramebufferWrite();
    return true;
}

bool PutOffStretchedCopy(Texture* t, int w, int h, float x, float y, float dw, float dh)
{
    GLint viewport[4] = {};
    if (!t || (t->flags & kTexHasMips) || !CopyMayStandForQuad(t, w, h, viewport)) return false;
    // Each pixel must take the texel its centre falls on: nearest filtering, as GL holds it and
    // as the draw would set it.
    const int stage = g_DefaultTextureStage;
    if (g_TextureFilterMag[stage] == 1 || g_TextureFilterMin[stage] == 1 ||
        g_States.GetSamplerState(stage, eSS_MagFilter) == 1 || g_States.GetSamplerState(stage, eSS_MinFilter) == 1)
        return false;
    int px[4], py[4];
    if (!UprightPixelCorners(x, y, dw, dh, viewport, px, py)) return false;
    // A whole number of pixels for each texel, the same for all: then every pixel centre lies well
    // inside its texel, and the copy and the quad take the same one.
    const int sx = std::abs(px[2] - px[0]), sy = std::abs(py[2] - py[0]);
    if (sx < w || sy < h || sx % w != 0 || sy % h != 0) return false;
    const int src[4] = {0, 0, w, h}, dst[4] = {px[0], py[0], px[2], py[2]};
    if (!GLViewColour_PutOffCopy(t, g_CurrFBOWidth, g_CurrFBOHeight, src, dst)) return false;
    GL_NoteFramebufferWrite();
    return true;
}

bool QuadOverwritesTarget(float x, float y, float w, float h)
{
    const int tw = g_CurrFBOWidth, th = g_CurrFBOHeight;
    if (tw <= 0 || th <= 0 || !g_GL.GetIntegerv) return false;
    Flush();
    if (!StatesLeavePixelsAlone()) return false;
    GLint viewport[4] = {}, scissor = 0;
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] != tw || viewport[3] != th) return false;
    g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    if (scissor) {
        GLint box[4] = {};
        g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
        if (box[0] > 0 || box[1] > 0 || box[0] + box[2] < tw || box[1] + box[3] < th) return false;
    }
    // An upright rectangle, either way round, on the target's four edges.
    int px[4], py[4];
    if (!UprightPixelCorners(x, y, w, h, viewport, px, py)) return false;
    return std::min(px[0], px[2]) == 0 && std::max(px[0], px[2]) == tw && std::min(py[0], py[2]) == 0 &&
           std::max(py[0], py[2]) == th;
}

}  // namespace Graphics
