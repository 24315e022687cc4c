// The vertex buffer records, their handle table, growth, element lookup and freezing.
#include "runner/data/buffer_vertex.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {

// Keeps vertex buffers in a table of pointers whose index is the handle, finds where the next
// element of a vertex goes, and moves finished contents to the GPU. A null entry is a free slot,
// so creation takes the first one and only then enlarges the table. The checked writers get room
// for a whole vertex and then ask for an element's address, which also updates the written bits,
// the offset and the vertex count. Freezing swaps the bytes for a GPU copy.
Buffer_Vertex** s_table = nullptr;
int s_slots = 0;

void DestroyGpuCopy(Buffer_Vertex* vb)
{
    delete vb->gpuBuffer;
    vb->gpuBuffer = nullptr;
}

// A vertex format's element for a writer; null with the builder's error when there is none.
uint8_t* FindNext(Buffer_Vertex* vb, int usage, int type, const char* name)
{
    VertexFormat* f = GetVertexFormat(vb->buildFormat);
    if (!f) {
        VXError("VERTEX BUILDER: vertex format invalid\n\n");
        return nullptr;
    }
    bool matched = false;
    for (int i = 0; i < f->count; ++i) {
        const VertexElement& e = f->elements[i];
        // A negative usage matches by type alone.
        if (e.type != type || (usage >= 0 && e.usage != usage)) continue;
        matched = true;
        // Elements of the same usage and type are handed out in declaration order, so in a format
        // with two of them the second call gets the second one.
        if (vb->writtenMask & e.bit) continue;
        vb->writtenMask |= e.bit;
        if (name) {
            // Elements declared before this one and not yet written: the data still comes out
            // right, but the writes are slower to find and usually a mistake.
            for (int j = 0; j < i; ++j)
                if (!(vb->writtenMask & f->elements[j].bit))
                    dbg_csol->Output("warning - %s - vertex buffer is being filled out of order, should be filled in "
                                     "same order as format declaration\n",
                                     name);
        }
        // Taken before the offset moves on; afterwards the last element's bytes would land in the
        // next vertex.
        uint8_t* at = vb->data + vb->writeOffset + e.offset;
        // All bits are set, so the vertex is counted here, just before the caller stores this last
        // element.
        if (vb->writtenMask == f->bits) {
            vb->writtenMask = 0;
            vb->writeOffset += uint32_t(f->byteSize);
            ++vb->vertexCount;
        }
        return at;
    }
    VXError(matched ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                    : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    return nullptr;
}

}  // namespace

uint8_t* Buffer_Vertex::FindNextUsage(int usage, int type, const char* name)
{
    return FindNext(this, usage, type, name);
}

uint8_t* Buffer_Vertex::FindNextType(int type) { return FindNext(this, -1, type, nullptr); }

bool Buffer_Vertex::EnsureVertexRoom(int vertexSize)
{
    if (int64_t(capacity) >= int64_t(writeOffset) + vertexSize) return true;
    // Adding the vertex size lets even a capacity of 0 grow enough: 32768 with 20-byte vertices
    // becomes 49172. The bytes may move, so element addresses must be fetched after this call.
    int64_t grown = int64_t(capacity) + capacity / 2 + vertexSize;
    if (grown > kBufferMaxSize) {
        VXError("VERTEX BUILDER: vertex buffer cannot grow past %lld bytes", (long long)kBufferMaxSize);
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(VXRealloc(data, size_t(grown)));
    if (!bytes) return false;
    std::memset(bytes + capacity, 0, size_t(grown - capacity));
    data = bytes;
    capacity = int(grown);
    return true;
}

// Takes the lowest free slot, so the handle of a freed buffer can be given out again.
int AllocBufferVertex(int capacity)
{
    if (capacity < 0 || capacity > kBufferMaxSize) return -1;
    int slot = 0;
    while (slot < s_slots && s_table[slot]) ++slot;
    if (slot == s_slots) {
        int slots = s_slots == 0 ? 32 : 2 * s_slots;
        auto** grown = static_cast<Buffer_Vertex**>(VXRealloc(s_table, sizeof(Buffer_Vertex*) * size_t(slots)));
        // The new entries must be null, since null is what marks a slot as free.
        std::memset(grown + s_slots, 0, sizeof(Buffer_Vertex*) * size_t(slots - s_slots));
        s_table = grown;
        s_slots = slots;
    }
    auto* vb = new Buffer_Vertex;
    vb->data = static_cast<uint8_t*>(VXAlloc(size_t(capacity > 0 ? capacity : 1)));
    std::memset(vb->data, 0, size_t(capacity > 0 ? capacity : 1));
    vb->capacity = capacity;
    s_table[slot] = vb;
    return slot;
}

Buffer_Vertex* GetBufferVertex(int handle) { return handle >= 0 && handle < s_slots ? s_table[handle] : nullptr; }

bool FreeBufferVertex(int handle)
{
    Buffer_Vertex* vb = GetBufferVertex(handle);
    if (!vb) return false;
    VXFree(vb->data);
    DestroyGpuCopy(vb);
    delete vb;
    s_table[handle] = nullptr;
    return true;
}

void FreeAllBufferVertices()
{
    for (int i = 0; i < s_slots; ++i) FreeBufferVertex(i);
    VXFree(s_table);
    s_table = nullptr;
    s_slots = 0;
}

int BufferVertex_Count()
{
    int n = 0;
    for (int i = 0; i < s_slots; ++i) n += s_table[i] != nullptr;
    return n;
}

void InvalidateFrozenVBs()
{
    for (int i = 0; i < s_slots; ++i)
        if (s_table[i]) DestroyGpuCopy(s_table[i]);
}

void _FreezeBuffer(Buffer_Vertex* vb)
{
    DestroyGpuCopy(vb);
    vb->gpuBuffer = new VertexBuffer;
    // When the upload cannot be set up, the bytes are kept and the buffer stays unfrozen.
    if (!vb->data || !vb->gpuBuffer->Init(vb->contentFormat, vb->vertexCount, 0)) {
        DestroyGpuCopy(vb);
        return;
    }
    vb->gpuBuffer->UpdateFromBuffer(vb->data, int(vb->writeOffset));
    vb->frozen = true;
    // Freed only after the upload has read them.
    VXFree(vb->data);
    vb->data = nullptr;
}

// The capacity is raised to at least the size so the bytes fit. Setting the content format makes
// the buffer submittable without a begin and end.
int BufferVertex_CreateFrom(const uint8_t* bytes, int size, int capacity, int format, int vertexCount)
{
    int handle = AllocBufferVertex(capacity < size ? size : capacity);
    Buffer_Vertex* vb = GetBufferVertex(handle);
    if (!vb) return -1;
    if (size > 0) std::memcpy(vb->data, bytes, size_t(size));
    VertexFormat* f = GetVertexFormat(format);
    vb->contentFormat = format;
    vb->writeOffset = uint32_t(size);
    vb->vertexCount = vertexCount;
    vb->elementCount = f ? f->count : 0;
    return handle;
}
