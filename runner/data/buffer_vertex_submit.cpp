#include "runner/data/buffer_vertex_submit.h"

#include <algorithm>
#include <cstring>

#include "runner/core/error.h"
#include "runner/data/buffer_vertex.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"

namespace {

// What the batch binds for a texture argument; anything that names no texture draws untextured.
void* TextureOf(const RValue* value)
{
    TextureRef ref = GR_Texture_Resolve(value);
    if ((ref.kind == TextureArg::Id || ref.kind == TextureArg::Entry) && GR_Texture_Exists(ref.id))
        return GR_Texture_Get_Surface(ref.id);
    return nullptr;
}

void CopyIntoBatch(int prim, void* texture, int format, const uint8_t* bytes, int count, int vertexSize)
{
    void* at = Graphics::AllocVerts(ePrimType(prim), texture, format, count);
    std::memcpy(at, bytes, size_t(count) * size_t(vertexSize));
}

}  // namespace

void BufferVertex_Submit(Buffer_Vertex* vb, int prim, const RValue* texture)
{
    void* tex = TextureOf(texture);
    if (vb->frozen) {
        if (!vb->gpuBuffer || !vb->gpuBuffer->IsValid()) _FreezeBuffer(vb);
        // A copy lost after freezing cannot be rebuilt: its bytes went with the freeze.
        if (!vb->gpuBuffer) return;
        Graphics::Flush();
        Graphics::DrawArrayFromVB(ePrimType(prim), vb->vertexCount, 0, vb->contentFormat, tex, vb->gpuBuffer);
        return;
    }
    VertexFormat* f = GetVertexFormat(vb->contentFormat);
    if (!f) {
        VXError("vertex_submit: vertex format invalid");
        return;
    }
    const int size = f->byteSize;
    // Only whole vertices that the bytes hold are drawn.
    int count = size > 0 ? int(std::min<int64_t>(vb->vertexCount, vb->writeOffset / uint32_t(size))) : 0;
    if (count <= 0) return;
    const int limit = Graphics::GetMaxDynamicVertexCount(), space = Graphics::GetMaxDynamicVertexSpace();
    if (count < limit && int64_t(count) * size < space) {
        CopyIntoBatch(prim, tex, vb->contentFormat, vb->data, count, size);
        return;
    }
    int group = prim == ePrim_PointList ? 1 : prim == ePrim_LineList ? 2 : prim == ePrim_TriangleList ? 3 : 0;
    // Strips and fans cannot be cut without changing what they draw.
    if (group == 0) return;
    int chunk = std::min(space / size, limit);
    chunk -= chunk % group;
    if (chunk <= 0) return;
    for (int first = 0; first < count; first += chunk) {
        int n = std::min(chunk, count - first);
        CopyIntoBatch(prim, tex, vb->contentFormat, vb->data + size_t(first) * size_t(size), n, size);
        // Each chunk is its own draw, so the batch never holds more than its limit of them.
        Graphics::Flush();
    }
}
