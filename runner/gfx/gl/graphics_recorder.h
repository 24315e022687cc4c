#pragma once
// Captured 3D geometry drawn again as often as needed: while a recorder is the 3D builder's
// target, every piece it finishes is appended here instead of drawn. Strips and fans are
// expanded, so the recorder holds three lists (triangles, lines as pairs, points); the
// triangles go to the GPU once as static vertex buffers where the context has them.
#include <cstdint>

#include "runner/gfx/gl/vertex_batch.h"

struct Texture;

// Each buffer holds at most this many vertices, a whole number of triangles.
constexpr int kRecorderBufferVerts = 999999;

struct HWBuffer {
    uint32_t name;
    int count;
};
struct HWBufferSet {
    HWBuffer* buffers;
    int count;
};

HWBufferSet* CreateVertexBuffer(const void* vertices, int count);

class GraphicsRecorder {
public:
    GraphicsRecorder() = default;
    ~GraphicsRecorder();
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

    void AddPrims(ePrimType kind, int count, const void* vertices);
    // Room for `add` more (count grows by add); add -1 shrinks to exactly count, 0 does nothing.
    static SVertexNormal_Float* ReAllocVerts(SVertexNormal_Float* array, int& capacity, int& count, int add);
    void ChangeColour(uint32_t colour);
    // Draws the recording moved by (x, y, z) in its own space, before the world transform.
    void Draw(float x, float y, float z);
    void DeleteHWBuffers();
    void Reset() {}

    // Vertices that took the drawing colour carry this one (bit 0 clear); with bit 0 set the
    // recording cannot be re-coloured.
    uint32_t m_colour = 0;
    Texture* m_texture = nullptr;
    SVertexNormal_Float* m_triangles = nullptr;
    HWBufferSet* m_hwBuffers = nullptr;
    int m_triangleCount = 0, m_triangleCapacity = 0;
    SVertexNormal_Float* m_lines = nullptr;
    int m_lineCount = 0, m_lineCapacity = 0;
    SVertexNormal_Float* m_points = nullptr;
    int m_pointCount = 0, m_pointCapacity = 0;
};
