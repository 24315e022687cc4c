// zlib compression of a used range and decompression of the used bytes.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_ranges.h"

int64_t g_BufferDecompressLimit = 256 * 1024 * 1024;

uint8_t* IBuffer::Compress(int offset, int n, int* outLength)
{
    *outLength = 0;
    BufferRange r = Buffer_UsedRange(this, offset, n);
    if (r.size <= 0) return nullptr;
    uLongf room = static_cast<uLongf>(r.size + r.size / 100 + 12);
    uint8_t* out = static_cast<uint8_t*>(VXAlloc(room));
    int rc = compress(out, &room, data + r.offset, static_cast<uLong>(r.size));
    if (rc != Z_OK) {
        VXFree(out);
        return nullptr;
    }
    out = static_cast<uint8_t*>(VXRealloc(out, room));
    *outLength = static_cast<int>(room);
    return out;
}

namespace {

bool Failed(z_stream& zs, int rc)
{
    rel_csol->Output("inflate failed with error:%d %s\n", rc, zs.msg ? zs.msg : "");
    inflateEnd(&zs);
    return false;
}

// One pass over the stream into out (capacity bytes), or, with out null, into a small window
// used again and again, only to count. Answers the output's length through *total; false for a
// damaged or truncated stream, or one whose output passes limit (the pass stops right there).
bool Inflate(z_stream& zs, uint8_t* out, int64_t capacity, int64_t limit, int64_t* total)
{
    uint8_t window[1 << 16];
    *total = 0;
    for (;;) {
        uint8_t* to = out ? out + *total : window;
        const int64_t room = out ? capacity - *total : int64_t(sizeof window);
        zs.next_out = to;
        zs.avail_out = static_cast<uInt>(std::min<int64_t>(room, 1 << 30));
        const uInt offered = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        *total += offered - zs.avail_out;
        if (*total > limit) {
            rel_csol->Output("inflate failed: the output is larger than %lld bytes\n", static_cast<long long>(limit));
            inflateEnd(&zs);
            return false;
        }
        if (rc == Z_STREAM_END) return true;
        // Z_BUF_ERROR with room left, or no progress with the input used up: the input ended
        // before the stream did.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_out == 0)) return Failed(zs, rc);
        if (zs.avail_out > 0 && zs.avail_in == 0) return Failed(zs, Z_BUF_ERROR);
    }
}

}  // namespace

// Two passes: the first only counts the output in a window that stays in the cache, so a bomb is
// refused at the limit without a byte of it kept; the second inflates into a block of exactly
// the counted size, so nothing is grown or copied.
uint8_t* IBuffer::Decompress(int* outLength)
{
    *outLength = 0;
    if (!data || usedSize <= 0) return nullptr;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    zs.next_in = data;
    zs.avail_in = static_cast<uInt>(usedSize);
    int rc = inflateInit(&zs);
    if (rc != Z_OK) {
        rel_csol->Output("inflateInit failed with error:%d\n", rc);
        return nullptr;
    }
    const int64_t limit = std::min<int64_t>(g_BufferDecompressLimit, kBufferMaxSize);
    int64_t total = 0;
    if (!Inflate(zs, nullptr, 0, limit, &total)) return nullptr;
    inflateReset(&zs);
    zs.next_in = data;
    zs.avail_in = static_cast<uInt>(usedSize);
    // One byte of room past the counted end lets the stream's end be read with room to spare.
    uint8_t* out = static_cast<uint8_t*>(VXAlloc(static_cast<size_t>(total + 1)));
    int64_t again = 0;
    if (!Inflate(zs, out, total + 1, total, &again)) {
        VXFree(out);
        return nullptr;
    }
    inflateEnd(&zs);
    *outLength = static_cast<int>(total);
    return out;
}
