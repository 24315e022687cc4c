/*
 * Describes vertex layouts element by element and finds them again by integer handle. A layout is
 * built up with Add, then registered, which gives it a handle and derives the GL attribute
 * description from its elements. Lookups go through a one-entry cache before the hash buckets, so
 * whatever removes a format must also clear the cache. Removal flushes the pending batch first,
 * and the registry destroys the formats it holds.
 */
#include "runner/gfx/gl/vertex_format.h"

#include <cstddef>
#include <list>
#include <utility>

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace {

struct Node {
    int handle;
    VertexFormat* format;
};

std::list<Node> s_buckets[kVertexFormatBuckets];
VertexFormat* s_lastVF = nullptr;
int s_nextSerial = 0;

// Masking works as a modulo only while the bucket count is a power of two. Serial numbers fill the
// low bits, so consecutive handles fall into consecutive buckets.
std::list<Node>& Bucket(int handle) { return s_buckets[handle & (kVertexFormatBuckets - 1)]; }

void SwapWord(unsigned char* p) { std::swap(p[0], p[3]), std::swap(p[1], p[2]); }

}  // namespace

VertexFormat::~VertexFormat()
{
    delete[] elements;
    FreeVertexFormat(this);
}

int VertexFormat::GetTypeSize(int type) { return 4 * GetNumElementsInType(type); }

int VertexFormat::GetNumElementsInType(int type)
{
    switch (type) {
    case eVT_Float1:
    case eVT_Colour:
    case eVT_UByte4:
        return 1;
    case eVT_Float2:
        return 2;
    case eVT_Float3:
        return 3;
    case eVT_Float4:
        return 4;
    default:
        return 0;
    }
}

int VertexFormat::GetElementSizeInType(int type) { return type >= eVT_Float1 && type <= eVT_UByte4 ? 4 : 0; }

// Elements are packed without gaps in the order added: Float3, Colour, Float2 get offsets 0, 12
// and 16, and byteSize becomes 24. The native array is not rebuilt here, so elements belong in
// before AddVertexFormat.
void VertexFormat::Add(int type, int usage, unsigned bit)
{
    auto* grown = new VertexElement[size_t(count) + 1];
    for (int i = 0; i < count; ++i) grown[i] = elements[i];
    int offset = 0;
    for (int i = 0; i < count; ++i) offset += GetTypeSize(elements[i].type);
    grown[count] = {offset, type, usage, bit};
    delete[] elements;
    elements = grown;
    ++count;
    bits |= bit;
    byteSize = offset + GetTypeSize(type);
    usageMask |= 1u << (usage & 31);
}

// A negative bufferSize without wrap means no bounds are applied; with wrap it does nothing.
void VertexFormat::EndianSwapBuffer(unsigned char* data, int vertexCount, int offset, int bufferSize, bool wrap) const
{
    if (!data || byteSize <= 0 || vertexCount <= 0) return;
    if (wrap && bufferSize < 0) return;
    bool modulo = false;
    if (bufferSize >= 0) {
        if (bufferSize == 0) return;
        if (wrap) {
            // No more vertices than fit the buffer once, or a word could be swapped twice and so
            // restored. With stride 12, size 32, offset 24 and count 5, two vertices remain; the
            // first covers bytes 24-31 and 0-3, the second starts at 4.
            if (vertexCount > bufferSize / byteSize) vertexCount = bufferSize / byteSize;
            offset %= bufferSize;
            if (offset < 0) offset += bufferSize;
            modulo = int64_t(offset) + int64_t(vertexCount) * byteSize > bufferSize;
        } else if (int64_t(offset) + int64_t(vertexCount) * byteSize > bufferSize) {
            // Only whole vertices are kept: size 100, offset 40 and stride 24 leave 60 / 24 = 2.
            vertexCount = offset >= bufferSize || offset < 0 ? 0 : (bufferSize - offset) / byteSize;
        }
    }
    int64_t base = offset;
    for (int v = 0; v < vertexCount; ++v) {
        for (int e = 0; e < count; ++e) {
            int words = GetNumElementsInType(elements[e].type);
            for (int w = 0; w < words; ++w) {
                int64_t at = base + elements[e].offset + 4 * w;
                if (!modulo) {
                    SwapWord(data + at);
                    continue;
                }
                unsigned char* b[4];
                // Each byte is wrapped by itself, because a word may straddle the buffer's end.
                for (int k = 0; k < 4; ++k) b[k] = data + (at + k) % bufferSize;
                std::swap(*b[0], *b[3]), std::swap(*b[1], *b[2]);
            }
        }
        base += byteSize;
        if (modulo) base %= bufferSize;
    }
}

void CreateNativeVertexFormat(VertexFormat* f)
{
    FreeVertexFormat(f);
    f->native = new NativeVertexElement[size_t(f->count) + 1];
    for (int i = 0; i < f->count; ++i) {
        int type = f->elements[i].type;
        NativeVertexElement& n = f->native[i];
        bool bytes = type == eVT_Colour || type == eVT_UByte4;
        n.glType = bytes ? GL_UNSIGNED_BYTE : GL_FLOAT;
        n.components =
            bytes ? 4 : (VertexFormat::GetNumElementsInType(type) ? VertexFormat::GetNumElementsInType(type) : 4);
        // A Colour byte of 255 reaches the shader as 1.0, a UByte4 byte as 255.0.
        n.normalised = type == eVT_Colour;
        n.usageIndex = 0;
        for (int j = 0; j < i; ++j)
            if (f->elements[j].usage == f->elements[i].usage) ++n.usageIndex;
    }
}

void FreeVertexFormat(VertexFormat* f)
{
    delete[] f->native;
    f->native = nullptr;
}

VertexFormat* AddVertexFormat(VertexFormat* f)
{
    f->handle = s_nextSerial++ | kVertexFormatFlag;
    Bucket(f->handle).push_back({f->handle, f});
    CreateNativeVertexFormat(f);
    return f;
}

// A miss is cached as null, which the test above the search never matches, so the next lookup
// searches again.
VertexFormat* GetVertexFormat(int handle)
{
    if (s_lastVF && s_lastVF->handle == handle) return s_lastVF;
    VertexFormat* found = nullptr;
    for (const Node& n : Bucket(handle))
        if (n.handle == handle) {
            found = n.format;
            break;
        }
    s_lastVF = found;
    return found;
}

bool VertexFormatExists(int handle) { return GetVertexFormat(handle) != nullptr; }

void DeleteVertexFormat(VertexFormat* f)
{
    if (!f) return;
    // Must come before the format is destroyed, as waiting vertices may still be drawn with it.
    Graphics::Flush();
    auto& bucket = Bucket(f->handle);
    for (auto it = bucket.begin(); it != bucket.end(); ++it)
        if (it->format == f) {
            bucket.erase(it);
            if (s_lastVF == f) s_lastVF = nullptr;
            delete f;
            return;
        }
}

int VertexFormat_Count()
{
    int n = 0;
    for (const auto& b : s_buckets) n += int(b.size());
    return n;
}

const VertexFormat* VertexFormat_Cached() { return s_lastVF; }

void FINALIZE_VertexFormats()
{
    Graphics::Flush();
    for (auto& b : s_buckets) {
        for (Node& n : b) delete n.format;
        b.clear();
    }
    s_lastVF = nullptr;
}
