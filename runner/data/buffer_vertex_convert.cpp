// Ordinary buffers made from, or filled from, the vertices of a vertex buffer.
#include <algorithm>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/buffer_vertex.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {

// Whatever the result held is released before it is overwritten, so a built-in may call this
// twice: once for the preset answer and again for the real one.
void SetConvertedReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The vertex buffer of argument 0 when it has contents to read; null after the error.
Buffer_Vertex* Readable(RValue* args, const char* prefix, const char* missing, const char* frozen, const char* empty)
{
    // Argument 0 is looked up here for all three built-ins, and each caller passes its own wording
    // for the three failures. A null return means the error has already been raised, so callers
    // just leave.
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb) {
        VXError("%s%s", prefix, missing);
        return nullptr;
    }
    if (vb->frozen) {
        VXError("%s%s", prefix, frozen);
        return nullptr;
    }
    // No vertices, no recorded format and no memory all count as empty. Past this check callers
    // may use data and contentFormat without testing them again.
    if (vb->vertexCount == 0 || vb->contentFormat == -1 || !vb->data) {
        VXError("%s%s", prefix, empty);
        return nullptr;
    }
    return vb;
}

// The bytes a vertex buffer really holds for its vertices, never past its allocation.
int64_t HeldBytes(const Buffer_Vertex* vb, int vertexSize)
{
    // The product is taken in 64 bits so a large vertex count cannot overflow int. With 100
    // vertices of 24 bytes and a capacity of 2048, the answer is 2048 rather than 2400.
    return std::min<int64_t>(int64_t(vb->vertexCount) * vertexSize, vb->capacity);
}

// The format of a run of vertices asked for by start and count; null after the error.
VertexFormat* VertexRange(const Buffer_Vertex* vb, const char* p, int start, int count)
{
    if (count < 1) {
        VXError("%sSpecified number of verts invalid.", p);
        return nullptr;
    }
    // Only the first vertex must exist. A count that runs past the last vertex is accepted here,
    // and both callers shorten it themselves.
    if (start < 0 || start >= vb->vertexCount) {
        VXError("%sSpecified start vertex out of range.", p);
        return nullptr;
    }
    VertexFormat* f = GetVertexFormat(vb->contentFormat);
    if (!f) VXError("%svertex format is invalid.", p);
    return f;
}

BUFFER_BUILTIN(F_BufferCreateFromVertexBuffer)
{
    // The answer is preset to -1 before anything can fail, so each early return below leaves -1
    // for the script.
    SetConvertedReal(result, -1);
    const char* p = "buffer_create_from_vertex_buffer: ";
    Buffer_Vertex* vb = Readable(args, p, "Specified vertex buffer doesn't exist.",
                                 "Can't create buffer from frozen vertex buffer.",
                                 "Can't create buffer from empty vertex buffer.");
    if (!vb) return;
    int format = VXGetInt32(args, 1), alignment = VXGetInt32(args, 2);
    // Alignment is checked before the buffer is created, so a refusal leaves no new buffer behind.
    // The format argument goes to CreateBuffer unchecked.
    if (alignment < 1 || alignment > 1024) {
        VXError("%sIllegal alignment size", p);
        return;
    }
    VertexFormat* f = GetVertexFormat(vb->contentFormat);
    // Without a vertex format there is no vertex size to multiply by, so the length stays 0 and
    // CreateBuffer is not called.
    int64_t n = f ? HeldBytes(vb, f->byteSize) : 0;
    int handle = f ? CreateBuffer(int(n), format, alignment) : -1;
    IBuffer* b = GetIBuffer(handle);
    if (!b) {
        VXError("%sError occurred created buffer", p);
        return;
    }
    if (n > 0) std::memcpy(b->data, vb->data, size_t(n));
    b->usedSize = int(n);  // the copied vertices are its contents
    // The handle replaces -1 only once the bytes and the used size are in place.
    SetConvertedReal(result, handle);
}

BUFFER_BUILTIN(F_BufferCreateFromVertexBufferExt)
{
    SetConvertedReal(result, -1);
    const char* p = "buffer_create_from_vertex_buffer_ext: ";
    Buffer_Vertex* vb = Readable(args, p, "Specified vertex buffer doesn't exist.",
                                 "Can't create buffer from frozen vertex buffer.",
                                 "Can't create buffer from empty vertex buffer.");
    if (!vb) return;
    int format = VXGetInt32(args, 1), alignment = VXGetInt32(args, 2);
    int start = VXGetInt32(args, 3), count = VXGetInt32(args, 4);
    if (alignment < 1 || alignment > 1024) {
        VXError("%sIllegal alignment size", p);
        return;
    }
    VertexFormat* f = VertexRange(vb, p, start, count);
    if (!f) return;
    const int size = f->byteSize;
    int64_t from = int64_t(start) * size;
    // The count is cut to the vertices from start onward. With 10 vertices of 24 bytes, start 7
    // and count 5, three vertices remain: 72 bytes from offset 168.
    int64_t n = std::min<int64_t>(std::min(count, vb->vertexCount - start), INT32_MAX) * size;
    // The length is then cut to the bytes really held. If the capacity in that example were 200,
    // only 32 bytes would be left after offset 168. A start beyond the held bytes gives a negative
    // difference, which becomes 0 and yields a buffer with nothing copied.
    n = std::max<int64_t>(0, std::min(n, HeldBytes(vb, size) - from));
    int handle = CreateBuffer(int(n), format, alignment);
    IBuffer* b = GetIBuffer(handle);
    if (!b) {
        VXError("buffer_create_from_vertex_buffer: Error occurred created buffer");
        return;
    }
    if (n > 0) std::memcpy(b->data, vb->data + from, size_t(n));
    b->usedSize = int(n);
    SetConvertedReal(result, handle);
}

BUFFER_BUILTIN(F_BufferCopyFromVertexBuffer)
{
    (void)result;
    const char* p = "buffer_copy_from_vertex_buffer: ";
    Buffer_Vertex* vb = Readable(args, p, "Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.",
                                 "Can't copy from empty vertex buffer.");
    if (!vb) return;
    // The source run is arguments 1 and 2; the destination handle and the offset in it are
    // arguments 3 and 4. The destination is looked up only after the source has passed its checks.
    int start = VXGetInt32(args, 1), count = VXGetInt32(args, 2);
    VertexFormat* f = VertexRange(vb, p, start, count);
    if (!f) return;
    IBuffer* dest = GetIBuffer(VXGetInt32(args, 3));
    if (!dest) {
        VXError("%sIllegal Destination Buffer Index", p);
        return;
    }
    const int size = f->byteSize;
    int64_t held = HeldBytes(vb, size);
    int64_t n = int64_t(std::min(count, vb->vertexCount - start)) * size;
    // A destination of size 0 is treated as growable whatever its format, since it has no room for
    // even one byte. Wrapping is passed separately and depends on the format alone.
    bool grow = dest->format == eBuffer_Format_Grow || dest->size == 0;
    IBuffer::CopyMemoryToBuffer(dest, vb->data, int(held), int(int64_t(start) * size), int(n), VXGetInt32(args, 4), grow,
                                dest->format == eBuffer_Format_Wrap, false);
}

}  // namespace

void Buffer_AddVertexConversionFunctions()
{
    // The counts must cover the highest argument index each body reads, because the bodies index
    // args without checking: 3 covers indices 0 to 2, and 5 covers 0 to 4.
    Function_Add("buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3, false);
    Function_Add("buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5, false);
    Function_Add("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5, false);
}
