// Primitives a script builds vertex by vertex, drawn in one piece when it ends.
#include "runner/core/error.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"

int g_NumPrims = 0;

namespace {

int s_primType = 0;
int s_primTexture = -1;
// Set only when Begin finds a texture with a positive width and height, so the divisions in Add
// never meet a zero size.
VXTPageEntry* s_primEntry = nullptr;
int s_primTextureWidth = 1, s_primTextureHeight = 1;
SVertexTex s_primVerts[kMaxPrimVerts];

void Add(float x, float y, uint32_t colour, float u, float v)
{
    if (g_NumPrims >= kMaxPrimVerts) return;
    if (s_primEntry) {
        // Script coordinates run from 0 to 1 across the entry and are turned into fractions of the
        // whole page: with x 64, cropWidth 32 and a page 256 wide, u 0.5 becomes (64 + 16) / 256 =
        // 0.3125.
        u = (float(s_primEntry->x) + u * float(s_primEntry->cropWidth)) / float(s_primTextureWidth);
        v = (float(s_primEntry->y) + v * float(s_primEntry->cropHeight)) / float(s_primTextureHeight);
    }
    s_primVerts[g_NumPrims++] = {x, y, GR_Depth, colour, u, v};
}

// Whole primitives that n vertices make. Strips and fans go negative with too few vertices, hence
// the caller's test for zero or less; an unknown type counts as none.
int PrimitiveCount(int type, int n)
{
    switch (type) {
    case ePrim_PointList:
        return n;
    case ePrim_LineList:
        return n / 2;
    case ePrim_LineStrip:
        return n - 1;
    case ePrim_TriangleList:
        return n / 3;
    case ePrim_TriangleStrip:
    case ePrim_TriangleFan:
        return n - 2;
    default:
        return 0;
    }
}

}  // namespace

void GR_Draw_Primitive_Begin(int type, const RValue* texture)
{
    // Everything is reset before the texture is resolved, so vertices of a primitive that was
    // never ended are discarded and an early return leaves an untextured one.
    g_NumPrims = 0;
    s_primType = type;
    s_primTexture = -1;
    s_primEntry = nullptr;
    s_primTextureWidth = s_primTextureHeight = 1;
    TextureRef ref = GR_Texture_Resolve(texture);
    switch (ref.kind) {
    case TextureArg::None:
        return;
    case TextureArg::Id:
        s_primTexture = ref.id;
        return;
    case TextureArg::Entry: {
        s_primTexture = ref.id;
        const Texture* t = GR_Texture_Get_Surface(ref.id);
        if (t && t->width > 0 && t->height > 0) {
            s_primEntry = ref.entry;
            s_primTextureWidth = t->width;
            s_primTextureHeight = t->height;
        }
        return;
    }
    case TextureArg::Illegal:
        VXError("Illegal texture supplied.");
        return;
    }
}

void GR_Draw_Vertex(float x, float y) { Add(x, y, Draw_Color, 0.0f, 0.0f); }

void GR_Draw_Vertex_Color(float x, float y, uint32_t c, float alpha)
{
    Add(x, y, GR_Color_To_D3DColor(c, ConvertAlpha(alpha)), 0.0f, 0.0f);
}

void GR_Draw_Vertex_Texture(float x, float y, float u, float v) { Add(x, y, Draw_Color, u, v); }

void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t c, float alpha)
{
    Add(x, y, GR_Color_To_D3DColor(c, ConvertAlpha(alpha)), u, v);
}

void GR_Draw_Primitive_End()
{
    int n = g_NumPrims;
    if (PrimitiveCount(s_primType, n) <= 0) return;
    // The id is looked up again here because the texture may have gone since Begin; the vertices
    // are then drawn without one. The type is cast only after the count above has ruled out
    // unknown values.
    void* texture = GR_Texture_Exists(s_primTexture) ? GR_Texture_Get_Surface(s_primTexture) : nullptr;
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrimType(s_primType), texture, kLayoutTexture, n));
    if (!v) return;
    for (int i = 0; i < n; ++i) v[i] = s_primVerts[i];
}
