#include "runner/gfx/gl/fused_copy.h"

#include "runner/core/memory.h"
#include "runner/gfx/gl/builtin_shaders.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/quad_cull.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"

int g_FusedCopies = 0;

namespace {

// texelFetch, which takes the copy's texel whatever filter its texture was last given, needs
// GLSL 1.30; the built-in sources are written for 1.20 and build unchanged under it.
const char* const kVertexPreamble = "#version 130\n#define LOWPREC \n";
const char* const kPixelPreamble = "#version 130\n#define HIGHPREC \n#define LOWPREC \n#define USE_UNDER\n";
const char* const kWhitePixelPreamble =
    "#version 130\n#define HIGHPREC \n#define LOWPREC \n#define USE_UNDER\n#define USE_WHITE\n";
// Marks a form whose sources did not build, so that it is not tried again every frame.
constexpr int kFailed = -2;

// How far inside the quad, in pixels, a pixel centre must lie to be drawn for certain: far more
// than the rasteriser's snapping of corners to its sub-pixel grid.
constexpr float kSlack = 1.0f / 32.0f;

// The draw prepared by GLFusedCopy_Program for GLFusedCopy_Begin.
struct Fused {
    int form = 0;  // of g_SVFused
    unsigned texture = 0;  // the copy's
    float map[4] = {};  // its texel from the framebuffer coordinate: xy * map.xy + map.zw
    float colour[4] = {}, alpha[4] = {};  // the blend factors, source (k0, k1) then target
};
Fused s_fused;

// What Begin changed, for End to give back.
struct Changed {
    GLint unit = 0, bound = 0;
    bool blend = false;
};
Changed s_changed;

// The uniforms of each form, as its program was when last bound.
struct Locations {
    int program = 0;
    GLint texture = -1, map = -1, colour = -1, alpha = -1;
};
Locations s_locations[2];

GLint Get(GLenum which)
{
    GLint v = 0;
    g_GL.GetIntegerv(which, &v);
    return v;
}

int Form(int form)
{
    int& id = g_SVFused[form];
    if (id == -1) {
        char* vs = GenerateShaderVariation(0, kVertexPreamble, g_VertexCommonHeader, SV_VertexShader, false);
        char* ps = GenerateShaderVariation(0, form ? kWhitePixelPreamble : kPixelPreamble, g_PixelCommonHeader,
                                           SV_PixelShader, false);
        const int built = Shader_Add(vs, ps, nullptr, 0, nullptr);
        VXFree(vs);
        VXFree(ps);
        id = built >= 0 ? built : kFailed;
    }
    const GLSLShader* s = Shader_Get(id);
    return s && s->program > 0 ? id : -1;
}

// A blend factor as k0 + k1 * source alpha; false for one the program does not make.
bool Factor(GLint factor, float* k)
{
    switch (factor) {
    case GL_ZERO:
        k[0] = 0, k[1] = 0;
        return true;
    case GL_ONE:
        k[0] = 1, k[1] = 0;
        return true;
    case GL_SRC_ALPHA:
        k[0] = 0, k[1] = 1;
        return true;
    case GL_ONE_MINUS_SRC_ALPHA:
        k[0] = 1, k[1] = -1;
        return true;
    default:
        return false;
    }
}

// The blend the draw would be given, as factors; the lean form that leaves blending off, or
// blending off, writes the source as it is.
bool Blend(int lean, Fused* f)
{
    if ((lean & kLeanNoBlend) || !Get(GL_BLEND)) {
        f->colour[0] = f->alpha[0] = 1, f->colour[1] = f->alpha[1] = 0;
        f->colour[2] = f->alpha[2] = 0, f->colour[3] = f->alpha[3] = 0;
        return true;
    }
    if (Get(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || Get(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD) return false;
    return Factor(Get(GL_BLEND_SRC_RGB), f->colour) && Factor(Get(GL_BLEND_DST_RGB), f->colour + 2) &&
           Factor(Get(GL_BLEND_SRC_ALPHA), f->alpha) && Factor(Get(GL_BLEND_DST_ALPHA), f->alpha + 2);
}

// Whether every fragment of the draw lands on its pixel and only the colour changes: no test that
// could keep it out, all four channels written, the whole w x h target the viewport and no scissor
// box inside it.
bool StatesLetEveryFragmentLand(int w, int h)
{
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        if (Get(cap)) return false;
    GLint mask[4] = {}, viewport[4] = {};
    g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
    if (!mask[0] || !mask[1] || !mask[2] || !mask[3]) return false;
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] != w || viewport[3] != h) return false;
    if (!Get(GL_SCISSOR_TEST)) return true;
    GLint box[4] = {};
    g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
    return box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= w && box[1] + box[3] >= h;
}

// Whether the quad covers every pixel centre of a w x h viewport.
bool CoversEveryPixel(const SVertexTex* six, int w, int h)
{
    float box[4];
    if (!QuadCull_Rectangle(six, m_CurrentMatrix[eMatrix_WorldViewProjection].m, w, h, box)) return false;
    return box[0] <= 0.5f - kSlack && box[1] <= 0.5f - kSlack && box[2] >= float(w) - 0.5f + kSlack &&
           box[3] >= float(h) - 0.5f + kSlack;
}

// The copy's texel along one axis: the line through (d0, s0) and (d1, s1), as the copy drawn on
// its own maps it.
void Map(int s0, int s1, int d0, int d1, float* scale, float* offset)
{
    *scale = float(s1 - s0) / float(d1 - d0);
    *offset = float(s0) - float(d0) * *scale;
}

}  // namespace

int GLFusedCopy_Program(int prim, int count, const uint8_t* data, int format, int lean)
{
    if (prim != ePrim_TriangleList || count != 6 || format != kLayoutTexture || !data) return -1;
    if (g_ActiveUserShaderM != -1 || g_FogState || g_AlphaTestEnable || (lean & kLeanCut)) return -1;
    unsigned texture = 0;
    int w = 0, h = 0, src[4], dst[4];
    if (!GLViewColour_CopyForDraw(&texture, &w, &h, src, dst) || dst[0] == dst[2] || dst[1] == dst[3]) return -1;
    Fused f;
    if (!StatesLetEveryFragmentLand(w, h) || !Blend(lean, &f)) return -1;
    if (!CoversEveryPixel(reinterpret_cast<const SVertexTex*>(data), w, h)) return -1;
    f.form = (lean & kLeanWhite) ? 1 : 0;
    const int id = Form(f.form);
    if (id < 0) return -1;
    f.texture = texture;
    Map(src[0], src[2], dst[0], dst[2], &f.map[0], &f.map[2]);
    Map(src[1], src[3], dst[1], dst[3], &f.map[1], &f.map[3]);
    s_fused = f;
    return id;
}

void GLFusedCopy_Begin(const GLSLShader* s)
{
    GLViewColour_CopyDrawn();
    ++g_FusedCopies;
    Locations& l = s_locations[s_fused.form];
    if (l.program != s->program) {
        l.program = s->program;
        l.texture = g_GL.GetUniformLocation(GLuint(s->program), "kv_UnderTexture");
        l.map = g_GL.GetUniformLocation(GLuint(s->program), "kv_UnderMap");
        l.colour = g_GL.GetUniformLocation(GLuint(s->program), "kv_UnderColourFactors");
        l.alpha = g_GL.GetUniformLocation(GLuint(s->program), "kv_UnderAlphaFactors");
    }
    g_GL.Uniform1i(l.texture, 1);
    g_GL.Uniform4fv(l.map, 1, s_fused.map);
    g_GL.Uniform4fv(l.colour, 1, s_fused.colour);
    g_GL.Uniform4fv(l.alpha, 1, s_fused.alpha);
    s_changed.unit = Get(GL_ACTIVE_TEXTURE);
    g_GL.ActiveTexture(GL_TEXTURE1);
    s_changed.bound = Get(GL_TEXTURE_BINDING_2D);
    g_GL.BindTexture(GL_TEXTURE_2D, s_fused.texture);
    g_GL.ActiveTexture(GLenum(s_changed.unit));
    s_changed.blend = Get(GL_BLEND) != 0;
    if (s_changed.blend) g_GL.Disable(GL_BLEND);
}

void GLFusedCopy_End()
{
    g_GL.ActiveTexture(GL_TEXTURE1);
    g_GL.BindTexture(GL_TEXTURE_2D, GLuint(s_changed.bound));
    g_GL.ActiveTexture(GLenum(s_changed.unit));
    if (s_changed.blend) g_GL.Enable(GL_BLEND);
}
