#pragma once
// The two ways a range of a buffer is chosen: over the bytes written so far, or over the whole
// block (continuing round the end of a wrap buffer).
#include <cstdint>
#include <functional>

class IBuffer;

struct BufferRange {
    int64_t offset = 0;
    int64_t size = 0;
};

BufferRange Buffer_UsedRange(const IBuffer* b, int offset, int size);
// Calls piece for each stretch of the capacity range in order; nothing for an empty range.
void Buffer_ForCapacityRange(const IBuffer* b, int offset, int size,
                             const std::function<void(const uint8_t*, int64_t)>& piece);
