// Copies into and between buffers, and filling a range with one repeated element.
#include <algorithm>
#include <cstring>

#include "runner/data/buffer.h"
#include "runner/data/buffer_encode.h"

namespace {

// Copies bytes between memory blocks and buffers, where either block may be circular, and fills a
// buffer range with one encoded element repeated. Both copies reduce the source request to a span,
// place the destination, and then use a single memmove or, when a block's end is crossed, a loop
// over pieces. Offsets are summed in 64 bits so that int arguments near their limit do not
// overflow. The copies answer the offset reached, or -1 when nothing can be copied; those into an
// IBuffer also raise its used size.
int64_t IntoBlock(int64_t offset, int64_t size)
{
    // C++ % keeps the sign of the dividend, so a negative remainder is moved up by one size: with
    // size 8, -3 gives 5 and 19 gives 3.
    offset %= size;
    return offset < 0 ? offset + size : offset;
}

struct Span {
    int64_t sourceOffset;
    int64_t size;
    bool crossesSource;
};

// Steps 1 to 3 shared by both copies: the source side of the range.
Span SourceSpan(int64_t sourceLength, int64_t sourceOffset, int64_t size, bool wrapSource)
{
    // Both callers have already refused an empty source; the modulo and the clamp below need
    // sourceLength above zero.
    if (size < 0) size = sourceLength;
    Span s{sourceOffset, size, false};
    if (wrapSource) {
        s.sourceOffset = IntoBlock(sourceOffset, sourceLength);
        // With length 10, offset 8 and size 5 the span crosses the end. The size is not cut here,
        // so one above the length repeats the source.
        s.crossesSource = s.sourceOffset + size > sourceLength;
    } else {
        s.sourceOffset = std::clamp<int64_t>(sourceOffset, 0, sourceLength - 1);
        // Without wrapping, the same request (length 10, offset 8, size 5) is cut to 2 bytes.
        s.size = std::min(size, sourceLength - s.sourceOffset);
    }
    return s;
}

// Copies size bytes in pieces that stop at either block's end; answers the final offset.
int64_t CopyPieces(uint8_t* dst, int64_t dstLength, int64_t d, const uint8_t* src, int64_t srcLength, int64_t s,
                   int64_t size, IBuffer* raise)
{
    while (size > 0) {
        // Both offsets must lie inside their blocks, or the piece could be 0 and the loop would
        // not end. With lengths 8 and 10, d 6, s 8 and size 5, the pieces are 2 and 3 bytes and
        // the answer is 3.
        int64_t piece = std::min({size, dstLength - d, srcLength - s});
        memmove(dst + d, src + s, static_cast<size_t>(piece));
        if (raise && d + piece > raise->usedSize)
            raise->usedSize = static_cast<int32_t>(std::min<int64_t>(d + piece, raise->size));
        size -= piece;
        d = (d + piece) % dstLength;
        s = (s + piece) % srcLength;
    }
    return d;
}

}  // namespace

int IBuffer::CopyMemoryToBuffer(IBuffer* destination, const uint8_t* source, int sourceLength, int sourceOffset,
                                int size, int destinationOffset, bool grow, bool wrapDestination, bool wrapSource)
{
    if (!destination || !source || sourceLength <= 0) return -1;
    Span s = SourceSpan(sourceLength, sourceOffset, size, wrapSource);
    int64_t d = destinationOffset;
    bool crossesDestination = false;
    // Growing takes both the caller's flag and the grow format; any other destination keeps its
    // size and has the copy wrapped or cut.
    if (grow && destination->format == eBuffer_Format_Grow) {
        d = std::max<int64_t>(d, 0);
        if (d + s.size > destination->size) {
            int64_t need = d + s.size;
            if (!destination->Resize(static_cast<int>(std::min<int64_t>(need, INT32_MAX)))) return -1;
        }
    } else {
        int64_t dsize = destination->size;
        if (dsize <= 0) return -1;
        if (wrapDestination) {
            d = IntoBlock(d, dsize);
            crossesDestination = d + s.size > dsize;
        } else {
            d = std::max<int64_t>(d, 0);
            if (d >= dsize) return -1;
            s.size = std::min(s.size, dsize - d);
        }
    }
    if (!s.crossesSource && !crossesDestination) {
        if (s.size > 0) memmove(destination->data + d, source + s.sourceOffset, static_cast<size_t>(s.size));
        // The used size goes up to the end of the copy. An end exactly at the block's end is
        // answered as the size here, while the piecewise loop answers 0 for it.
        destination->RaiseUsed(d + s.size);
        return static_cast<int>(d + s.size);
    }
    return static_cast<int>(
        CopyPieces(destination->data, destination->size, d, source, sourceLength, s.sourceOffset, s.size, destination));
}

int IBuffer::CopyMemoryToMemory(uint8_t* destination, int destinationLength, const uint8_t* source, int sourceLength,
                                int sourceOffset, int size, int destinationOffset, bool wrapDestination,
                                bool wrapSource)
{
    if (!destination || destinationLength <= 0 || !source || sourceLength <= 0) return -1;
    Span s = SourceSpan(sourceLength, sourceOffset, size, wrapSource);
    int64_t d = destinationOffset;
    bool crossesDestination = false;
    if (wrapDestination) {
        d = IntoBlock(d, destinationLength);
        crossesDestination = d + s.size > destinationLength;
    } else {
        d = std::max<int64_t>(d, 0);
        if (d >= destinationLength) return -1;
        s.size = std::min<int64_t>(s.size, destinationLength - d);
    }
    if (!s.crossesSource && !crossesDestination) {
        if (s.size > 0) memmove(destination + d, source + s.sourceOffset, static_cast<size_t>(s.size));
        return static_cast<int>(d + s.size);
    }
    return static_cast<int>(
        CopyPieces(destination, destinationLength, d, source, sourceLength, s.sourceOffset, s.size, nullptr));
}

// Each side wraps according to its own buffer's format. The source range is taken from the whole
// capacity, not just the used bytes, and a failed copy is not reported.
void IBuffer::Copy(int sourceOffset, int n, IBuffer* destination, int destinationOffset)
{
    if (!destination) return;
    CopyMemoryToBuffer(destination, data, size, sourceOffset, n, destinationOffset,
                       destination->format == eBuffer_Format_Grow || destination->size == 0,
                       destination->format == eBuffer_Format_Wrap, format == eBuffer_Format_Wrap);
}

void IBuffer::Fill(int offset, int n, int type, RValue* value, int stride, bool zeroPadding)
{
    if (size <= 0 || type < eBuffer_U8 || type > eBuffer_Text) return;
    BufferElement e;
    Buffer_Encode(type, value, &e);
    const bool wrap = format == eBuffer_Format_Wrap;
    int64_t length = n < 0 ? size : n;
    int64_t start = offset;
    if (wrap) {
        start = IntoBlock(start, size);
    } else {
        if (start < 0 || start >= size) return;
        length = std::min<int64_t>(length, size - start);
    }
    // A stride shorter than the element cuts the element: 4 bytes with stride 3 write the first 3
    // of each.
    const int64_t w = stride <= 0 ? e.length : std::min<int64_t>(e.length, stride);
    const int64_t a = alignment;
    const uint8_t* src = e.begin();

    // Offsets below are into the range; at(r) is the byte of the block.
    auto at = [&](int64_t r) { return wrap ? (start + r) % size : start + r; };
    auto put = [&](int64_t r, const uint8_t* bytes, int64_t k) {
        if (k <= 0) return;
        int64_t b = at(r);
        if (!wrap || b + k <= size) {
            if (bytes) memcpy(data + b, bytes, static_cast<size_t>(k));
            else if (zeroPadding) memset(data + b, 0, static_cast<size_t>(k));
            RaiseUsed(b + k);
            return;
        }
        for (int64_t i = 0; i < k; ++i) {
            if (bytes || zeroPadding) data[(b + i) % size] = bytes ? bytes[i] : 0;
        }
        // The run went over the block's end, so its last byte was reached and the whole block
        // counts as used.
        usedSize = size;
    };

    if (w <= 0) {
        // An empty element takes no room: the whole range is padding.
        put(0, nullptr, length);
        return;
    }
    int64_t r = 0;
    int64_t elementStart = 0;
    // With a stride the first element sits right at the start, aligned or not; without one it
    // waits for the next aligned offset.
    bool element = length >= w && (stride > 0 || (start % a) == 0);
    bool anyElement = false;
    while (r < length) {
        if (element) {
            put(r, src, w);
            elementStart = r;
            anyElement = true;
            r += w;
            element = false;
            continue;
        }
        int64_t next;
        if (stride > 0 && anyElement) next = elementStart + stride;
        else next = ((start + r + a - 1) / a) * a - start;
        next = std::min(std::max(next, r), length);
        // An element that would not fit whole is not started; its room becomes padding. From
        // offset 0 with 2-byte elements, alignment 4 and no stride, length 10 puts elements at 0,
        // 4 and 8, while length 9 stops after the one at 4.
        if (next >= length || length - next < w) next = length;
        put(r, nullptr, next - r);
        r = next;
        element = r < length;
    }
}
