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
    const int64_t first = std::max<int64_t>(2 * static_cast<int64_t>(usedSize), 8192);
    int64_t capacity = std::min(first, std::max<int64_t>(limit, 1));
    uint8_t* out = static_cast<uint8_t*>(VXAlloc(static_cast<size_t>(capacity)));
    int64_t total = 0;
    for (;;) {
        if (total == capacity) {
            // The output may not grow past the limit, however small the input.
            if (capacity >= limit) {
                rel_csol->Output("inflate failed: the output is larger than %lld bytes\n",
                                 static_cast<long long>(limit));
                inflateEnd(&zs);
                VXFree(out);
                return nullptr;
            }
            // Doubling: a bomb reaches the limit after a few copies, not after thousands.
            capacity = std::min(capacity * 2, limit);
            out = static_cast<uint8_t*>(VXRealloc(out, static_cast<size_t>(capacity)));
        }
        zs.next_out = out + total;
        zs.avail_out = static_cast<uInt>(capacity - total);
        rc = inflate(&zs, Z_NO_FLUSH);
        total = capacity - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR with room left means the input ended before the stream did.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_out == 0)) {
            rel_csol->Output("inflate failed with error:%d %s\n", rc, zs.msg ? zs.msg : "");
            inflateEnd(&zs);
            VXFree(out);
            return nullptr;
        }
        if (rc == Z_OK && zs.avail_out > 0 && zs.avail_in == 0) {
            rel_csol->Output("inflate failed with error:%d %s\n", Z_BUF_ERROR, zs.msg ? zs.msg : "");
            inflateEnd(&zs);
            VXFree(out);
            return nullptr;
        }
    }
    inflateEnd(&zs);
    *outLength = static_cast<int>(total);
    return out;
}
