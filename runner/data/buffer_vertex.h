#pragma once
// Scripts' own vertex data: a vertex buffer is built element by element against a vertex format,
// then submitted to the vertex batch or frozen into a static GPU buffer. Vertex buffers have a
// handle table of their own (they are no IBuffer) and live on the main thread only.
#include <cstdint>

class VertexBuffer;
struct VertexFormat;

struct Buffer_Vertex {
    uint8_t* data = nullptr;  // none once frozen
    int capacity = 0;
    // Checked writers: start of the current vertex; fast writers: where the next element goes.
    uint32_t writeOffset = 0;
    int elementIndex = 0;
    int elementCount = 0;
    uint32_t writtenMask = 0;
    int vertexCount = 0;
    bool frozen = false;
    int buildFormat = -1;  // between vertex_begin and vertex_end
    int contentFormat = -1;  // of the finished contents
    VertexFormat* buildFormatRecord = nullptr;
    VertexBuffer* gpuBuffer = nullptr;

    // The bytes of the format's first element of that usage and type (or of that type alone)
    // not yet written in this vertex, its bit taken; null with the error when none is left.
    // `name` names the writer in the out-of-order warning.
    uint8_t* FindNextUsage(int usage, int type, const char* name);
    uint8_t* FindNextType(int type);
    // Grows the bytes, when the next vertex would not fit, by half the capacity and a vertex.
    bool EnsureVertexRoom(int vertexSize);
};

int AllocBufferVertex(int capacity);
Buffer_Vertex* GetBufferVertex(int handle);
bool FreeBufferVertex(int handle);
void FreeAllBufferVertices();
int BufferVertex_Count();
// Graphics shut-down: every GPU copy goes; the frozen flags stay.
void InvalidateFrozenVBs();
// Uploads the contents into a static GPU buffer and frees the bytes; a failed upload leaves the
// buffer as it was.
void _FreezeBuffer(Buffer_Vertex* vb);
// A vertex buffer of exactly these bytes with that content format and vertex count; -1 when the
// table cannot take it.
int BufferVertex_CreateFrom(const uint8_t* bytes, int size, int capacity, int format, int vertexCount);

// The 23 vertex built-ins, in their fixed order.
void InitBufferVertexFunctions();
// Binds the checked (debug) or the fast forms of the writers, the submission and the freeze.
void Setup_VertexBufferFunctions(bool checked);

// What compiled scripts call directly: begin and end with the built-ins' checks, the writers in
// their fast forms (no checks; writes must come in the format's order).
void VXKVL_vertex_begin(int vbuff, int format);
void VXKVL_vertex_end(int vbuff);
void VXKVL_vertex_position(int vbuff, float x, float y);
void VXKVL_vertex_position_3d(int vbuff, float x, float y, float z);
void VXKVL_vertex_colour(int vbuff, uint32_t colour, double alpha);
void VXKVL_vertex_argb(int vbuff, uint32_t argb);
void VXKVL_vertex_texcoord(int vbuff, float u, float v);
void VXKVL_vertex_normal(int vbuff, float x, float y, float z);
void VXKVL_vertex_float1(int vbuff, float f);
void VXKVL_vertex_float2(int vbuff, float f1, float f2);
void VXKVL_vertex_float3(int vbuff, float f1, float f2, float f3);
void VXKVL_vertex_float4(int vbuff, float f1, float f2, float f3, float f4);
void VXKVL_vertex_ubyte4(int vbuff, uint32_t b1, uint32_t b2, uint32_t b3, uint32_t b4);
