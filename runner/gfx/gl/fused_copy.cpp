#include "runner/gfx/gl/fused_copy.h"

#include <cstdio>

#include "runner/core/memory.h"
#include "runner/gfx/gl/builtin_shaders.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/quad_cull.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"

int g_FusedCopies = 0;

namespace {

// roundEven, which the blend's bytes are rounded with, needs GLSL 1.30; the built-in sources are
// written for 1.20 and build unchanged under it.
const char* const kVertexPreamble = "#version 130\n#define LOWPREC \n#define USE_UNDER\n";
const char* const kPixelPreamble = "#version 130\n#define HIGHPREC \n#define LOWPREC \n#define USE_UNDER\n";
// The forms of g_SVFused, by bit: the white form, and the target kept whole in colour or alpha.
constexpr int kFormWhite = 1, kFormAdd = 2, kFormAddAlpha = 4;
// Marks a form whose sources did not build, so that it is not tried again every frame.
constexpr int kFailed = -2;

// How far inside the quad, in pixels, a pixel centre must lie to be drawn for certain: far more
// than the rasteriser's snapping of corners to its sub-pixel grid.
constexpr float kSlack = 1.0f / 32.0f;

// The draw prepared by GLFusedCopy_Program for GLFusedCopy_Begin.
struct Fused {
    int form = 0;
    unsigned texture = 0;  // the copy's
    float map[4] = {};  // its texture coordinate from the clip position: xy * map.xy + map.zw
};
Fused s_fused;

// What Begin changed, for End to give back.
struct Changed {
    GLint unit = 0, bound = 0;
    GLint mag = 0, min = 0;  // the copy texture's filters
    bool blend = false;
};
Changed s_changed;

// The uniforms of each form, as its program was when last bound.
struct Locations {
    int program = 0;
    GLint texture = -1, map = -1;
};
Locations s_locations[8];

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
        char pre[160];
        std::snprintf(pre, sizeof pre, "%s%s%s%s", kPixelPreamble, (form & kFormWhite) ? "#define USE_WHITE\n" : "",
                      (form & kFormAdd) ? "#define USE_UNDER_ADD\n" : "",
                      (form & kFormAddAlpha) ? "#define USE_UNDER_ADD_ALPHA\n" : "");
        char* vs = GenerateShaderVariation(0, kVertexPreamble, g_VertexCommonHeader, SV_VertexShader, false);
        char* ps = GenerateShaderVariation(0, pre, g_PixelCommonHeader, SV_PixelShader, false);
        const int built = Shader_Add(vs, ps, nullptr, 0, nullptr);
        VXFree(vs);
        VXFree(ps);
        id = built >= 0 ? built : kFailed;
    }
    const GLSLShader* s = Shader_Get(id);
    return s && s->program > 0 ? id : -1;
}

// The blend's form bits: the source weighed by its alpha, the target by one less it or kept
// whole, in colour and in alpha; -1 for any other blend (or none), which keeps the copy first.
int BlendForm(int lean)
{
    if ((lean & kLeanNoBlend) || !Get(GL_BLEND)) return -1;
    if (Get(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || Get(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD) return -1;
    if (Get(GL_BLEND_SRC_RGB) != GL_SRC_ALPHA || Get(GL_BLEND_SRC_ALPHA) != GL_SRC_ALPHA) return -1;
    const auto kept = [](GLint factor, int add) {
        return factor == GL_ONE ? add : factor == GL_ONE_MINUS_SRC_ALPHA ? 0 : -1;
    };
    const int colour = kept(Get(GL_BLEND_DST_RGB), kFormAdd), alpha = kept(Get(GL_BLEND_DST_ALPHA), kFormAddAlpha);
    return colour < 0 || alpha < 0 ? -1 : colour | alpha;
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

// The copy's texture coordinate along one axis from the clip position p (the viewport the whole
// target of `size` pixels): its texel on the line through (d0, s0) and (d1, s1), as the copy drawn
// on its own maps it, over the texture's `texels`; as p * scale + offset.
void Map(int size, int s0, int s1, int d0, int d1, int texels, float* scale, float* offset)
{
    const double perPixel = double(s1 - s0) / double(d1 - d0), at0 = double(s0) - double(d0) * perPixel;
    const double half = double(size) * 0.5;
    *scale = float(half * perPixel / texels);
    *offset = float((half * perPixel + at0) / texels);
}

}  // namespace

int GLFusedCopy_Program(int prim, int count, const uint8_t* data, int format, int lean)
{
    if (prim != ePrim_TriangleList || count != 6 || format != kLayoutTexture || !data) return -1;
    if (g_ActiveUserShaderM != -1 || g_FogState || g_AlphaTestEnable || (lean & kLeanCut)) return -1;
    GLWaitingCopy c;
    if (!GLViewColour_CopyForDraw(&c) || c.dst[0] == c.dst[2] || c.dst[1] == c.dst[3] || c.textureW <= 0 ||
        c.textureH <= 0)
        return -1;
    // One texture holds one filter: a quad drawing the copy's own texture samples it as it was
    // set, which the copy's nearest texel would change under it.
    const Texture* own = StageTexture(g_DefaultTextureStage);
    if (!own || own->glName == c.texture) return -1;
    const int blend = BlendForm(lean);
    if (blend < 0 || !StatesLetEveryFragmentLand(c.w, c.h)) return -1;
    if (!CoversEveryPixel(reinterpret_cast<const SVertexTex*>(data), c.w, c.h)) return -1;
    Fused f;
    f.form = blend | ((lean & kLeanWhite) ? kFormWhite : 0);
    const int id = Form(f.form);
    if (id < 0) return -1;
    f.texture = c.texture;
    Map(c.w, c.src[0], c.src[2], c.dst[0], c.dst[2], c.textureW, &f.map[0], &f.map[2]);
    Map(c.h, c.src[1], c.src[3], c.dst[1], c.dst[3], c.textureH, &f.map[1], &f.map[3]);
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
    }
    g_GL.Uniform1i(l.texture, 1);
    g_GL.Uniform4fv(l.map, 1, s_fused.map);
    // Each pixel takes the copy's texel its centre falls on, whatever filter the texture was last
    // given: a copy scaled by whole numbers puts every centre well inside its texel.
    s_changed.unit = Get(GL_ACTIVE_TEXTURE);
    g_GL.ActiveTexture(GL_TEXTURE1);
    s_changed.bound = Get(GL_TEXTURE_BINDING_2D);
    g_GL.BindTexture(GL_TEXTURE_2D, s_fused.texture);
    g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s_changed.mag);
    g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s_changed.min);
    if (s_changed.mag != GL_NEAREST) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (s_changed.min != GL_NEAREST) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_GL.ActiveTexture(GLenum(s_changed.unit));
    s_changed.blend = Get(GL_BLEND) != 0;
    if (s_changed.blend) g_GL.Disable(GL_BLEND);
}

void GLFusedCopy_End()
{
    g_GL.ActiveTexture(GL_TEXTURE1);
    if (s_changed.mag != GL_NEAREST) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s_changed.mag);
    if (s_changed.min != GL_NEAREST) g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s_changed.min);
    g_GL.BindTexture(GL_TEXTURE_2D, GLuint(s_changed.bound));
    g_GL.ActiveTexture(GLenum(s_changed.unit));
    if (s_changed.blend) g_GL.Enable(GL_BLEND);
}
