// Construction, the block and its growth, alignment and seeking.
#include "runner/data/buffer.h"

#include <algorithm>
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/memory.h"

namespace {

// Keeps a 64-bit sum from turning negative when stored in 32 bits. The result may still lie past
// the end of the block.
int32_t ClampPosition(int64_t p) { return static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX)); }

// A zero-filled block of size + alignment bytes and its first aligned byte.
void AllocateBlock(int64_t size, int alignment, void** block, uint32_t* blockSize, uint8_t** data)
{
    // The extra alignment bytes leave room to move the start up, and make even a buffer of size 0
    // allocate at least one byte.
    size_t n = static_cast<size_t>(size) + static_cast<size_t>(alignment);
    *block = VXAlloc(n);
    memset(*block, 0, n);
    *blockSize = static_cast<uint32_t>(n);
    // The mask works only for a power of two. With alignment 16, a block at 0x1008 gives (0x1008 +
    // 15) & ~15 = 0x1010.
    uintptr_t p = reinterpret_cast<uintptr_t>(*block);
    uintptr_t a = static_cast<uintptr_t>(alignment);
    *data = reinterpret_cast<uint8_t*>((p + a - 1) & ~(a - 1));
}

}  // namespace

// Rounds up to a power of two, as the alignment masks need: 5 gives 8. Values below 2, negative
// ones included, give 1, and 1024 is the ceiling, which matches the margin kept in kBufferMaxSize.
int IBuffer::GetPOW2Alignment(int a)
{
    if (a < 2) return 1;
    int p = 2;
    while (p < a && p < 1024) p <<= 1;
    return p;
}

int IBuffer::SizeOf(int type)
{
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_Bool:
        return 1;
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_F16:
        return 2;
    case eBuffer_U32:
    case eBuffer_S32:
    case eBuffer_F32:
        return 4;
    case eBuffer_F64:
    case eBuffer_U64:
        return 8;
    default:
        // A type without a fixed width here answers 0, so test the result before dividing or
        // stepping by it.
        return 0;
    }
}

IBuffer::IBuffer(int n, int fmt, int align)
{
    alignment = GetPOW2Alignment(align);
    format = fmt;
    // A size out of range is clamped without an error, whereas Resize refuses it.
    size = static_cast<int32_t>(std::clamp<int64_t>(n, 0, kBufferMaxSize));
    AllocateBlock(size, alignment, &block, &blockSize, &data);
}

// Adopts existing memory as it stands: it is neither cleared nor moved to an aligned start. With
// owns set, the memory must come from the memory manager, because VXFree releases it.
IBuffer::IBuffer(void* memory, int n, int fmt, int align, bool owns)
{
    block = memory;
    data = static_cast<uint8_t*>(memory);
    blockSize = static_cast<uint32_t>(std::max(n, 0));
    size = std::max(n, 0);
    alignment = GetPOW2Alignment(align);
    format = fmt;
    ownsMemory = owns;
}

IBuffer::~IBuffer()
{
    if (ownsMemory) VXFree(block);
    FREE_RValue(&scratch);
}

Buffer_Standard::~Buffer_Standard() = default;

bool IBuffer::Resize(int newSize)
{
    if (newSize < 0 || newSize > kBufferMaxSize) {
        VXError("Buffer size %d is outside 0 to %lld bytes", newSize, static_cast<long long>(kBufferMaxSize));
        return false;
    }
    void* nb;
    uint32_t nbs;
    uint8_t* nd;
    // A new block is made even when the size is unchanged, so pointers taken from data before the
    // call no longer belong to the buffer. Bytes beyond the copied part are zero.
    AllocateBlock(newSize, alignment, &nb, &nbs, &nd);
    if (data && size > 0) memcpy(nd, data, static_cast<size_t>(std::min(size, newSize)));
    if (ownsMemory) VXFree(block);
    block = nb;
    blockSize = nbs;
    data = nd;
    // Borrowed memory was left to its owner above; the replacement is the buffer's own and must be
    // freed with it.
    ownsMemory = true;
    size = newSize;
    // A position equal to the new size also returns to the start: shrinking to 8 with the position
    // at 8 gives 0.
    if (position >= size) {
        position = 0;
        wrapOffset = 0;
    }
    usedSize = std::min(std::max(usedSize, position), size);
    return true;
}

// Seeking can leave the position past the end; the answer is then 0, not a negative count.
int64_t IBuffer::BytesLeft() const { return position < size ? static_cast<int64_t>(size) - position : 0; }

void IBuffer::RaiseUsed(int64_t end)
{
    if (end > usedSize) usedSize = static_cast<int32_t>(std::min<int64_t>(end, size));
}

// Aligns the offset in the endless stream, not in the block. wrapOffset carries the stream offset
// of the block's start, modulo the alignment. With size 10, alignment 4 and position 9, p becomes
// 12; one round is taken off, leaving position 2 and wrapOffset 2, since 10 mod 4 is 2.
void IBuffer::AlignPosition()
{
    int64_t a = alignment;
    int64_t p = ((static_cast<int64_t>(position) + wrapOffset + a - 1) & ~(a - 1)) - wrapOffset;
    if (format == eBuffer_Format_Wrap && size > 0 && p >= size) {
        int64_t rounds = p / size;
        wrapOffset = static_cast<int32_t>((wrapOffset + (rounds % a) * (size % a)) % a);
        p -= rounds * size;
    }
    position = ClampPosition(p);
}

void IBuffer::WrapPut(uint8_t byte)
{
    // The byte is stored before the end is tested, so the caller must have a non-empty block and a
    // position inside it.
    data[position++] = byte;
    if (position >= size) {
        wrapOffset = (wrapOffset + size) % alignment;
        position = 0;
    }
}

uint8_t IBuffer::WrapGet()
{
    uint8_t byte = data[position++];
    if (position >= size) {
        wrapOffset = (wrapOffset + size) % alignment;
        position = 0;
    }
    return byte;
}

int IBuffer::Seek(int origin, int offset)
{
    switch (origin) {
    case eBuffer_Seek_Start:
        // Not limited to the size, so the position can be set past the end.
        position = std::max(offset, 0);
        wrapOffset = 0;
        break;
    case eBuffer_Seek_Relative: {
        int64_t p = static_cast<int64_t>(position) + offset;
        if (format == eBuffer_Format_Wrap) {
            if (size <= 0) {
                position = 0;
                break;
            }
            int64_t a = alignment;
            if (p < 0) {
                // Each round back across the start takes one block's length off the stream
                // offset, which moves the carried offset by alignment - (size mod alignment).
                int64_t rounds = (-p + size - 1) / size;
                // With size 10, alignment 4, position 2 and offset -5, p is -3: one round back
                // gives position 7 and adds 2 to the carried offset.
                wrapOffset = static_cast<int32_t>((wrapOffset + (rounds % a) * ((a - size % a) % a)) % a);
                p += rounds * size;
            }
            if (p >= size) {
                int64_t rounds = p / size;
                wrapOffset = static_cast<int32_t>((wrapOffset + (rounds % a) * (size % a)) % a);
                p -= rounds * size;
            }
        }
        position = ClampPosition(p);
        break;
    }
    case eBuffer_Seek_End:
        // The offset counts backwards from the end: 3 in a buffer of 10 gives 7. Negative offsets
        // count as 0, and ones beyond the size give the start.
        position = std::max(size - std::max(offset, 0), 0);
        wrapOffset = 0;
        break;
    default:
        break;
    }
    return position;
}
