/*
 * Gathers vertices in one global buffer and passes them on in pieces. GR_3D_Primitive_Begin clears
 * the buffer and settles the texture and piece size, every vertex function and shape then goes
 * through Add, and GR_3D_Primitive_End hands on what is left. When the buffer fills in between,
 * HandleOverflow sends it and seeds the next piece with the vertices it must share. Because this
 * state is global, only one primitive can be open at a time, and a new begin drops whatever was
 * not yet handed on. Shapes open and close primitives of their own, so none may be drawn inside an
 * open one.
 */
#include "runner/gfx/prim_3d.h"

#include <cmath>
#include <cstring>

#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/graphics_recorder.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"

SVertexNormal_Float g_prim_v[kPrim3DBufferVerts];
int prim_numb = 0;
int prim_kind = 0;
int prim_tex = -1;
VXTPageEntry* g_pPrimTPE = nullptr;
float g_PrimTexturewidth = 1, g_PrimTextureheight = 1;
int g_CurrMaxPBVerts = 0;
GraphicsRecorder* g_pRecorder = nullptr;

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kMinSteps = 3, kMaxSteps = 128;

// The limit of 1000 is even, so a line list is never cut through a line. An unknown kind gets 0,
// which makes Add overflow on every vertex and leaves nothing to draw.
int MaxVertsOf(int kind)
{
    switch (kind) {
    case ePrim_PointList:
    case ePrim_LineList:
    case ePrim_LineStrip:
    case ePrim_TriangleStrip:
    case ePrim_TriangleFan:
        return 1000;
    case ePrim_TriangleList:
        return 999;  // a whole number of triangles, so none is split between pieces
    default:
        return 0;
    }
}

bool Drawable(int kind) { return kind >= ePrim_PointList && kind <= ePrim_TriangleFan; }

// Sends the first count vertices without clearing prim_numb; that is left to the caller.
void HandOn(int count)
{
    if (count <= 0) return;
    if (g_pRecorder) {
        g_pRecorder->AddPrims(ePrimType(prim_kind), count, g_prim_v);
        return;
    }
    // The texture is looked up again for each piece, so one that has gone since the begin draws
    // untextured instead of through a stale surface.
    Texture* texture = GR_Texture_Exists(prim_tex) ? GR_Texture_Get_Surface(prim_tex) : nullptr;
    void* room = Graphics::AllocVerts(ePrimType(prim_kind), texture, kLayoutNormal, count);
    // When the batch gives no room the piece is dropped.
    if (room) std::memcpy(room, g_prim_v, sizeof(SVertexNormal_Float) * size_t(count));
}

// The lowest bit is cleared here, while GivenColour sets it before converting: 0xFF0000FF becomes
// 0xFF0000FE.
uint32_t DrawingColour() { return Draw_Color & ~1u; }

uint32_t GivenColour(uint32_t colour, float alpha) { return GR_Color_To_D3DColor(colour | 1, ConvertAlpha(alpha)); }

// Maps coordinates that run 0 to 1 across a page entry onto the whole texture. With x 64, crop
// width 32 and texture width 256, u 0.5 becomes (64 + 16) / 256 = 0.3125. Values above 1 reach
// past the entry into the rest of the page. Without an entry they pass through unchanged.
void MapUV(float& u, float& v)
{
    if (!g_pPrimTPE) return;
    u = (float(g_pPrimTPE->x) + float(g_pPrimTPE->cropWidth) * u) / g_PrimTexturewidth;
    v = (float(g_pPrimTPE->y) + float(g_pPrimTPE->cropHeight) * v) / g_PrimTextureheight;
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v)
{
    // The check comes before the write, so a primitive of exactly 1000 vertices stays in one piece
    // and is sent by the end call.
    if (prim_numb >= g_CurrMaxPBVerts) HandleOverflow();
    // A kind that holds nothing still must not write past the buffer.
    if (prim_numb >= kPrim3DBufferVerts) return;
    MapUV(u, v);
    g_prim_v[prim_numb++] = {x, y, z, nx, ny, nz, colour, u, v};
}

// A shape piece: opened like a primitive, its vertices all in the drawing colour.
void Put(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, DrawingColour(), u, v);
}

// Every shape flushes around itself, because it turns texture repeat on for its duration.
class ShapeFrame {
public:
    ShapeFrame()
    {
        // Vertices already queued must be drawn under the old repeat setting, so the flush
        // precedes the switch.
        Graphics::Flush();
        m_repeat = GR_D3D_Get_Texture_Repeat();
        GR_D3D_Set_Texture_Repeat(true);
    }
    ~ShapeFrame()
    {
        // The shape itself must be drawn while repeat is still on, so the old setting returns only
        // after this flush.
        Graphics::Flush();
        GR_D3D_Set_Texture_Repeat(m_repeat);
    }
    // A copy would flush and restore a second time when destroyed.
    ShapeFrame(const ShapeFrame&) = delete;
    ShapeFrame& operator=(const ShapeFrame&) = delete;

private:
    bool m_repeat;
};

// The upper bound keeps Rim inside its arrays and the lower one keeps its divisor above zero: 2
// becomes 3 and 200 becomes 128.
int ClampSteps(int steps) { return steps < kMinSteps ? kMinSteps : steps > kMaxSteps ? kMaxSteps : steps; }

// The ellipse inscribed in (x1, y1) - (x2, y2), as n + 1 points from +x towards +y, the last
// the same as the first.
struct Rim {
    float c[kMaxSteps + 1], s[kMaxSteps + 1];
    int n;
    float cx, cy, rx, ry;
    Rim(int steps, float x1, float y1, float x2, float y2)
        : n(ClampSteps(steps)), cx((x1 + x2) / 2), cy((y1 + y2) / 2), rx((x2 - x1) / 2), ry((y2 - y1) / 2)
    {
        for (int i = 0; i <= n; ++i) {
            float a = float(i) * 2.0f * kPi / float(n);
            c[i] = std::cos(a);
            s[i] = std::sin(a);
        }
    }
    float X(int i) const { return rx * c[i] + cx; }
    float Y(int i) const { return ry * s[i] + cy; }
    // The closing point repeats the first position but not its texture coordinate, which is why it
    // is stored separately. With n 4 and repeat 2 the values are 0, 0.5, 1, 1.5 and 2.
    float U(int i, float repeat) const { return float(i) * repeat / float(n); }
};

// The closing fan at z, facing down, its rim run backwards.
void BaseCap(const Rim& rim, float z, intptr_t texture)
{
    GR_3D_Primitive_Begin(ePrim_TriangleFan, texture);
    Put(rim.cx, rim.cy, z, 0, 0, -1, 0, 0);
    // Running the rim from n down to 0 winds this fan opposite to the cylinder's top cap, to match
    // the normal towards -z.
    for (int i = rim.n; i >= 0; --i) Put(rim.X(i), rim.Y(i), z, 0, 0, -1, 0, 0);
    GR_3D_Primitive_End();
}

// One face of a block: the triangles (P1, P2, P3) and (P3, P4, P1).
struct Corner {
    float x, y, z, u, v;
};
void Face(const Corner& p1, const Corner& p2, const Corner& p3, const Corner& p4, float nx, float ny, float nz)
{
    // A triangle list shares no vertices, so p1 and p3 are sent twice. Six faces make 36 vertices,
    // far below the 999 of one piece.
    for (const Corner* p : {&p1, &p2, &p3, &p3, &p4, &p1}) Put(p->x, p->y, p->z, nx, ny, nz, p->u, p->v);
}

}  // namespace

void GR_3D_Primitive_Begin(int kind, intptr_t texture)
{
    // Everything is reset to the untextured state first, so each early return below leaves a
    // usable primitive.
    prim_numb = 0;
    prim_kind = kind;
    prim_tex = -1;
    g_pPrimTPE = nullptr;
    g_PrimTexturewidth = g_PrimTextureheight = 1;
    g_CurrMaxPBVerts = MaxVertsOf(kind);
    if (texture == -1) return;
    if (texture >= 0 && texture < intptr_t(tex_textures.size()) && GR_Texture_Exists(int(texture))) {
        prim_tex = int(texture);
        return;
    }
    // Only an address handed out as a page entry is read as one; a stale id draws untextured.
    auto* entry = reinterpret_cast<VXTPageEntry*>(texture);
    if (!GR_TPE_Known(entry) || !GR_Texture_Exists(entry->tp)) return;
    const Texture* t = GR_Texture_Get_Surface(entry->tp);
    // The width and height become divisors in MapUV, so an empty texture is refused before any of
    // the texture state is set.
    if (!t || t->width <= 0 || t->height <= 0) return;
    prim_tex = entry->tp;
    g_pPrimTPE = entry;
    g_PrimTexturewidth = float(t->width);
    g_PrimTextureheight = float(t->height);
}

void GR_3D_Primitive_End()
{
    // For an unknown kind a vertex may remain in the buffer, but it is not handed on.
    if (Drawable(prim_kind)) HandOn(prim_numb);
}

// Sends the full buffer and restarts it with the vertices the next piece needs. A fan of v0 to
// v1001 goes out as v0 to v999, then as v0, v999, v1000, v1001, so the triangle (v0, v999, v1000)
// is not lost. Lists carry nothing over, since their pieces hold whole lines or triangles.
bool HandleOverflow()
{
    // The shared vertices are copied out first because reseeding overwrites the front of the
    // buffer.
    SVertexNormal_Float first = g_prim_v[0], last = {}, beforeLast = {};
    if (prim_numb > 0) last = g_prim_v[prim_numb - 1];
    if (prim_numb > 1) beforeLast = g_prim_v[prim_numb - 2];
    if (Drawable(prim_kind)) HandOn(prim_numb);
    prim_numb = 0;
    switch (prim_kind) {
    case ePrim_LineStrip:
        g_prim_v[prim_numb++] = last;
        break;
    case ePrim_TriangleFan:
        g_prim_v[prim_numb++] = first;
        g_prim_v[prim_numb++] = last;
        break;
    case ePrim_TriangleStrip:
        // A piece holds an even count, so the next one starts with the same winding.
        g_prim_v[prim_numb++] = beforeLast;
        g_prim_v[prim_numb++] = last;
        break;
    default:
        break;
    }
    return true;
}

// The drawing colour is read at each call, so changing it inside a primitive affects only the
// vertices that follow. Vertices given without a normal carry (0, 0, 0).
void GR_3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, DrawingColour(), 0, 0); }

void GR_3D_Vertex_Color(float x, float y, float z, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, GivenColour(colour, alpha), 0, 0);
}

void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v) { Add(x, y, z, 0, 0, 0, DrawingColour(), u, v); }

void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, GivenColour(colour, alpha), u, v);
}

void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz)
{
    Add(x, y, z, nx, ny, nz, DrawingColour(), 0, 0);
}

void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, GivenColour(colour, alpha), 0, 0);
}

void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, DrawingColour(), u, v);
}

void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, GivenColour(colour, alpha), u, v);
}

void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    ShapeFrame frame;
    GR_3D_Primitive_Begin(ePrim_TriangleList, texture);
    // Corners run round each face so that their winding agrees with the outward normal when x1 <
    // x2, y1 < y2 and z1 < z2. Swapped bounds turn the winding but not the normals.
    Face({x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}, 0, 0, -1);
    Face({x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}, 0, 0, 1);
    Face({x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}, 0, 1, 0);
    Face({x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}, 1, 0, 0);
    Face({x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}, 0, -1, 0);
    Face({x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}, -1, 0, 0);
    GR_3D_Primitive_End();
}

void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                         bool closed, int steps)
{
    ShapeFrame frame;
    const Rim rim(steps, x1, y1, x2, y2);
    if (closed) {
        GR_3D_Primitive_Begin(ePrim_TriangleFan, texture);
        Put(rim.cx, rim.cy, z2, 0, 0, 1, 0, v);
        // All cap vertices share one texture point, so a textured cap takes a single colour.
        for (int i = 0; i <= rim.n; ++i) Put(rim.X(i), rim.Y(i), z2, 0, 0, 1, 0, v);
        GR_3D_Primitive_End();
    }
    GR_3D_Primitive_Begin(ePrim_TriangleStrip, texture);
    // Each step adds a top and a bottom vertex, at most 258 for 128 steps, so the side fits in one
    // piece. The normals are the unit circle's, not scaled by the radii.
    for (int i = 0; i <= rim.n; ++i) {
        Put(rim.X(i), rim.Y(i), z2, rim.c[i], rim.s[i], 0, rim.U(i, h), v);
        Put(rim.X(i), rim.Y(i), z1, rim.c[i], rim.s[i], 0, rim.U(i, h), 0);
    }
    GR_3D_Primitive_End();
    if (closed) BaseCap(rim, z1, texture);
}

void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v,
                     bool closed, int steps)
{
    ShapeFrame frame;
    const Rim rim(steps, x1, y1, x2, y2);
    GR_3D_Primitive_Begin(ePrim_TriangleStrip, texture);
    for (int i = 0; i <= rim.n; ++i) {
        // The tip is repeated for every rim point so that each copy carries its own u; one shared
        // tip could hold only one.
        Put(rim.cx, rim.cy, z2, 0, 0, 1, rim.U(i, h), v);
        Put(rim.X(i), rim.Y(i), z1, rim.c[i], rim.s[i], 0, rim.U(i, h), 0);
    }
    GR_3D_Primitive_End();
    if (closed) BaseCap(rim, z1, texture);
}

void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h,
                          float v, int steps)
{
    ShapeFrame frame;
    const Rim rim(steps, x1, y1, x2, y2);
    const int n = rim.n;
    const float cx = rim.cx, cy = rim.cy, cz = (z1 + z2) / 2;
    const float rx = rim.rx, ry = rim.ry, rz = (z2 - z1) / 2;
    // Half as many bands as steps keeps the angles about equal both ways: 24 steps give 12 bands
    // of 15 degrees, each a strip of 50 vertices.
    int bands = (n + 1) / 2;
    if (bands < 2) bands = 2;
    // Bands run from the z2 pole down; the normals are the unit sphere's.
    for (int l = 0; l < bands; ++l) {
        const float t0 = float(l) * kPi / float(bands), t1 = float(l + 1) * kPi / float(bands);
        const float s0 = std::sin(t0), c0 = std::cos(t0), s1 = std::sin(t1), c1 = std::cos(t1);
        const float v0 = float(l) * v / float(bands), v1 = float(l + 1) * v / float(bands);
        GR_3D_Primitive_Begin(ePrim_TriangleStrip, texture);
        for (int i = 0; i <= n; ++i) {
            const float u = rim.U(i, h), ci = rim.c[i], si = rim.s[i];
            // Neighbouring bands compute their common ring from the same angle, so they meet
            // without a gap. The texture's v starts at 0 at the z2 pole and reaches its full value
            // at z1.
            Put(rx * s0 * ci + cx, ry * s0 * si + cy, rz * c0 + cz, s0 * ci, s0 * si, c0, u, v0);
            Put(rx * s1 * ci + cx, ry * s1 * si + cy, rz * c1 + cz, s1 * ci, s1 * si, c1, u, v1);
        }
        GR_3D_Primitive_End();
    }
}

void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A wall with no length has no normal and would divide by zero; leaving before the ShapeFrame
    // also avoids two needless flushes.
    if (length == 0) return;
    ShapeFrame frame;
    // The normal is the wall's direction turned a quarter in the plane: from (0, 0) to (10, 0) it
    // is (0, -1, 0).
    const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
    GR_3D_Primitive_Begin(ePrim_TriangleFan, texture);
    Put(x1, y1, z1, nx, ny, 0, 0, 0);
    Put(x2, y2, z1, nx, ny, 0, h, 0);
    Put(x2, y2, z2, nx, ny, 0, h, v);
    Put(x1, y1, z2, nx, ny, 0, 0, v);
    GR_3D_Primitive_End();
}

void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float h, float v)
{
    // The floor may slope along x, from z1 at x1 to z2 at x2, and is level along y, so only x and
    // z enter the length.
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (length == 0) return;
    ShapeFrame frame;
    // Rising 4 over a run of 3 gives length 5 and normal (-0.8, 0, 0.6); a level floor with x1 <
    // x2 gives (0, 0, 1).
    const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
    GR_3D_Primitive_Begin(ePrim_TriangleFan, texture);
    Put(x1, y1, z1, nx, 0, nz, 0, 0);
    Put(x1, y2, z1, nx, 0, nz, 0, v);
    Put(x2, y2, z2, nx, 0, nz, h, v);
    Put(x2, y1, z2, nx, 0, nz, h, 0);
    GR_3D_Primitive_End();
}
