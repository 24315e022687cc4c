// Typed access: write and read at the aligned position, peek and poke at an offset.
#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_encode.h"

namespace {

// Smallest doubling of the capacity (4 for an empty block) that holds need bytes; the cap
// stops the doubling short so that a need below it is still met.
int64_t GrownSize(int64_t size, int64_t need)
{
    int64_t n = size > 0 ? size : 4;
    while (n < need) n *= 2;
    if (n > kBufferMaxSize && need <= kBufferMaxSize) n = kBufferMaxSize;
    return n;
}

}  // namespace

int IBuffer::Write(int type, RValue* value)
{
    AlignPosition();
    if (position >= size && format != eBuffer_Format_Grow) return -2;
    BufferElement e;
    if (!Buffer_Encode(type, value, &e)) return -1;
    int64_t end = static_cast<int64_t>(position) + e.length;
    if (end > size) {
        if (format == eBuffer_Format_Grow) {
            int64_t n = GrownSize(size, end);
            // A size above the cap reports its error through Resize.
            if (!Resize(static_cast<int>(std::min<int64_t>(n, INT32_MAX)))) return -2;
        } else if (format != eBuffer_Format_Wrap) {
            return -2;
        }
    }
    const uint8_t* src = e.begin();
    if (format == eBuffer_Format_Wrap) {
        if (e.length == 1) {
            // A single byte at the last offset leaves the position at the end; the next access
            // aligns it round.
            data[position++] = src[0];
            RaiseUsed(position);
            return 0;
        }
        bool reachedEnd = false;
        for (int64_t i = 0; i < e.length; ++i) {
            WrapPut(src[i]);
            reachedEnd |= position == 0;
        }
        if (reachedEnd) usedSize = size;
        else RaiseUsed(position);
        return 0;
    }
    if (e.length > 0) memcpy(data + position, src, static_cast<size_t>(e.length));
    position = static_cast<int32_t>(end);
    RaiseUsed(position);
    return 0;
}

int IBuffer::Read(int type, RValue* value)
{
    FREE_RValue(value);
    *value = MakeReal(0);
    AlignPosition();
    if (position >= size) {
        *value = MakeReal(-3);
        return -1;
    }
    if (type == eBuffer_String || type == eBuffer_Text) {
        int64_t k = 0;
        *value = Buffer_TextValue(data + position, static_cast<int64_t>(size) - position, &k);
        // The terminator is stepped over even when the text ran to the end without one.
        position = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position) + k + 1, INT32_MAX));
        return 0;
    }
    int n = SizeOf(type);
    if (n == 0) return -1;
    uint8_t bytes[8];
    if (format == eBuffer_Format_Wrap) {
        if (n == 1) bytes[0] = data[position++];
        else
            for (int i = 0; i < n; ++i) bytes[i] = WrapGet();
    } else {
        if (static_cast<int64_t>(position) + n > size) {
            *value = MakeReal(-3);
            return -1;
        }
        memcpy(bytes, data + position, static_cast<size_t>(n));
        position += n;
    }
    *value = Buffer_Decode(type, bytes);
    return 0;
}

void IBuffer::Peek(int offset, int type, RValue* value)
{
    if (offset < 0) return;
    int n = SizeOf(type);
    int64_t at = offset;
    if (format == eBuffer_Format_Wrap) {
        if (size <= 0) return;
        at %= size;
    } else if (at > static_cast<int64_t>(size) - n) {
        return;
    }
    if (type == eBuffer_String || type == eBuffer_Text) {
        FREE_RValue(value);
        *value = Buffer_TextValue(data + at, static_cast<int64_t>(size) - at, nullptr);
        return;
    }
    FREE_RValue(value);
    *value = MakeReal(0);
    if (n == 0) return;
    uint8_t bytes[8];
    for (int i = 0; i < n; ++i) bytes[i] = data[(at + i) % size];
    *value = Buffer_Decode(type, bytes);
}

void IBuffer::Poke(int offset, int type, RValue* value)
{
    if (offset < 0 || type < eBuffer_U8 || type > eBuffer_Text) return;
    BufferElement e;
    Buffer_Encode(type, value, &e);
    int64_t at = offset;
    if (format == eBuffer_Format_Wrap) {
        if (size <= 0) return;
        at %= size;
    } else if (at + e.length > size) {
        return;
    }
    RaiseUsed(at + e.length);
    const uint8_t* src = e.begin();
    if (format == eBuffer_Format_Wrap) {
        for (int64_t i = 0; i < e.length; ++i) data[(at + i) % size] = src[i];
    } else if (e.length > 0) {
        memcpy(data + at, src, static_cast<size_t>(e.length));
    }
}

int IBuffer::Write(const char* text)
{
    VXCreateString(&scratch, text ? text : "\x04");
    int r = Write(eBuffer_String, &scratch);
    FREE_RValue(&scratch);
    return r;
}

char* IBuffer::ReadString()
{
    char* copy = nullptr;
    if (Read(eBuffer_String, &scratch) == 0) {
        const char* t = VXStringText(&scratch);
        copy = VXStrDup(t ? t : "");
    }
    FREE_RValue(&scratch);
    return copy;
}
