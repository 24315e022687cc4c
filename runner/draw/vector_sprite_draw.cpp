// Drawing a vector sprite's frame: each placed object's triangles transformed into fixed scratch
// buffers and handed to the vertex batch, with fringes for anti-aliased edges and the stencil
// buffer for masks. Every state it changes is put back before it returns.
#include <algorithm>
#include <cmath>

#include "runner/core/console.h"
#include "runner/draw/sprite.h"
#include "runner/draw/vector_aa.h"
#include "runner/draw/vector_sprite.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

namespace {

// Mesh indices are 16 bits wide, so 65536 points cover every value an index can have.
constexpr size_t kScratch = 65536;
// Shared by all draws and overwritten by each mesh, so a mesh's vertices must be written to the
// batch before the next is transformed. Fills and lines have separate buffers.
SWF_Point g_SWFvertbuff[kScratch];
SWF_Point g_SWFlinevertbuff[kScratch];
SWF_Point g_SWFaavertbuff[kScratch];
SWF_Point g_SWFlineaavertbuff[kScratch];

SWF_Point Apply(const vxMatrix& m, float x, float y)
{
    // Points are row vectors: the translation sits in elements 12 and 13, and z is left out.
    return {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]};
}

vxMatrix Translation(float x, float y)
{
    vxMatrix m;
    m.SetIdentity();
    m[12] = x;
    m[13] = y;
    return m;
}

vxMatrix Scaling(float x, float y)
{
    vxMatrix m;
    m.SetIdentity();
    m[0] = x;
    m[5] = y;
    return m;
}

// Reads in the order of application: scaling by 2 and then moving by 5 takes x = 1 to 7. Swapping
// the arguments changes the result.
vxMatrix Then(const vxMatrix& first, const vxMatrix& second)
{
    vxMatrix out;
    vxMatrix::Multiply(&out, &first, &second);
    return out;
}

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Channel 0 is the lowest byte and channel 3 the alpha, as MakeFrame places it.
int Ch(uint32_t c, int i) { return int((c >> (8 * i)) & 0xFFu); }

// The add terms of an object can push a channel below 0 or above 255; without the clamp it would
// spill into its neighbours.
uint32_t Pack(const int (&c)[4])
{
    return uint32_t(Clamp255(c[0])) | uint32_t(Clamp255(c[1])) << 8 | uint32_t(Clamp255(c[2])) << 16 |
           uint32_t(Clamp255(c[3])) << 24;
}

// What every object of a draw shares.
struct SDrawFrame {
    vxMatrix M;  // object space (twips) to the room
    vxMatrix T;  // gradient space to texture coordinates
    uint32_t C1, C2;
    // Not owned. Shape masks keep a copy of this struct between calls, which is why
    // VectorData_ForgetShapeMasks has to run before the data is deleted.
    const SVectorData* data;
};

// The spot solid fills sample when a user shader is active, taken from page entry 0 by
// DrawSWFObject.
struct SWhiteTexel {
    Texture* texture = nullptr;
    float u = 0, v = 0;
};

struct SColours {
    uint32_t inner, outer;
};

// One mesh part's geometry after the transform: inner points, outer points (null without fringe).
struct SPart {
    // The inner, source and vectors arrays run in parallel with the mesh's vertices, so one index
    // picks the same vertex in each. The outer array reaches only as far as there are fringe
    // vectors; ReadMesh has checked the edges against that.
    const SWF_Point* inner;
    const SWF_Point* outer;
    const std::vector<uint16_t>* tris;
    const std::vector<uint16_t>* edges;
    const SWF_Point* source;  // untransformed positions, for texture coordinates
    const SWF_Point* vectors;  // fringe vectors, for outer texture coordinates
    float fringeScale;
};

// The vertex writer: a plain coloured vertex or a textured one with a texture coordinate taken
// from the untransformed point through the uv matrix (the white texel for user shaders).
struct SWriter {
    Texture* texture = nullptr;
    bool textured = false;
    const vxMatrix* uv = nullptr;  // null: every vertex gets (fixedU, fixedV)
    float fixedU = 0, fixedV = 0;

    void Triangles(const SPart& p, const SColours& c) const
    {
        // Whole triangles per batch: a limit of 1000 vertices gives 333 triangles, or 999
        // vertices, and larger meshes go out in several batches.
        const int maxTris = Graphics::GetMaxDynamicVertexCount() / 3;
        const size_t count = p.tris->size() / 3;
        for (size_t done = 0; done < count;) {
            const size_t n = std::min<size_t>(size_t(maxTris), count - done);
            void* out = Graphics::AllocVerts(ePrim_TriangleList, texture, textured ? kLayoutTexture : kLayoutColour,
                                             int(n * 3));
            // When the batch gives no room, the rest of the part is dropped.
            if (!out) return;
            for (size_t k = 0; k < n * 3; ++k) {
                const uint16_t i = (*p.tris)[(done * 3) + k];
                Put(out, k, p.inner[i], p.source[i], c.inner);
            }
            done += n;
        }
    }

    void Fringes(const SPart& p, const SColours& c) const
    {
        if (!p.outer || !p.edges || p.edges->empty()) return;
        // Each edge becomes a quad of two triangles, hence six vertices.
        const int maxEdges = Graphics::GetMaxDynamicVertexCount() / 6;
        const size_t count = p.edges->size() / 2;
        for (size_t done = 0; done < count;) {
            const size_t n = std::min<size_t>(size_t(maxEdges), count - done);
            void* out = Graphics::AllocVerts(ePrim_TriangleList, texture, textured ? kLayoutTexture : kLayoutColour,
                                             int(n * 6));
            if (!out) return;
            for (size_t e = 0; e < n; ++e) {
                const uint16_t i = (*p.edges)[(done + e) * 2], j = (*p.edges)[(done + e) * 2 + 1];
                // The outer points' texture coordinates come from the pushed-out untransformed
                // points, so the texture runs on across the fringe instead of stopping at the
                // edge.
                const SWF_Point oi = Outer(p, i), oj = Outer(p, j);
                // The triangles are (i, j, outer i) and (outer i, j, outer j). Colour blends from
                // the inner edge to the outer one, which gives the soft border.
                Put(out, e * 6 + 0, p.inner[i], p.source[i], c.inner);
                Put(out, e * 6 + 1, p.inner[j], p.source[j], c.inner);
                Put(out, e * 6 + 2, p.outer[i], oi, c.outer);
                Put(out, e * 6 + 3, p.outer[i], oi, c.outer);
                Put(out, e * 6 + 4, p.inner[j], p.source[j], c.inner);
                Put(out, e * 6 + 5, p.outer[j], oj, c.outer);
            }
            done += n;
        }
    }

private:
    static SWF_Point Outer(const SPart& p, uint16_t i)
    {
        // The same offset as in TransformOuter; the two must agree or the texture would shift
        // against the fringe's position.
        return {p.source[i].x + p.vectors[i].x * p.fringeScale, p.source[i].y + p.vectors[i].y * p.fringeScale};
    }

    void Put(void* out, size_t k, const SWF_Point& at, const SWF_Point& from, uint32_t colour) const
    {
        // The vertex type written here must match the layout given to AllocVerts, since both
        // follow from the same flag; a mismatch would write with the wrong stride.
        if (!textured) {
            static_cast<SVertex*>(out)[k] = SVertex{at.x, at.y, GR_Depth, colour};
            return;
        }
        float u = fixedU, v = fixedV;
        if (uv) {
            const SWF_Point t = Apply(*uv, from.x, from.y);
            u = t.x;
            v = t.y;
        }
        static_cast<SVertexTex*>(out)[k] = SVertexTex{at.x, at.y, GR_Depth, colour, u, v};
    }
};

const VXTPageEntry* Entry(const SVectorData* data, int index)
{
    // Null for an index out of range and for an entry stored with a zero offset. Without page
    // entries, as for a file sprite, every index gives null.
    return index >= 0 && size_t(index) < data->entries.size() ? data->entries[size_t(index)] : nullptr;
}

struct SObjectColour {
    const int32_t* multiply;
    const int32_t* add;
    const int32_t* add2;
};

SColours SolidColours(uint32_t style, const SDrawFrame& f, const SObjectColour& oc)
{
    int inner[4], outer[4];
    for (int i = 0; i < 4; ++i) {
        // Multipliers are in 1/256 steps, so 256 means unchanged. Each division truncates: style
        // 255 with draw colour 255 gives 65025 / 256 = 254, and a multiplier of 256 keeps it at
        // 254.
        inner[i] = (((Ch(style, i) * Ch(f.C1, i)) / 256) * oc.multiply[i]) / 256 + oc.add[i];
        outer[i] = (((Ch(style, i) * Ch(f.C2, i)) / 256) * oc.multiply[i]) / 256 + oc.add2[i];
    }
    return {Pack(inner), Pack(outer)};
}

SColours TexturedColours(const SDrawFrame& f, const SObjectColour& oc)
{
    int inner[4], outer[4];
    for (int i = 0; i < 4; ++i) {
        // The texture supplies the fill's own colour, so only the draw colour and the object's
        // terms count: 255 with a multiplier of 256 stays 255.
        inner[i] = (Ch(f.C1, i) * oc.multiply[i]) / 256 + oc.add[i];
        outer[i] = (oc.multiply[i] * Ch(f.C2, i)) / 256 + oc.add2[i];
    }
    return {Pack(inner), Pack(outer)};
}

// Nothing leaves out this fill but lets the mesh's line part draw. SkipSubShape, given when a page
// entry or its texture cannot be found, also drops the line part and the sub-shape's remaining
// meshes.
enum class EFill { Draw, Nothing, SkipSubShape };

// The texture, uv matrix and sampler modes of a gradient or bitmap fill.
EFill TexturedFill(const SWF_FillStyle& s, const SDrawFrame& f, SWriter* w, vxMatrix* uv)
{
    w->textured = true;
    if (s.type == SWF_FILL_GRADIENT) {
        // Takes a point to gradient space and then to 0..1: -16384 becomes 0, 0 becomes 0.5 and
        // 16384 becomes 1.
        const vxMatrix base = Then(s.matrix, f.T);
        // A negative tpe means the gradient has a texture of its own; otherwise tpe picks a page
        // entry.
        if (s.tpe < 0) {
            const TextureSlot* slot =
                s.textureId >= 0 && GR_Texture_Exists(s.textureId) ? GR_Texture_Get(s.textureId) : nullptr;
            if (!slot) return EFill::Nothing;
            w->texture = slot->texture;
            *uv = base;
        } else {
            const VXTPageEntry* e = Entry(f.data, s.tpe);
            const TextureSlot* slot = e && GR_Texture_Exists(e->tp) ? GR_Texture_Get(e->tp) : nullptr;
            if (!slot) return EFill::SkipSubShape;
            // The 0..1 range is stretched over the entry's first to last texel and moved to its
            // place on the page: with w = 256 and x = 100, 0 lands on 100 and 1 on 355.
            w->texture = slot->texture;
            *uv = Then(Then(base, Scaling(float(e->w - 1) * slot->uPerPixel, float(e->h - 1) * slot->vPerPixel)),
                       Translation(float(e->x) * slot->uPerPixel, float(e->y) * slot->vPerPixel));
        }
        // Changed here and left so for the draw; DrawSWF and DrawShape put the caller's address
        // modes back at their end.
        g_States.SetSamplerState(0, eSS_AddressU, 1);
        g_States.SetSamplerState(0, eSS_AddressV, 1);
        return EFill::Draw;
    }
    // FindBitmaps leaves -1 when no earlier item has the fill's id.
    if (s.bitmapIndex < 0) return EFill::Nothing;
    const SWF_DictionaryItem& b = f.data->items[size_t(s.bitmapIndex)];
    // FindBitmaps matches by id alone, so the item found may be something other than a bitmap.
    if (b.type != SWF_ITEM_BITMAP) return EFill::Nothing;
    if (b.tpe < 0) {
        const TextureSlot* slot =
            b.textureId >= 0 && GR_Texture_Exists(b.textureId) ? GR_Texture_Get(b.textureId) : nullptr;
        if (!slot) return EFill::Nothing;
        w->texture = slot->texture;
        *uv = Then(s.matrix, Scaling(slot->uPerPixel, slot->vPerPixel));
    } else {
        const VXTPageEntry* e = Entry(f.data, b.tpe);
        const TextureSlot* slot = e && GR_Texture_Exists(e->tp) ? GR_Texture_Get(e->tp) : nullptr;
        if (!slot) return EFill::SkipSubShape;
        w->texture = slot->texture;
        // The entry may hold the bitmap at another size than the original. With an original width
        // of 200 stored as 100 at x = 30, sx is 0.5, and bitmap pixel 50 maps to (50 + 60) * 0.5 =
        // 55, that is 30 + 25. A zero original size counts as unscaled.
        const float sx = e->originalWidth ? float(e->w) / float(e->originalWidth) : 1.0f;
        const float sy = e->originalHeight ? float(e->h) / float(e->originalHeight) : 1.0f;
        *uv = Then(Then(s.matrix, Translation(float(e->x) / sx, float(e->y) / sy)),
                   Scaling(sx * slot->uPerPixel, sy * slot->vPerPixel));
    }
    const uint32_t mode = s.bitmapFillKind == 0 || s.bitmapFillKind == 2 ? 0 : 1;
    g_States.SetSamplerState(0, eSS_AddressU, mode);
    g_States.SetSamplerState(0, eSS_AddressV, mode);
    return EFill::Draw;
}

// What the meshes of one object share. The pointers lead to locals of DrawSWFObject and to the
// timeline object, so this must not outlive that call.
struct SItemDraw {
    const vxMatrix* Mo;
    float fringeScale;
    bool fringe;
    const SDrawFrame* frame;
    SObjectColour colour;
    SWhiteTexel white;
    bool userShader;
};

void TransformPoints(const vxMatrix& Mo, const std::vector<SWF_Point>& in, size_t n, SWF_Point* out)
{
    // The caller keeps n within kScratch.
    for (size_t k = 0; k < n; ++k) out[k] = Apply(Mo, in[k].x, in[k].y);
}

void TransformOuter(const vxMatrix& Mo, const std::vector<SWF_Point>& verts, const std::vector<SWF_Point>& vecs,
                    size_t n, float scale, SWF_Point* out)
{
    // The push along the fringe vector is made in object units, before the transform; FringeScale
    // picks the scale that turns it into a steady width on screen.
    for (size_t k = 0; k < n; ++k) out[k] = Apply(Mo, verts[k].x + vecs[k].x * scale, verts[k].y + vecs[k].y * scale);
}

SWriter SolidWriter(const SItemDraw& d)
{
    SWriter w;
    // A user shader gets textured vertices that all sample the white texel, so a shader that reads
    // the texture still sees the plain vertex colour.
    if (d.userShader) {
        w.textured = true;
        w.texture = d.white.texture;
        w.fixedU = d.white.u;
        w.fixedV = d.white.v;
    }
    return w;
}

// Answers false when the rest of the sub-shape is to be skipped.
bool DrawMesh(const SWF_SubShape& sub, const SWF_Mesh& m, const SItemDraw& d)
{
    const vxMatrix& Mo = *d.Mo;
    // A mesh may have a fill part, a line part, both or neither; a negative or too large style
    // index turns its part off.
    const bool fillPart = m.fillStyle >= 0 && !m.fillTris.empty() && size_t(m.fillStyle) < sub.fills.size();
    if (fillPart) {
        // A fill over the limit skips the whole mesh, line part included, while true lets the next
        // mesh go on.
        if (m.fillVerts.size() > kScratch) {
            dbg_csol->Output("SWF subshape has too many verts!!\n");
            return true;
        }
        const bool fringe = d.fringe && !m.fillAAVecs.empty();
        if (fringe && m.fillAAVecs.size() > kScratch) {
            dbg_csol->Output("SWF subshape has too many aa verts!!\n");
            return true;
        }
        TransformPoints(Mo, m.fillVerts, m.fillVerts.size(), g_SWFvertbuff);
        // Outer points exist only for vertices that have a vector; ReadMesh limits the edge
        // indices to this same count.
        const size_t outerCount = std::min(m.fillAAVecs.size(), m.fillVerts.size());
        if (fringe) TransformOuter(Mo, m.fillVerts, m.fillAAVecs, outerCount, d.fringeScale, g_SWFaavertbuff);
        const SWF_FillStyle& style = sub.fills[size_t(m.fillStyle)];
        SWriter w;
        vxMatrix uv;
        SColours c{};
        bool draw = true;
        if (style.type == SWF_FILL_SOLID) {
            w = SolidWriter(d);
            c = SolidColours(style.colour, *d.frame, d.colour);
        } else if (style.type == SWF_FILL_GRADIENT || style.type == SWF_FILL_BITMAP) {
            const EFill got = TexturedFill(style, *d.frame, &w, &uv);
            if (got == EFill::SkipSubShape) return false;
            draw = got == EFill::Draw;
            // Points at the local above, so the writer must be used up before this block ends.
            w.uv = &uv;
            c = TexturedColours(*d.frame, d.colour);
        } else {
            draw = false;
        }
        if (draw) {
            const SPart part{g_SWFvertbuff,      fringe ? g_SWFaavertbuff : nullptr,
                             &m.fillTris,        &m.fillAAEdges,
                             m.fillVerts.data(), m.fillAAVecs.data(),
                             d.fringeScale};
            if (fringe) w.Fringes(part, c);
            w.Triangles(part, c);
        }
    }
    const bool linePart = m.lineStyle >= 0 && !m.lineTris.empty() && size_t(m.lineStyle) < sub.lines.size();
    if (linePart) {
        // Lines are cut at the buffer's size instead of refused: a 16-bit index cannot reach a
        // point beyond the cut.
        const size_t n = std::min(m.lineVerts.size(), kScratch);
        TransformPoints(Mo, m.lineVerts, n, g_SWFlinevertbuff);
        const bool fringe = d.fringe && !m.lineAAVecs.empty();
        const size_t outer = std::min(std::min(m.lineAAVecs.size(), m.lineVerts.size()), kScratch);
        if (fringe) TransformOuter(Mo, m.lineVerts, m.lineAAVecs, outer, d.fringeScale, g_SWFlineaavertbuff);
        const SWriter w = SolidWriter(d);
        const SColours c = SolidColours(sub.lines[size_t(m.lineStyle)], *d.frame, d.colour);
        const SPart part{g_SWFlinevertbuff,  fringe ? g_SWFlineaavertbuff : nullptr,
                         &m.lineTris,        &m.lineAAEdges,
                         m.lineVerts.data(), m.lineAAVecs.data(),
                         d.fringeScale};
        if (fringe) w.Fringes(part, c);
        w.Triangles(part, c);
    }
    return true;
}

void DrawDictionaryItem(const SWF_DictionaryItem& item, const SItemDraw& d)
{
    // Bitmaps draw nothing by themselves; they are seen only through the fills that name them.
    if (item.type != SWF_ITEM_SHAPE) return;
    // The break leaves only the inner loop, so after a skipped sub-shape the next one is still
    // drawn.
    for (const SWF_SubShape& sub : item.subShapes)
        for (const SWF_Mesh& m : sub.meshes)
            if (!DrawMesh(sub, m, d)) break;
}

// How many object units one screen pixel spans, from the current transform and viewport.
float FringeScale(const vxMatrix& Mo)
{
    float world[16], view[16], proj[16];
    Graphics::GetMatrix(eMatrix_World, world);
    Graphics::GetMatrix(eMatrix_View, view);
    Graphics::GetMatrix(eMatrix_Projection, proj);
    vxMatrix w, v, p;
    for (int i = 0; i < 16; ++i) w[i] = world[i], v[i] = view[i], p[i] = proj[i];
    // The whole path from object space to clip space, so scaling by the view or projection counts
    // in the fringe width too.
    const vxMatrix all = Then(Then(Then(Mo, w), v), p);
    SWF_Point s[3];
    // The origin and one unit step along each axis; how far the steps land from the origin on
    // screen gives the size of an object unit.
    const float pts[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int k = 0; k < 3; ++k) {
        const float x = pts[k][0], y = pts[k][1], z = GR_Depth;
        const float cx = x * all[0] + y * all[4] + z * all[8] + all[12];
        const float cy = x * all[1] + y * all[5] + z * all[9] + all[13];
        const float cw = x * all[3] + y * all[7] + z * all[11] + all[15];
        const float iw = cw != 0 ? 1.0f / cw : 1.0f;
        s[k] = {cx * iw * float(g_ViewPortW), cy * iw * float(g_ViewPortH)};
    }
    auto dist = [](const SWF_Point& a, const SWF_Point& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // Clip space spans 2 across the viewport, so the distances are twice the pixels and 0.5 undoes
    // that. The longer axis decides.
    const float L = 0.5f * std::max(dist(s[0], s[1]), dist(s[0], s[2]));
    // An object unit of 0.05 pixels gives 20 units a pixel, before the extra scale. An object
    // squashed to nothing falls back to 1 and avoids a division by zero.
    return (L > 0 ? 1.0f / L : 1.0f) * g_AA_extrascale;
}

void DrawSWFObject(const SWF_TimelineObject& o, const SDrawFrame& f, bool fringe)
{
    const vxMatrix Mo = Then(o.matrix, f.M);
    // The fringe scale is worked out only when fringes are wanted, since it reads three matrices
    // and multiplies them for each object.
    SItemDraw d{&Mo, fringe ? FringeScale(Mo) : 1.0f, fringe, &f, {o.multiply, o.add, o.add2}, {}, false};
    if (const VXTPageEntry* e = Entry(f.data, 0); e && GR_Texture_Exists(e->tp)) {
        const TextureSlot* slot = GR_Texture_Get(e->tp);
        d.white = {slot->texture, float(e->x) * slot->uPerPixel, float(e->y) * slot->vPerPixel};
        // Set only when the white texel was found; without it solid parts stay untextured even
        // under a user shader.
        d.userShader = g_ActiveUserShader != nullptr;
    }
    // The type is tested before the index is used, because ReadTimeline checks the index only for
    // objects whose type is not 0.
    if (o.type != 0) DrawDictionaryItem(f.data->items[size_t(o.index)], d);
}

struct SSavedStates {
    // SaveStates fills these by position and they all have one type, so a changed order here must
    // be matched there; the compiler would not notice.
    uint32_t addressU, addressV, ref, enable, func, pass, colourWrite, depthWrite;
};

void MaskWriteOff(uint32_t pass)
{
    // Every pixel the mask covers passes the test and has its stencil count changed by the given
    // operation, while colour and depth stay as they are.
    g_States.SetRenderState(eRS_StencilFunc, eCmp_Always);
    g_States.SetRenderState(eRS_StencilPass, pass);
    g_States.SetRenderState(eRS_ColorWriteEnable, 0);
    g_States.SetRenderState(eRS_ZWriteEnable, 0);
}

void InsideMasks(size_t active, const SSavedStates& saved)
{
    // Each active mask has added 1 where it covers, so only pixels inside all of them hold the
    // full count. With two masks, a pixel under just one holds 1, differs from 2 and is not drawn.
    g_States.SetRenderState(eRS_StencilRef, uint32_t(active));
    g_States.SetRenderState(eRS_StencilFunc, eCmp_Equal);
    g_States.SetRenderState(eRS_StencilPass, eStencil_Keep);
    // Back to the caller's write masks, not simply on, so a channel the caller has turned off
    // stays off.
    g_States.SetRenderState(eRS_ColorWriteEnable, saved.colourWrite);
    g_States.SetRenderState(eRS_ZWriteEnable, saved.depthWrite);
}

SSavedStates SaveStates()
{
    return {g_States.GetSamplerState(0, eSS_AddressU),     g_States.GetSamplerState(0, eSS_AddressV),
            g_States.GetRenderState(eRS_StencilRef),       g_States.GetRenderState(eRS_StencilEnable),
            g_States.GetRenderState(eRS_StencilFunc),      g_States.GetRenderState(eRS_StencilPass),
            g_States.GetRenderState(eRS_ColorWriteEnable), g_States.GetRenderState(eRS_ZWriteEnable)};
}

void RestoreStates(const SSavedStates& saved)
{
    g_States.SetSamplerState(0, eSS_AddressU, saved.addressU);
    g_States.SetSamplerState(0, eSS_AddressV, saved.addressV);
    g_States.SetRenderState(eRS_StencilRef, saved.ref);
    g_States.SetRenderState(eRS_StencilEnable, saved.enable);
    g_States.SetRenderState(eRS_StencilFunc, saved.func);
    g_States.SetRenderState(eRS_StencilPass, saved.pass);
    g_States.SetRenderState(eRS_ColorWriteEnable, saved.colourWrite);
    g_States.SetRenderState(eRS_ZWriteEnable, saved.depthWrite);
}

// The transform from object space to the room and the two colours of one draw: the inner one
// with the draw's alpha, the outer (a fringe's far edge) transparent.
SDrawFrame MakeFrame(const SVectorData* data, float xorigin, float yorigin, float x, float y, float xscale,
                     float yscale, float angle, uint32_t colour, uint32_t outerColour, float alpha)
{
    const float a = alpha * 255.0f;
    // Clamped before packing, with the fraction dropped: alpha 0.5 gives 127 and anything from 1
    // up gives 255.
    const uint32_t alphaByte = uint32_t(a < 0 ? 0 : a > 255 ? 255 : int(a));
    SDrawFrame f;
    f.data = data;
    f.C1 = (colour & 0xFFFFFFu) | alphaByte << 24;
    f.C2 = outerColour & 0xFFFFFFu;
    vxMatrix rot;
    vxMatrix::SetZRotation(&rot, angle);
    const float twip = g_SWF_twipscale;
    // The origin comes in pixels and the shapes are in twips, so an origin of 10 becomes 200
    // units. It is moved to zero before scaling and turning, which makes it the pivot, and lands
    // on (x, y) last.
    f.M = Then(Then(Then(Translation(-xorigin / twip, -yorigin / twip), Scaling(xscale * twip, yscale * twip)), rot),
               Translation(x, y));
    f.T = Then(Scaling(1.0f / 32768.0f, 1.0f / 32768.0f), Translation(0.5f, 0.5f));
    return f;
}

// The masks the immediate shape draws have begun and not yet ended, kept from one call to the
// next, with the states in force when the first of them began.
struct SShapeMask {
    // Full copies of frame and object, because ending the mask draws it again and must cover the
    // pixels it covered when it began.
    SDrawFrame f;
    SWF_TimelineObject o;
};
std::vector<SShapeMask> s_shapeMasks;
// Holds real values only once a first mask has begun; code that restores from it first makes sure
// there was one.
SSavedStates s_shapeSaved;

void EndShapeMask(size_t k)
{
    // Leaves colour and depth writes off, so the caller must follow with InsideMasks or
    // RestoreStates before drawing anything visible.
    MaskWriteOff(eStencil_Decr);
    DrawSWFObject(s_shapeMasks[k].o, s_shapeMasks[k].f, false);
    s_shapeMasks.erase(s_shapeMasks.begin() + std::ptrdiff_t(k));
}

}  // namespace

void CSprite::DrawSWF(int frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      float angle, uint32_t colour, float alpha)
{
    const SVectorData* data = m_vectorData;
    if (!data || data->items.empty() || data->timeline.frames.empty()) return;
    const SSavedStates saved = SaveStates();
    const int n = int(data->timeline.frames.size());
    // Any frame number wraps into range: of 10 frames, 23 gives 3, and -1 keeps its sign in the
    // remainder and becomes 9.
    frame %= n;
    if (frame < 0) frame += n;
    const SDrawFrame f = MakeFrame(data, xorigin, yorigin, x, y, xscale, yscale, angle, colour, colour, alpha);

    // Masks active at this point of the frame, as pointers into the timeline, which does not
    // change during the draw.
    std::vector<const SWF_TimelineObject*> masks;
    for (const SWF_TimelineObject& o : data->timeline.frames[size_t(frame)].objects) {
        for (size_t k = 0; k < masks.size();) {
            // A mask holds for depths up to and including its clipDepth: with clipDepth 4 it still
            // clips an object at depth 4 and ends before one at depth 5.
            if (masks[k]->clipDepth >= o.depth) {
                ++k;
                continue;
            }
            // Drawn again with a decrement, the mask takes its marks back out of the stencil.
            MaskWriteOff(eStencil_Decr);
            DrawSWFObject(*masks[k], f, false);
            masks.erase(masks.begin() + std::ptrdiff_t(k));
            // Lowers the expected count to the masks left and turns the caller's writes on again.
            InsideMasks(masks.size(), saved);
        }
        const bool isMask = o.clipDepth > 0;
        if (isMask) {
            masks.push_back(&o);
            g_States.SetRenderState(eRS_StencilEnable, 1);
            MaskWriteOff(eStencil_Incr);
        }
        // With no mask active the stencil test is turned off, so the settings left by InsideMasks
        // have no effect on this object.
        if (masks.empty()) g_States.SetRenderState(eRS_StencilEnable, 0);
        // Masks draw without fringes, both here and when removed: a fringe would mark pixels
        // outside the shape.
        DrawSWFObject(o, f, g_SWF_AA && !isMask);
        if (isMask) InsideMasks(masks.size(), saved);
    }
    // Masks still active after the last object are taken out too, or their marks would upset the
    // counts of later draws.
    for (const SWF_TimelineObject* m : masks) {
        MaskWriteOff(eStencil_Decr);
        DrawSWFObject(*m, f, false);
    }
    RestoreStates(saved);
}

void VectorData_ForgetShapeMasks(const SVectorData* data)
{
    // Restoring is right only if this call removed the last mask; with none open before,
    // s_shapeSaved may never have been filled.
    const bool had = !s_shapeMasks.empty();
    std::erase_if(s_shapeMasks, [data](const SShapeMask& m) { return m.f.data == data; });
    if (had && s_shapeMasks.empty()) RestoreStates(s_shapeSaved);
}

void CSprite::DrawShape(int id, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, uint32_t colour2, float alpha)
{
    // Two ids are commands, not shapes: -1 does nothing and -2 ends all open masks and restores
    // the states from before the first.
    if (id == -1) return;
    if (id == -2) {
        if (s_shapeMasks.empty()) return;
        while (!s_shapeMasks.empty()) EndShapeMask(0);
        RestoreStates(s_shapeSaved);
        return;
    }
    const SVectorData* data = m_vectorData;
    if (!data) return;
    size_t index = 0;
    while (index < data->items.size() && data->items[index].id != id) ++index;
    if (index == data->items.size()) return;

    // Address modes go back after every call, while the stencil and write states stay in force
    // between calls as long as a mask is open.
    const uint32_t addressU = g_States.GetSamplerState(0, eSS_AddressU);
    const uint32_t addressV = g_States.GetSamplerState(0, eSS_AddressV);
    SShapeMask shape{MakeFrame(data, 0, 0, x, y, xscale, yscale, angle, colour, colour2, alpha), {}};
    // Any type but 0 makes DrawSWFObject draw the item at the index.
    shape.o.type = 1;
    shape.o.index = int32_t(index);
    shape.o.depth = depth;
    shape.o.clipDepth = clipDepth;
    shape.o.matrix.SetIdentity();
    // Taken before the loop below, which may empty the list: the states then in force are still
    // those of masking, not the caller's.
    const bool hadMasks = !s_shapeMasks.empty();
    for (size_t k = 0; k < s_shapeMasks.size();) {
        // The same depth rule as in DrawSWF, applied across calls, so shapes should come in rising
        // depth.
        if (s_shapeMasks[k].o.clipDepth >= depth) {
            ++k;
            continue;
        }
        EndShapeMask(k);
        InsideMasks(s_shapeMasks.size(), s_shapeSaved);
    }
    const bool isMask = clipDepth > 0;
    if (isMask) {
        // If the last mask ended just now and a new one begins, the states saved earlier are kept;
        // saving here would record the masking states as the caller's.
        if (s_shapeMasks.empty() && !hadMasks) s_shapeSaved = SaveStates();
        s_shapeMasks.push_back(shape);
        g_States.SetRenderState(eRS_StencilEnable, 1);
        MaskWriteOff(eStencil_Incr);
    } else if (hadMasks && s_shapeMasks.empty()) {
        // The last mask has ended: the shape draws with the states of before the first.
        RestoreStates(s_shapeSaved);
    }
    DrawSWFObject(shape.o, shape.f, g_SWF_AA && !isMask);
    // Stays in force for the following calls, which are clipped until a deeper shape or id -2 ends
    // the mask.
    if (isMask) InsideMasks(s_shapeMasks.size(), s_shapeSaved);
    g_States.SetSamplerState(0, eSS_AddressU, addressU);
    g_States.SetSamplerState(0, eSS_AddressV, addressV);
}

void CSprite::DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                           float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour,
                           float alpha)
{
    if (xscale == 0 || yscale == 0) return;
    const float w = float(m_width), h = float(m_height);
    const float ox = float(m_xorigin), oy = float(m_yorigin);
    const float left = htile ? regionLeft : 0, top = vtile ? regionTop : 0;
    const float tw = std::fabs(xscale) * w, th = std::fabs(yscale) * h;
    // Distance from a tile's left edge to its origin. Mirrored tiles measure from the other side:
    // width 100, origin 20 and scale -1 give -20 + 100 = 80.
    float ax = ox * xscale, ay = oy * yscale;
    if (ax < 0) ax += tw;
    if (ay < 0) ay += th;
    float dx = x - left - ax, dy = y - top - ay;
    // Since fmod keeps the sign, a second pass brings the offset into 0 up to the tile size: -30
    // with tiles of 100 gives 70.
    if (tw > 0) dx = std::fmod(std::fmod(dx, tw) + tw, tw);
    if (th > 0) dy = std::fmod(std::fmod(dy, th) + th, th);
    // One tile more than the region needs, because the first may start before it: a region of 250
    // with tiles of 100 takes 3 + 1 = 4.
    const int columns = htile && tw > 0 ? int(std::ceil(regionW / tw)) + 1 : 1;
    const int rows = vtile && th > 0 ? int(std::ceil(regionH / th)) + 1 : 1;
    // An offset of 70 would leave a gap at the start of the region, so the row begins a tile
    // earlier, at -30. The origin distance is added back because DrawSWF takes the origin's
    // position.
    const float firstX = left + ax + (dx > 0 ? dx - tw : dx);
    const float firstY = top + ay + (dy > 0 ? dy - th : dy);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            DrawSWF(frame, ox, oy, firstX + float(c) * tw, firstY + float(r) * th, xscale, yscale, 0, colour, alpha);
}
