#include "runner/gfx/gl/vertex_batch.h"

#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/builtin_shaders.h"
#include "runner/gfx/gl/clip_cull.h"
#include "runner/gfx/lights.h"
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/fused_copy.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/quad_cull.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_format.h"

uint8_t* SrcVerts = nullptr;
int g_sizeSrcVerts = 0;
int g_maxSrcVerts = 0;
int g_LastPrimType = -1;
void* g_pLastTexture = nullptr;
int g_LastVertexFormat = 0;
int g_LastVertexSize = 1;
int g_CurrentVertexCount = 0;
int g_LastBatchStart = 0;
int g_MaxVertCount = 0;
int g_TrianglesDrawn = 0;
int g_numVertexBatches = 0;

namespace {

// Large enough for a crowded frame of sprites in one list, so that hidden ones can be found.
constexpr int kMaxBatchVertices = 1 << 18;

int VertexSize(int format)
{
    if (format == kLayoutColour || format == kLayoutTexture || format == kLayoutNormal) return format;
    if (format & kVertexFormatFlag) {
        if (VertexFormat* f = GetVertexFormat(format); f && f->byteSize > 0) return f->byteSize;
    }
    dbg_csol->Output("Invalid vertex format: 0x%x\n", unsigned(format));
    return 1;
}

void CopyVertex(int to, int from)
{
    std::memmove(SrcVerts + size_t(to) * size_t(g_LastVertexSize), SrcVerts + size_t(from) * size_t(g_LastVertexSize),
                 size_t(g_LastVertexSize));
}

// Repeats the old strip's last vertex and the new strip's first, once the new strip is written.
void CompleteStripJoin()
{
    int s = g_LastBatchStart;
    if (s <= 0) return;
    CopyVertex(s, s - 1);
    if (s % 2 == 0) {
        CopyVertex(s + 1, s + 2);
    } else {
        CopyVertex(s + 1, s + 3);
        CopyVertex(s + 2, s + 3);
    }
    g_LastBatchStart = 0;
}

GLenum Mode(int prim)
{
    switch (prim) {
    case ePrim_PointList:
        return GL_POINTS;
    case ePrim_LineList:
        return GL_LINES;
    case ePrim_LineStrip:
        return GL_LINE_STRIP;
    case ePrim_TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case ePrim_TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// The attribute arrays switched on in GL, a bit per location, and those the batch being drawn
// takes. A batch switches on what it takes and off what the last one took and it does not, so
// that a run of batches of one layout leaves the driver's vertex layout as it was: a software
// rasteriser builds its vertex fetch again at every change. The scene's end switches all off.
uint32_t s_arraysOn = 0;
uint32_t s_arraysWanted = 0;

void EnableAttrib(int location)
{
    if (location < 0 || location >= 32) return;
    s_arraysWanted |= 1u << location;
}

void SyncArrays()
{
    for (uint32_t on = s_arraysWanted & ~s_arraysOn; on; on &= on - 1)
        g_GL.EnableVertexAttribArray(GLuint(__builtin_ctz(on)));
    for (uint32_t off = s_arraysOn & ~s_arraysWanted; off; off &= off - 1)
        g_GL.DisableVertexAttribArray(GLuint(__builtin_ctz(off)));
    s_arraysOn = s_arraysWanted;
}

// Where each attribute's array was last pointed in client memory, so that a run of batches drawn
// from the batch storage does not point them again: each pointing costs the driver a new look at
// the array, even to the same place. An array pointed into a buffer object is not kept (a buffer
// deleted and made again may come back under the same name, without its arrays), and whatever else
// points arrays makes the batch forget them all.
struct ArrayPointer {
    const void* at;
    GLint size;
    GLenum type;
    GLboolean normalised;
    GLsizei stride;
    bool known;
};
ArrayPointer s_pointers[32];

void ForgetPointers()
{
    for (ArrayPointer& p : s_pointers) p.known = false;
}

// `client`: `at` is an address in memory, not an offset into the bound buffer.
void PointArray(GLuint location, GLint size, GLenum type, GLboolean normalised, GLsizei stride, const void* at,
                bool client)
{
    if (location < 32) {
        ArrayPointer& p = s_pointers[location];
        if (client && p.known && p.at == at && p.size == size && p.type == type && p.normalised == normalised &&
            p.stride == stride)
            return;
        p = ArrayPointer{at, size, type, normalised, stride, client};
    }
    g_GL.VertexAttribPointer(location, size, type, normalised, stride, at);
}

int LayoutMask(int format, const VertexFormat* f)
{
    if (format == kLayoutColour) return 3;
    if (format == kLayoutTexture) return 7;
    if (format == kLayoutNormal) return 15;
    int mask = 0;
    for (int i = 0; f && i < f->count; ++i) {
        switch (f->elements[i].usage) {
        case 1:
            mask |= 1;
            break;
        case 2:
            mask |= 2;
            break;
        case 3:
            mask |= 8;
            break;
        case 4:
            mask |= 4;
            break;
        default:
            break;
        }
    }
    return mask;
}

// Where each element of a user format goes in the shader: the attribute location per element,
// -1 for elements the shader does not take.
void MatchUserFormat(const GLSLShader* s, const VertexFormat* f, int* locations)
{
    for (int i = 0; i < f->count; ++i) locations[i] = -1;
    if (s->attribCount == 0) {
        for (int i = 0; i < f->count; ++i) {
            switch (f->elements[i].usage) {
            case 1:
                locations[i] = s->posAttrib;
                break;
            case 2:
                locations[i] = s->colourAttrib;
                break;
            case 3:
                locations[i] = s->normalAttrib;
                break;
            case 4:
                locations[i] = s->texcoordAttrib;
                break;
            default:
                break;
            }
        }
        return;
    }
    bool usages = false;
    for (int a = 0; a < s->attribCount; ++a) usages |= s->attribUsages[a] != 0;
    if (!usages) {
        for (int a = 0; a < s->attribCount && a < f->count; ++a) locations[a] = s->attribLocations[a];
        return;
    }
    for (int a = 0; a < s->attribCount; ++a) {
        for (int i = 0; i < f->count; ++i) {
            if (f->elements[i].usage == s->attribUsages[a] && f->native[i].usageIndex == s->attribUsageIndices[a] &&
                locations[i] < 0) {
                locations[i] = s->attribLocations[a];
                break;
            }
        }
    }
}

constexpr int kMaxElements = 32;

GLSLShader* s_blockShader = nullptr;
const VertexFormat* s_blockFormat = nullptr;
// The block's user format matched to its shader's attributes, when the block's start matched it.
int s_blockLocations[kMaxElements];
bool s_blockMatched = false;

void SetFogUniforms(const GLSLShader* s)
{
    if (s->u_VSFogEnabled >= 0) g_GL.Uniform1i(s->u_VSFogEnabled, g_FogState ? 1 : 0);
    if (s->u_PSFogEnabled >= 0) g_GL.Uniform1i(s->u_PSFogEnabled, g_FogState ? 1 : 0);
    if (s->u_FogStart >= 0) g_GL.Uniform1f(s->u_FogStart, g_FogStart);
    float range = g_FogEnd - g_FogStart;
    if (s->u_RcpFogRange >= 0) g_GL.Uniform1f(s->u_RcpFogRange, range > 0 ? 1.0f / range : 1.0f);
    if (s->u_FogColour >= 0) g_GL.Uniform4fv(s->u_FogColour, 1, g_FogCol);
}

}  // namespace

int g_SVS[4] = {-1, -1, -1, -1}, g_SV[4] = {-1, -1, -1, -1}, g_SVN[4] = {-1, -1, -1, -1};
int g_SVLean[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int g_SVFused[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int g_SVN_Lit[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

void SetLightUniforms(const GLSLShader* s, int n)
{
    float dir[kMaxLights][4], dirCol[kMaxLights][4], point[kMaxLights][4], pointCol[kMaxLights][4];
    int nd = 0, np = 0;
    for (int i = 0; i < kMaxLights; ++i) {
        if (!(g_LightFlags & (1u << i))) continue;
        float(*slot)[4] = nullptr;
        float(*col)[4] = nullptr;
        if (g_LightTypes[i] == 0 && nd < n) {
            slot = &dir[nd];
            col = &dirCol[nd++];
        } else if (g_LightTypes[i] == 1 && np < n) {
            slot = &point[np];
            col = &pointCol[np++];
        } else {
            continue;
        }
        (*slot)[0] = g_LightPos[i][0];
        (*slot)[1] = g_LightPos[i][1];
        (*slot)[2] = g_LightPos[i][2];
        (*slot)[3] = g_LightRange[i];
        std::memcpy(*col, g_LightColour[i], sizeof *col);
    }
    static const float up[4] = {0, 1, 0, 1}, none[4] = {0, 0, 0, 0};
    for (; nd < n; ++nd) {
        std::memcpy(dir[nd], up, sizeof up);
        std::memcpy(dirCol[nd], none, sizeof none);
    }
    for (; np < n; ++np) {
        std::memcpy(point[np], up, sizeof up);
        std::memcpy(pointCol[np], none, sizeof none);
    }
    if (s->u_LightAmbient >= 0) g_GL.Uniform4fv(s->u_LightAmbient, 1, g_LightAmbient);
    if (s->u_LightDirDir >= 0) g_GL.Uniform4fv(s->u_LightDirDir, n, &dir[0][0]);
    if (s->u_LightDirColour >= 0) g_GL.Uniform4fv(s->u_LightDirColour, n, &dirCol[0][0]);
    if (s->u_LightPointPosRange >= 0) g_GL.Uniform4fv(s->u_LightPointPosRange, n, &point[0][0]);
    if (s->u_LightPointColour >= 0) g_GL.Uniform4fv(s->u_LightPointColour, n, &pointCol[0][0]);
}
}  // namespace

namespace {

// The lean form of the batch being drawn (kLean* bits), chosen by Flush for its vertices.
int s_lean = 0;
// The program of the draw being made when it takes a copy waiting in the view's target in with
// it (fused_copy.h); -1 otherwise.
int s_fusedProgram = -1;

// The textured program of fog/alpha-test variant v in the lean form `lean`, built on first use.
int LeanProgram(int v, int lean)
{
    int slot = v | (lean & (kLeanWhite | kLeanCut));
    if (g_SVLean[slot] != -1) return g_SVLean[slot];
    char pre[96];
    std::snprintf(pre, sizeof pre, "%s%s%s", g_PixelPreamble, (lean & kLeanWhite) ? "#define USE_WHITE\n" : "",
                  (lean & kLeanCut) ? "#define USE_CUT\n" : "");
    char* vs = GenerateShaderVariation(v, g_VertexPreamble, g_VertexCommonHeader, SV_VertexShader, false);
    char* ps = GenerateShaderVariation(v, pre, g_PixelCommonHeader, SV_PixelShader, false);
    g_SVLean[slot] = Shader_Add(vs, ps, nullptr, 0, nullptr);
    VXFree(vs);
    VXFree(ps);
    return g_SVLean[slot];
}

bool StandardBlendOn()
{
    return g_States.GetAppliedRenderState(eRS_AlphaBlendEnable) != 0 && g_SrcBlend == GL_SRC_ALPHA &&
           g_DestBlend == GL_ONE_MINUS_SRC_ALPHA && g_SrcBlendAlpha == GL_SRC_ALPHA &&
           g_DestBlendAlpha == GL_ONE_MINUS_SRC_ALPHA;
}

}  // namespace

int VertexBatch_LeanForm(const SVertexTex* v, int count, const Texture* texture)
{
    bool white = true, solid = true;
    for (int i = 0; i < count && solid; ++i) {
        white = white && v[i].colour == 0xFFFFFFFFu;
        solid = (v[i].colour >> 24) == 0xFFu;
    }
    int lean = white ? kLeanWhite : 0;
    // With every source alpha 1 or 0, standard blending writes the source or keeps the target:
    // the same as no blending, where the alpha-0 texels are discarded. Discarding changes what
    // depth and stencil see, and filtering would mix the two kinds of texel.
    if (!solid || !texture || !StandardBlendOn()) return lean;
    if (texture->alphaKind == kAlphaOpaque) return lean | kLeanNoBlend;
    if (texture->alphaKind == kAlphaBinary && texture->magFilter == GL_NEAREST && texture->minFilter == GL_NEAREST &&
        !g_States.GetAppliedRenderState(eRS_ZEnable) && !g_States.GetAppliedRenderState(eRS_StencilEnable))
        return lean | kLeanCut | kLeanNoBlend;
    return lean;
}

GLSLShader* StartShaderBlock(int format)
{
    s_arraysWanted = 0;
    s_blockShader = nullptr;
    s_blockMatched = false;
    const VertexFormat* f = nullptr;
    if (format & kVertexFormatFlag) {
        f = GetVertexFormat(format);
        // A handle that names no format has no elements to point at: nothing is drawn.
        if (!f || f->count > kMaxElements) return nullptr;
    } else if (format != kLayoutColour && format != kLayoutTexture && format != kLayoutNormal) {
        return nullptr;
    }
    s_blockFormat = f;
    int mask = LayoutMask(format, f);
    GLSLShader* s = nullptr;
    int lights = 0;
    GLSLShader* user = g_ActiveUserShaderM != -1 ? Shader_Get(g_ActiveUserShaderM) : nullptr;
    if (user && user->program > 0) {
        s = user;
        BindShader(s->program);
    } else {
        int v = (g_FogState ? 1 : 0) | (g_AlphaTestEnable ? 2 : 0);
        int id = -1;
        if (mask == 15 && g_LightingEnable) {
            static const int groups[9] = {0, 0, 1, 2, 2, 3, 3, 3, 3};
            int used = g_MaxUsedLights < 0 ? 0 : g_MaxUsedLights > 8 ? 8 : g_MaxUsedLights;
            int group = groups[used];
            lights = 1 << group;
            id = VertexBatch_Program(g_SVN_Lit, v | (group * 4));
        } else if (mask == 15) {
            id = VertexBatch_Program(g_SVN, v);
        } else if (mask == 7) {
            id = s_fusedProgram >= 0                         ? s_fusedProgram
                 : (s_lean & (kLeanWhite | kLeanCut)) && !f ? LeanProgram(v, s_lean)
                                                              : VertexBatch_Program(g_SV, v);
        } else if (mask == 3) {
            id = VertexBatch_Program(g_SVS, v);
        }
        s = Shader_Get(id);
        if (!s || s->program <= 0) return nullptr;
        BindShader(s->program);
        if (s->matrixSetStamp != g_MatrixSetID) {
            if (s->u_Matrices >= 0) g_GL.UniformMatrix4fv(s->u_Matrices, 5, GL_FALSE, &m_CurrentMatrix[0][0]);
            s->matrixSetStamp = g_MatrixSetID;
        }
    }
    if (g_FogState) SetFogUniforms(s);
    if (g_AlphaTestEnable) {
        if (s->u_AlphaTestEnabled >= 0) g_GL.Uniform1i(s->u_AlphaTestEnabled, 1);
        if (s->u_AlphaRefValue >= 0) g_GL.Uniform1f(s->u_AlphaRefValue, float(g_AlphaRef) / 255.0f);
    }
    if (lights) SetLightUniforms(s, lights);
    if (f && s->attribCount > 0) {
        MatchUserFormat(s, f, s_blockLocations);
        s_blockMatched = true;
        for (int i = 0; i < f->count; ++i) EnableAttrib(s_blockLocations[i]);
    } else {
        if (mask & 1) EnableAttrib(s->posAttrib);
        if (mask & 8) EnableAttrib(s->normalAttrib);
        if (mask & 2) EnableAttrib(s->colourAttrib);
        if (mask & 4) EnableAttrib(s->texcoordAttrib);
    }
    SyncArrays();
    s_blockShader = s;
    return s;
}

// The arrays stay on for the next batch, which most often takes the same ones.
void EndShaderBlock() { s_arraysWanted = 0; }

void VertexBatch_ArraysOff()
{
    if (g_GL.DisableVertexAttribArray)
        for (uint32_t off = s_arraysOn; off; off &= off - 1) g_GL.DisableVertexAttribArray(GLuint(__builtin_ctz(off)));
    s_arraysOn = s_arraysWanted = 0;
    ForgetPointers();
}

void VertexBatch_ForgetArrays()
{
    s_arraysOn = s_arraysWanted = 0;
    ForgetPointers();
}

namespace {

// Draws `count` vertices at `data` (a pointer, or an offset into the bound buffer); false when
// no program serves the layout.
bool DrawVertices(int prim, int count, const uint8_t* data, int format)
{
    GLenum mode = Mode(prim);
    if (prim == ePrim_PointList || prim == ePrim_TriangleList || prim == ePrim_TriangleStrip ||
        prim == ePrim_TriangleFan)
        g_TrianglesDrawn += count;
    if (g_UsingGL2 != 1) return false;
    s_fusedProgram = GLFusedCopy_Program(prim, count, data, format, s_lean);
    if (s_fusedProgram < 0) GLViewColour_BeforeDraw();
    GLSLShader* s = StartShaderBlock(format);
    const bool fused = s_fusedProgram >= 0;
    s_fusedProgram = -1;
    if (!s) return false;
    const bool client = data != nullptr;
    if (const VertexFormat* f = s_blockFormat; (format & kVertexFormatFlag) && f) {
        int matched[kMaxElements];
        const int* locations = s_blockMatched ? s_blockLocations : matched;
        if (!s_blockMatched) MatchUserFormat(s, f, matched);
        for (int i = 0; i < f->count; ++i) {
            if (locations[i] < 0) continue;
            PointArray(GLuint(locations[i]), f->native[i].components, GLenum(f->native[i].glType),
                       f->native[i].normalised, f->byteSize, data + f->elements[i].offset, client);
        }
    } else {
        bool normal = format == kLayoutNormal;
        GLsizei stride = format;
        if (s->posAttrib >= 0) PointArray(GLuint(s->posAttrib), 3, GL_FLOAT, GL_FALSE, stride, data, client);
        if (normal && s->normalAttrib >= 0)
            PointArray(GLuint(s->normalAttrib), 3, GL_FLOAT, GL_FALSE, stride, data + 12, client);
        if (s->colourAttrib >= 0)
            PointArray(GLuint(s->colourAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, data + (normal ? 24 : 12),
                       client);
        if (format != kLayoutColour && s->texcoordAttrib >= 0)
            PointArray(GLuint(s->texcoordAttrib), 2, GL_FLOAT, GL_FALSE, stride, data + (normal ? 28 : 16), client);
    }
    if (fused) GLFusedCopy_Begin(s);
    GLViewColour_BeforeWrite();
    GLDepthStencil_BeforeDraw(g_ZEnable, g_StencilEnable);
    if (s_lean & kLeanNoBlend) g_GL.Disable(GL_BLEND);
    g_GL.DrawArrays(mode, 0, count);
    GL_NoteFramebufferWrite();
    if (s_lean & kLeanNoBlend) g_GL.Enable(GL_BLEND);
    if (fused) GLFusedCopy_End();
    EndShaderBlock();
    return true;
}

void GrowStorage(size_t bytes)
{
    size_t size = 1;
    while (size < bytes) size <<= 1;
    SrcVerts = static_cast<uint8_t*>(VXRealloc(SrcVerts, size));
    g_sizeSrcVerts = int(size);
    g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
}

// Whether each fragment of the textured batch about to be drawn replaces its pixel outright (no
// blending, or the lean form that leaves it off; no discard) or, in the cut form, exactly where
// the texel is opaque; and no test could keep a later fragment from landing.
bool FragmentsOverwrite()
{
    if (g_LastVertexFormat != kLayoutTexture || g_ActiveUserShaderM != -1 || g_AlphaTestEnable) return false;
    if (!(s_lean & kLeanNoBlend) && g_States.GetAppliedRenderState(eRS_AlphaBlendEnable)) return false;
    return !g_States.GetAppliedRenderState(eRS_ZEnable) && !g_States.GetAppliedRenderState(eRS_StencilEnable) &&
           g_States.GetAppliedRenderState(eRS_CullMode) == eCull_None;
}

// Whether a fragment of a see-through texel (alpha 0) of the blended textured batch about to be
// drawn leaves its pixel as it was: the built-in program keeps the texel's alpha 0 whatever the
// vertex colour, blending weighs the source by that alpha and keeps the target whole (one minus
// it, or one), and neither depth nor stencil is written. The texture is sampled by nearest texel,
// so that no see-through texel is mixed with others.
bool SeeThroughLeavesNoTrace(const Texture* t)
{
    if (!t || g_LastVertexFormat != kLayoutTexture || g_ActiveUserShaderM != -1 || (s_lean & kLeanNoBlend))
        return false;
    if (t->magFilter != GL_NEAREST || t->minFilter != GL_NEAREST) return false;
    if (!g_States.GetAppliedRenderState(eRS_AlphaBlendEnable) || g_SrcBlend != GL_SRC_ALPHA) return false;
    const auto keeps = [](int factor) { return factor == GL_ONE_MINUS_SRC_ALPHA || factor == GL_ONE; };
    if (!keeps(g_DestBlend) || !keeps(g_DestBlendAlpha)) return false;
    const bool depthWritten =
        g_States.GetAppliedRenderState(eRS_ZEnable) && g_States.GetAppliedRenderState(eRS_ZWriteEnable);
    return !depthWritten && !g_States.GetAppliedRenderState(eRS_StencilEnable);
}

int DropHiddenQuads()
{
    const Texture* cut = nullptr;
    if (s_lean & kLeanCut) {
        // The cut form is chosen only for the texture GL holds, sampled by nearest texel.
        cut = StageTexture(g_DefaultTextureStage);
        if (!cut) return g_CurrentVertexCount;
    }
    GLint view[4] = {0, 0, 0, 0};
    g_GL.GetIntegerv(GL_VIEWPORT, view);
    return QuadCull_Remove(reinterpret_cast<SVertexTex*>(SrcVerts), g_CurrentVertexCount,
                           m_CurrentMatrix[eMatrix_WorldViewProjection].m, view[2], view[3], cut);
}

}  // namespace

namespace Graphics {

void* AllocVerts(ePrimType prim, void* texture, int format, int count)
{
    int c0 = g_CurrentVertexCount;
    int reserve = c0;
    if (prim != g_LastPrimType || texture != g_pLastTexture || format != g_LastVertexFormat ||
        prim == ePrim_LineStrip || prim == ePrim_TriangleFan || c0 + count > g_maxSrcVerts - 3 || g_States.AnyDirty() ||
        g_ShaderDirtyM) {
        Flush();
        g_LastPrimType = prim;
        g_pLastTexture = texture;
        g_LastVertexFormat = format;
        g_LastVertexSize = VertexSize(format);
        g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
        // Room for the batch that overflowed, and for the strip-join margin that made it
        // overflow: sized only to c0 + count, a run of equal requests would stop growing the
        // storage and flush at the same count every time.
        reserve = c0 + count > g_maxSrcVerts - 3 ? c0 + 3 : 0;
        if (c0 + count > kMaxBatchVertices) reserve = 0;
    }
    int e = g_CurrentVertexCount;
    if (prim == ePrim_TriangleStrip && g_LastBatchStart > 0) CompleteStripJoin();
    if (prim == ePrim_TriangleStrip && e > 0) {
        g_LastBatchStart = e;
        int extra = 2 + (e & 1);
        e += extra;
        reserve += extra;
    }
    size_t need = size_t(reserve + count) * size_t(g_LastVertexSize);
    if (need > size_t(g_sizeSrcVerts)) GrowStorage(need);
    void* at = SrcVerts + size_t(e) * size_t(g_LastVertexSize);
    g_CurrentVertexCount = e + count;
    return at;
}

void FreeVerts(int count) { g_CurrentVertexCount -= count; }

void Flush()
{
    if (g_LastPrimType >= 0) {
        if (g_CurrentVertexCount > g_MaxVertCount) g_MaxVertCount = g_CurrentVertexCount;
        CompleteStripJoin();
        if (g_UsingGL2 >= 0) SetTexture(g_DefaultTextureStage, g_pLastTexture);
        s_lean = 0;
        const Texture* held = nullptr;
        if (g_LastVertexFormat == kLayoutTexture && g_ActiveUserShaderM == -1 && g_CurrentVertexCount) {
            // The texture GL really holds: a bind that was refused leaves another one there.
            auto* want = static_cast<Texture*>(g_pLastTexture ? g_pLastTexture : g_pBlankTexture);
            Texture* bound = StageTexture(g_DefaultTextureStage);
            held = bound == want && bound && bound->glName != kNoGLName ? bound : nullptr;
            s_lean = VertexBatch_LeanForm(reinterpret_cast<const SVertexTex*>(SrcVerts), g_CurrentVertexCount, held);
        }
        if (g_UsingGL2 == 1 && g_CurrentVertexCount > 6 && g_LastPrimType == ePrim_TriangleList &&
            FragmentsOverwrite()) {
            // The hidden quads still count as drawn, as they would had they been sent.
            int left = DropHiddenQuads();
            g_TrianglesDrawn += g_CurrentVertexCount - left;
            g_CurrentVertexCount = left;
        } else if (g_UsingGL2 == 1 && g_LastPrimType == ePrim_TriangleList && SeeThroughLeavesNoTrace(held)) {
            GLint view[4] = {0, 0, 0, 0};
            g_GL.GetIntegerv(GL_VIEWPORT, view);
            QuadCull_NarrowSeeThrough(reinterpret_cast<SVertexTex*>(SrcVerts), g_CurrentVertexCount,
                                      m_CurrentMatrix[eMatrix_WorldViewProjection].m, view[2], view[3], held);
        }
        if (g_UsingGL2 == 1 && g_LastPrimType == ePrim_TriangleList && g_ActiveUserShaderM == -1 &&
            (g_LastVertexFormat == kLayoutColour || g_LastVertexFormat == kLayoutTexture ||
             g_LastVertexFormat == kLayoutNormal)) {
            // A built-in program places each vertex by the matrix alone, so what lies beyond a
            // side of the view is known here; it counts as drawn, as it would have been. After
            // the hidden quads, which are found only where every quad is still six vertices.
            int left = ClipCull_Remove(SrcVerts, g_CurrentVertexCount, g_LastVertexSize,
                                       m_CurrentMatrix[eMatrix_WorldViewProjection].m);
            g_TrianglesDrawn += g_CurrentVertexCount - left;
            g_CurrentVertexCount = left;
        }
        if (g_CurrentVertexCount) DrawVertices(g_LastPrimType, g_CurrentVertexCount, SrcVerts, g_LastVertexFormat);
        s_lean = 0;
        g_LastPrimType = -1;
        g_CurrentVertexCount = 0;
        g_LastBatchStart = 0;
        ++g_numVertexBatches;
    }
    g_States.Flush();
    if (g_UsingGL2 == 1) Shader_Commit();
}

void DrawArrayFromVB(ePrimType prim, int count, int, int format, void* texture, VertexBuffer* vb)
{
    if (count <= 0 || !vb || !vb->m_buffer || g_UsingGL2 < 0) return;
    Flush();
    SetTexture(g_DefaultTextureStage, texture);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, *vb->m_buffer);
    DrawVertices(prim, count, nullptr, format);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool DrawArrayEx(ePrimType prim, int count, void* vertices, int format)
{
    if (count == 0) return true;
    return DrawVertices(prim, count, static_cast<const uint8_t*>(vertices), format);
}

void ResetVBuffers()
{
    g_LastPrimType = -1;
    g_CurrentVertexCount = 0;
    g_LastBatchStart = 0;
    g_TrianglesDrawn = 0;
}

}  // namespace Graphics

void VertexBatch_FreeStorage()
{
    VXFree(SrcVerts);
    SrcVerts = nullptr;
    g_sizeSrcVerts = 0;
    g_maxSrcVerts = 0;
    Graphics::ResetVBuffers();
    g_pLastTexture = nullptr;
    g_LastVertexFormat = 0;
    g_LastVertexSize = 1;
}

char* GenerateShaderVariation(int flags, const char* preamble, const char* common, const char* body, bool lit)
{
    char lights[48] = "";
    if (lit) std::snprintf(lights, sizeof lights, "#define MAX_VS_LIGHTS %d\n", 1 << ((flags >> 2) & 3));
    const char* parts[] = {
        preamble, (flags & 1) ? "#define USE_FOG\n" : "", (flags & 2) ? "#define USE_ALPHATEST\n" : "", lights, common,
        body};
    size_t n = 1;
    for (const char* p : parts) n += std::strlen(p);
    char* text = static_cast<char*>(VXAlloc(n));
    text[0] = '\0';
    for (const char* p : parts) std::strcat(text, p);
    return text;
}

namespace {

// Each set's sources: a program is compiled the first time a batch needs it, so that start-up
// compiles none of the 28 and a game compiles only the few it draws with.
struct ProgramSet {
    int* ids;
    int count;
    const char* const* vertexBody;
    const char* const* pixelBody;
    bool lit;
};
const ProgramSet kProgramSets[] = {
    {g_SVS, 4, &SVS_VertexShader, &SVS_PixelShader, false},
    {g_SV, 4, &SV_VertexShader, &SV_PixelShader, false},
    {g_SVN, 4, &SVN_VertexShader, &SVN_PixelShader, false},
    {g_SVN_Lit, 16, &SVN_Lit_VertexShader, &SVN_Lit_PixelShader, true},
};

// Marks a program whose sources did not build, so that it is not tried again every batch.
constexpr int kProgramFailed = -2;

}  // namespace

int VertexBatch_Program(int* set, int variant)
{
    for (const ProgramSet& p : kProgramSets) {
        if (p.ids != set) continue;
        if (variant < 0 || variant >= p.count) return -1;
        int& id = set[variant];
        if (id == -1) {
            char* vs = GenerateShaderVariation(variant, g_VertexPreamble, g_VertexCommonHeader, *p.vertexBody, p.lit);
            char* ps = GenerateShaderVariation(variant, g_PixelPreamble, g_PixelCommonHeader, *p.pixelBody, p.lit);
            const int built = Shader_Add(vs, ps, nullptr, 0, nullptr);
            VXFree(vs);
            VXFree(ps);
            id = built >= 0 ? built : kProgramFailed;
        }
        return id >= 0 ? id : -1;
    }
    return -1;
}

void InitVertexBuilderResources()
{
    // Nothing is compiled here: each program is built on first use (VertexBatch_Program).
    for (const ProgramSet& p : kProgramSets)
        for (int v = 0; v < p.count; ++v)
            if (p.ids[v] == kProgramFailed) p.ids[v] = -1;
    for (int& id : g_SVFused)
        if (id == kProgramFailed) id = -1;
}

void DeleteVertexBuilderResources()
{
    for (int& id : g_SVS) id = -1;
    for (int& id : g_SV) id = -1;
    for (int& id : g_SVN) id = -1;
    for (int& id : g_SVN_Lit) id = -1;
    for (int& id : g_SVLean) id = -1;
    for (int& id : g_SVFused) id = -1;
}
