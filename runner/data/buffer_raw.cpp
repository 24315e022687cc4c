// Raw byte access at the position: the u8 array write of the loaders and the stream-style
// reads and writes of the snapshot writers.
#include <algorithm>
#include <cstring>

#include "runner/data/buffer.h"

namespace {

// Brings an offset into [0, size) of a wrap block.
int64_t ClampIntoBlock(int64_t offset, int64_t size)
{
    // The remainder can be negative, as the position can: -3 in a block of 8 becomes 5.
    offset %= size;
    return offset < 0 ? offset + size : offset;
}

}  // namespace

// Answers 0 on success or when there is nothing to write, -4 for a type other than u8 and -2 when
// the bytes do not fit. The position is used unaligned, and a wrap buffer is not continued round
// its end here.
int IBuffer::WriteArray(int type, const uint8_t* bytes, int count)
{
    if (type != eBuffer_U8) return -4;
    if (count <= 0 || !bytes) return 0;
    int64_t end = static_cast<int64_t>(position) + count;
    if (end > size) {
        if (format != eBuffer_Format_Grow) return -2;
        // Doubling keeps repeated small writes from resizing each time: size 16 with an end at 20
        // grows to 32, and with an end at 50 to 50.
        int64_t n = std::max<int64_t>(2 * static_cast<int64_t>(size), end);
        // Near the cap, doubling may overshoot although the data itself would fit, so the cap is
        // used instead.
        if (n > kBufferMaxSize && end <= kBufferMaxSize) n = kBufferMaxSize;
        if (!Resize(static_cast<int>(std::min<int64_t>(n, INT32_MAX)))) return -2;
    }
    memcpy(data + position, bytes, static_cast<size_t>(count));
    position = static_cast<int32_t>(end);
    RaiseUsed(position);
    return 0;
}

// Answers the bytes written. A grow buffer is resized to just the end needed, a wrap buffer goes
// round as often as it takes, and the others cut the write at their end.
int IBuffer::Write(const void* bytes, int elementSize, int count)
{
    if (!bytes) return 0;
    int64_t n = static_cast<int64_t>(elementSize) * count;
    if (n <= 0) {
        RaiseUsed(position);
        return 0;
    }
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    if (format == eBuffer_Format_Grow) {
        int64_t start = std::max(position, 0);
        if (start + n > size && !Resize(static_cast<int>(std::min<int64_t>(start + n, INT32_MAX)))) return 0;
        memcpy(data + start, src, static_cast<size_t>(n));
        position = static_cast<int32_t>(start + n);
        RaiseUsed(position);
        return static_cast<int>(n);
    }
    if (format == eBuffer_Format_Wrap) {
        if (size <= 0) return 0;
        int64_t at = ClampIntoBlock(position, size);
        int64_t left = n;
        while (left > 0) {
            int64_t piece = std::min(left, size - at);
            memcpy(data + at, src, static_cast<size_t>(piece));
            // Raised before the offset wraps, so a piece that ends at the block's end marks the
            // whole block used.
            RaiseUsed(at + piece);
            src += piece;
            left -= piece;
            at = (at + piece) % size;
        }
        position = static_cast<int32_t>(at);
        return static_cast<int>(std::min<int64_t>(n, INT32_MAX));
    }
    int64_t start = std::max(position, 0);
    if (start >= size) return 0;
    n = std::min<int64_t>(n, size - start);
    memcpy(data + start, src, static_cast<size_t>(n));
    position = static_cast<int32_t>(start + n);
    RaiseUsed(position);
    return static_cast<int>(n);
}

// Mirrors the raw write, but is bounded by the capacity rather than the used size, and never grows
// the buffer.
int IBuffer::Read(void* bytes, int elementSize, int count)
{
    if (!bytes) return 0;
    int64_t n = static_cast<int64_t>(elementSize) * count;
    if (n <= 0) return 0;
    uint8_t* dst = static_cast<uint8_t*>(bytes);
    if (format == eBuffer_Format_Wrap) {
        if (size <= 0) return 0;
        int64_t at = ClampIntoBlock(position, size);
        int64_t left = n;
        while (left > 0) {
            int64_t piece = std::min(left, size - at);
            memcpy(dst, data + at, static_cast<size_t>(piece));
            dst += piece;
            left -= piece;
            at = (at + piece) % size;
        }
        position = static_cast<int32_t>(at);
        return static_cast<int>(std::min<int64_t>(n, INT32_MAX));
    }
    int64_t start = std::max(position, 0);
    if (start >= size) return 0;
    n = std::min<int64_t>(n, size - start);
    memcpy(dst, data + start, static_cast<size_t>(n));
    position = static_cast<int32_t>(start + n);
    return static_cast<int>(n);
}
