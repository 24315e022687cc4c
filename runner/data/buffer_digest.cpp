// Range choice, digests and base64 text of buffers.
#include <algorithm>
#include <cstdio>

#include "runner/core/base64.h"
#include "runner/core/checksum.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_ranges.h"

BufferRange Buffer_UsedRange(const IBuffer* b, int offset, int size)
{
    BufferRange r;
    if (b->usedSize <= 0) return r;
    r.offset = std::clamp<int64_t>(offset, 0, b->usedSize - 1);
    r.size = size < 0 ? b->usedSize : size;
    r.size = std::min<int64_t>(r.size, b->usedSize - r.offset);
    return r;
}

void Buffer_ForCapacityRange(const IBuffer* b, int offset, int size,
                             const std::function<void(const uint8_t*, int64_t)>& piece)
{
    int64_t n = b->size;
    if (n <= 0) return;
    int64_t left = size < 0 ? n : size;
    if (b->format == eBuffer_Format_Wrap) {
        int64_t at = offset % n;
        if (at < 0) at += n;
        while (left > 0) {
            int64_t k = std::min(left, n - at);
            piece(b->data + at, k);
            left -= k;
            at = (at + k) % n;
        }
        return;
    }
    int64_t at = std::clamp<int64_t>(offset, 0, n - 1);
    left = std::min(left, n - at);
    if (left > 0) piece(b->data + at, left);
}

void IBuffer::MD5(RValue* value, int offset, int n)
{
    if (size <= 0) return;
    MD5_CTX ctx;
    MD5Init(&ctx);
    Buffer_ForCapacityRange(this, offset, n,
                            [&](const uint8_t* p, int64_t k) { MD5Update(&ctx, p, static_cast<unsigned int>(k)); });
    MD5Final(&ctx);
    char text[33];
    for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", ctx.digest[i]);
    VXCreateString(value, text);
}

void IBuffer::SHA1(RValue* value, int offset, int n)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    Buffer_ForCapacityRange(this, offset, n,
                            [&](const uint8_t* p, int64_t k) { SHA1Input(&ctx, p, static_cast<unsigned int>(k)); });
    SHA1Result(&ctx);
    char text[41];
    for (int i = 0; i < 5; ++i) snprintf(text + 8 * i, 9, "%08x", ctx.Message_Digest[i]);
    VXCreateString(value, text);
}

void IBuffer::CRC32(RValue* value, int offset, int n)
{
    uint32_t reg = 0xFFFFFFFFu;
    Buffer_ForCapacityRange(this, offset, n,
                            [&](const uint8_t* p, int64_t k) { reg = CalcCRC(p, static_cast<int>(k), reg); });
    FREE_RValue(value);
    *value = MakeReal(reg);
}

void IBuffer::Base64encode(RValue* value, int offset, int n)
{
    BufferRange r = Buffer_UsedRange(this, offset, n);
    size_t textSize = 4 * ((static_cast<size_t>(r.size) + 2) / 3) + 1;
    char* text = static_cast<char*>(VXAlloc(textSize));
    base64_encode(data + r.offset, static_cast<size_t>(r.size), text);
    VXCreateString(value, text);
    VXFree(text);
}

bool IBuffer::Base64decode(const char* text, int destinationOffset, int n)
{
    if (!text) return false;
    size_t length = base64_decoded_length(text);
    if (length == 0 || length > static_cast<size_t>(kBufferMaxSize)) return false;
    uint8_t* bytes = static_cast<uint8_t*>(VXAlloc(length));
    size_t got = base64_decode(text, length, bytes, false);
    if (got == 0) {
        VXFree(bytes);
        return false;
    }
    try {
        CopyMemoryToBuffer(this, bytes, static_cast<int>(got), 0, n, destinationOffset,
                           format == eBuffer_Format_Grow || size == 0, format == eBuffer_Format_Wrap, false);
    } catch (...) {
        VXFree(bytes);
        throw;
    }
    VXFree(bytes);
    return true;
}
