/*
 * Records vertices into three growing arrays, for triangles, lines and points, and draws them
 * again at an offset as often as asked. AddPrims breaks strips and fans into plain lists, so Draw
 * has just three kinds to handle. Triangles are drawn from static GL buffers that the first Draw
 * makes where these are supported, and from memory elsewhere; lines and points go through the
 * shared batch. The buffers are copies of the triangle array, so ChangeColour deletes them and the
 * next Draw makes them anew.
 */
#include "runner/gfx/gl/graphics_recorder.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"

namespace {

using Vertex = SVertexNormal_Float;

// In-memory draws go in pieces of at most this many vertices, whole triangles each.
constexpr int kMemoryPieceVerts = 999999;

// Makes room for `add` more vertices and returns where the first goes: with 3 held and 3 added, it
// returns array + 3 and count becomes 6. The old count is saved first because ReAllocVerts raises
// it. The array may move, so pointers from earlier calls do not hold afterwards.
Vertex* Grow(Vertex*& array, int& capacity, int& count, int add)
{
    int at = count;
    array = GraphicsRecorder::ReAllocVerts(array, capacity, count, add);
    return array + at;
}

void Recolour(Vertex* v, int n, uint32_t from, uint32_t to)
{
    // Only vertices with exactly the old colour change; those recorded in another colour keep
    // theirs.
    for (int i = 0; i < n; ++i)
        if (v[i].colour == from) v[i].colour = to;
}

// Lines and points are drawn through the batch, in pieces it takes whole; `unit` vertices make
// one primitive.
void BatchPieces(ePrimType kind, Texture* texture, const Vertex* v, int count, int unit)
{
    // The batch's limit rounded down to whole primitives: a limit of 1001 with pairs gives 1000,
    // so 2500 vertices go as 1000, 1000 and 500. The limit must hold at least one primitive for
    // the loop to advance.
    const int most = Graphics::GetMaxDynamicVertexCount() / unit * unit;
    // Vertices left over that do not make a primitive are not drawn: 7 line vertices give 3 lines.
    for (int done = 0; count - done >= unit;) {
        int n = count - done < most ? (count - done) / unit * unit : most;
        void* room = Graphics::AllocVerts(kind, texture, kLayoutNormal, n);
        // Where the batch gives no room the piece is skipped, but `done` still moves on, so the
        // loop ends.
        if (room) std::memcpy(room, v + done, sizeof(Vertex) * size_t(n));
        done += n;
    }
}

}  // namespace

// Splits the vertices over static buffers of at most kRecorderBufferVerts each, the last one
// taking the rest. Draw treats each buffer as a triangle list of its own, so a full piece must
// hold a multiple of three or a triangle would be cut. The caller owns the set, and
// DeleteHWBuffers frees it.
HWBufferSet* CreateVertexBuffer(const void* vertices, int count)
{
    auto* set = static_cast<HWBufferSet*>(MemoryManager::Alloc(sizeof(HWBufferSet), __FILE__, __LINE__, true));
    // Rounds up, so one vertex more than a full buffer makes two pieces and a count of 0 makes
    // none.
    const int pieces = (count + kRecorderBufferVerts - 1) / kRecorderBufferVerts;
    set->count = pieces;
    set->buffers = static_cast<HWBuffer*>(
        MemoryManager::Alloc(sizeof(HWBuffer) * size_t(pieces > 0 ? pieces : 1), __FILE__, __LINE__, true));
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    for (int i = 0; i < pieces; ++i) {
        int n = count - i * kRecorderBufferVerts;
        if (n > kRecorderBufferVerts) n = kRecorderBufferVerts;
        GLuint name = 0;
        g_GL.GenBuffers(1, &name);
        g_GL.BindBuffer(GL_ARRAY_BUFFER, name);
        g_GL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(n) * GLsizeiptr(sizeof(Vertex)),
                        bytes + size_t(i) * kRecorderBufferVerts * sizeof(Vertex), GL_STATIC_DRAW);
        g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
        set->buffers[i] = {name, n};
    }
    return set;
}

GraphicsRecorder::~GraphicsRecorder()
{
    // Deletes GL names if buffers exist, so the context they were made in has to be current.
    DeleteHWBuffers();
    MemoryManager::Free(m_triangles);
    MemoryManager::Free(m_lines);
    MemoryManager::Free(m_points);
}

// Resizes an array and keeps its count and capacity in step. A positive `add` reserves room and
// raises count at once, so the caller must fill those vertices and not count them again. A
// negative one trims the capacity to the count, whatever its size.
SVertexNormal_Float* GraphicsRecorder::ReAllocVerts(SVertexNormal_Float* array, int& capacity, int& count, int add)
{
    if (add == 0) return array;
    int wanted;
    if (add < 0) {
        if (capacity == count) return array;
        wanted = count;
    } else {
        if (capacity >= count + add) {
            count += add;
            return array;
        }
        // Doubling keeps many small additions from copying each time: capacity 4 with 4 held and 5
        // more wanted goes to 8 and then 16. An empty array starts at exactly `add`.
        wanted = capacity == 0 ? add : capacity;
        while (wanted < count + add) wanted *= 2;
    }
    auto* fresh = static_cast<Vertex*>(
        MemoryManager::Alloc(sizeof(Vertex) * size_t(wanted > 0 ? wanted : 1), __FILE__, __LINE__, false));
    if (array && count > 0) std::memcpy(fresh, array, sizeof(Vertex) * size_t(count));
    MemoryManager::Free(array);
    capacity = wanted;
    if (add > 0) count += add;
    return fresh;
}

// `count` is in vertices, not primitives. The vertices are copied, and must not lie in the
// recorder's own array, which growing may free before the copy.
void GraphicsRecorder::AddPrims(ePrimType kind, int count, const void* vertices)
{
    const auto* p = static_cast<const Vertex*>(vertices);
    if (count <= 0 || !p) return;
    switch (kind) {
    case ePrim_LineList:
        std::memcpy(Grow(m_lines, m_lineCapacity, m_lineCount, count), p, sizeof(Vertex) * size_t(count));
        break;
    case ePrim_LineStrip: {
        if (count < 2) return;
        // Each inner point ends one segment and starts the next: 4 points make 3 segments and 6
        // vertices.
        Vertex* out = Grow(m_lines, m_lineCapacity, m_lineCount, 2 * (count - 1));
        for (int i = 0; i + 1 < count; ++i) *out++ = p[i], *out++ = p[i + 1];
        break;
    }
    case ePrim_TriangleList:
        std::memcpy(Grow(m_triangles, m_triangleCapacity, m_triangleCount, count), p, sizeof(Vertex) * size_t(count));
        break;
    case ePrim_TriangleStrip: {
        if (count < 3) return;
        Vertex* out = Grow(m_triangles, m_triangleCapacity, m_triangleCount, 3 * (count - 2));
        // Every other triangle is turned round so that all keep the strip's winding.
        for (int i = 0; i + 2 < count; ++i) {
            // Five strip vertices give the triangles 0,1,2 then 3,2,1 then 2,3,4.
            if (i % 2 == 0) *out++ = p[i], *out++ = p[i + 1], *out++ = p[i + 2];
            else *out++ = p[i + 2], *out++ = p[i + 1], *out++ = p[i];
        }
        break;
    }
    case ePrim_TriangleFan: {
        if (count < 3) return;
        Vertex* out = Grow(m_triangles, m_triangleCapacity, m_triangleCount, 3 * (count - 2));
        // All triangles share the first vertex: five vertices give 0,1,2 then 0,2,3 then 0,3,4.
        for (int i = 1; i + 1 < count; ++i) *out++ = p[0], *out++ = p[i], *out++ = p[i + 1];
        break;
    }
    default:
        // Any kind not handled above is kept as points.
        std::memcpy(Grow(m_points, m_pointCapacity, m_pointCount, count), p, sizeof(Vertex) * size_t(count));
        break;
    }
}

void GraphicsRecorder::ChangeColour(uint32_t colour)
{
    // The lowest bit of the recorded colour works as a lock: when it is set the vertices are left
    // alone. The new colour has that bit cleared, so the recorder can be recoloured again:
    // 0xFF0000FF is stored as 0xFF0000FE.
    if (m_colour & 1) return;
    const uint32_t to = colour & ~1u;
    Recolour(m_triangles, m_triangleCount, m_colour, to);
    Recolour(m_lines, m_lineCount, m_colour, to);
    Recolour(m_points, m_pointCount, m_colour, to);
    DeleteHWBuffers();
    m_colour = to;
}

void GraphicsRecorder::DeleteHWBuffers()
{
    if (!m_hwBuffers) return;
    if (g_SupportVBOs) {
        for (int i = 0; i < m_hwBuffers->count; ++i) {
            GLuint name = m_hwBuffers->buffers[i].name;
            g_GL.DeleteBuffers(1, &name);
        }
    }
    // The array goes before the set that points to it, and the pointer is cleared so that the next
    // Draw builds new buffers.
    MemoryManager::Free(m_hwBuffers->buffers);
    MemoryManager::Free(m_hwBuffers);
    m_hwBuffers = nullptr;
}

void GraphicsRecorder::Draw(float x, float y, float z)
{
    vxMatrix world, moved, translation;
    // The world matrix and the texture repeat are saved here and put back at the end, so the
    // caller's state survives the draw.
    Graphics::GetMatrix(eMatrix_World, world.m);
    translation.SetIdentity();
    translation[12] = x, translation[13] = y, translation[14] = z;
    vxMatrix::Multiply(&moved, &translation, &world);
    Graphics::SetMatrix(eMatrix_World, moved.m);
    DirtyRoomExtents();
    const bool repeat = GR_D3D_Get_Texture_Repeat();
    GR_D3D_Set_Texture_Repeat(true);
    Graphics::Flush();

    // Stays true when the triangle part is skipped, so a recorder holding only lines or points
    // still draws them.
    bool drawn = true;
    if (m_triangleCount >= 3 && g_UsingGL2 == 1) {
        Graphics::SetTexture(g_DefaultTextureStage, m_texture);
        // An unfinished last triangle is left out: 8 vertices draw as 6.
        const int whole = m_triangleCount / 3 * 3;
        if (g_SupportVBOs) {
            if (!m_hwBuffers) {
                // The -1 gives back spare capacity before the upload; the vertices and their count
                // stay the same.
                m_triangles = ReAllocVerts(m_triangles, m_triangleCapacity, m_triangleCount, -1);
                m_hwBuffers = CreateVertexBuffer(m_triangles, whole);
            }
            for (int i = 0; i < m_hwBuffers->count && drawn; ++i) {
                g_GL.BindBuffer(GL_ARRAY_BUFFER, m_hwBuffers->buffers[i].name);
                drawn =
                    Graphics::DrawArrayEx(ePrim_TriangleList, m_hwBuffers->buffers[i].count, nullptr, kLayoutNormal);
            }
            // Unbound again because a later draw from memory would have its pointers read as
            // offsets into the buffer.
            g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
        } else {
            // The piece size is a multiple of three, so no triangle is split: 1000002 vertices go
            // as 999999 and 3.
            for (int done = 0; done < whole && drawn; done += kMemoryPieceVerts) {
                int n = whole - done < kMemoryPieceVerts ? whole - done : kMemoryPieceVerts;
                drawn = Graphics::DrawArrayEx(ePrim_TriangleList, n, m_triangles + done, kLayoutNormal);
            }
        }
    }
    // With no program for the layout nothing more is drawn.
    if (drawn) {
        BatchPieces(ePrim_LineList, m_texture, m_lines, m_lineCount, 2);
        BatchPieces(ePrim_PointList, m_texture, m_points, m_pointCount, 1);
        // Sends the batched lines and points while the moved matrix and texture repeat still
        // apply, as both are put back next.
        Graphics::Flush();
    }

    GR_D3D_Set_Texture_Repeat(repeat);
    Graphics::SetMatrix(eMatrix_World, world.m);
    DirtyRoomExtents();
}
