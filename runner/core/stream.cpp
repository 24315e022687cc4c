/*
 * Implements a byte stream over one heap block with a single cursor shared by reads and writes.
 * Typed writes go through Write, which makes room with Reserve; fixed-size typed reads go through
 * Take. Because Reserve grows the block ahead of need, m_Size is the length of the block and not
 * of the data written, so after writing it is the cursor that tells how much there is. Sub-streams
 * are either copied or borrowed as views into the parent's block, and the two zlib functions move
 * data between streams in chunks.
 */
#include "runner/core/stream.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/little_endian.h"
#include "runner/core/memory.h"

namespace {

constexpr int kChunk = 16384;

// zlib gets zeroed memory, and the product is formed in size_t so that two 32-bit factors do not
// wrap on a 64-bit build.
voidpf MyZAlloc(voidpf, uInt items, uInt size)
{
    // A throwing failure handler must not unwind through zlib: report null instead.
    try {
        void* p = VXAlloc((size_t)items * size);
        if (p) memset(p, 0, (size_t)items * size);
        return p;
    } catch (...) {
        return nullptr;
    }
}

void MyZFree(voidpf, voidpf p) { VXFree(p); }

}  // namespace

CStream::CStream(int n)
{
    if (n > 0) {
        m_pData = (uint8_t*)VXAlloc((size_t)n);
        memset(m_pData, 0, (size_t)n);
        m_Size = n;
    }
}

CStream::~CStream() { Clear(); }

void CStream::Clear()
{
    // A borrowed block is left untouched, since the stream it points into still owns it.
    if (!m_ReadOnly) {
        VXFree(m_pData);
        m_pData = nullptr;
        m_Size = 0;
    }
}

void CStream::Free() { delete this; }

// The block is adopted, not copied: an owning stream later passes it to VXRealloc or VXFree, so it
// must come from the same allocator.
void CStream::LoadFromMemory(void* block, int64_t n)
{
    m_pData = (uint8_t*)block;
    m_Size = n;
    m_Position = 0;
}

void CStream::SaveToFile(const char* path) const
{
    if (!m_pData || !path) return;
    FILE* f = fopen(path, "wb");
    if (!f) return;
    // Only the bytes before the cursor are saved; after a series of writes, what follows them is
    // zeroed spare room.
    if (m_Position > 0) fwrite(m_pData, 1, (size_t)m_Position, f);
    fclose(f);
}

// Origins 0, 1 and 2 count from the start, the cursor and the end; any other leaves the cursor
// alone. The result is not clamped, which is why Read, Take and Reserve check for a negative
// cursor.
int64_t CStream::Seek(int64_t offset, int origin)
{
    switch (origin) {
    case 0:
        m_Position = offset;
        break;
    case 1:
        m_Position += offset;
        break;
    case 2:
        m_Position = m_Size + offset;
        break;
    default:
        break;
    }
    return m_Position;
}

bool CStream::Reserve(int64_t k)
{
    if (k <= 0) return false;
    if (m_Position < 0) return false;
    if (m_Size - m_Position >= k) return true;
    // A borrowed block belongs to someone else and cannot be moved.
    if (m_ReadOnly) return false;
    // Doubling keeps repeated small writes from reallocating each time: a full 10-byte block asked
    // for 3 more becomes 20. An empty block, or a cursor far past the end, takes the exact need
    // instead.
    int64_t newSize = 2 * m_Size;
    if (newSize < m_Position + k) newSize = m_Position + k;
    uint8_t* p;
    try {
        p = (uint8_t*)VXRealloc(m_pData, (size_t)newSize);
    } catch (...) {
        // m_pData and m_Size are still unchanged here, so a failed growth leaves the stream as it
        // was.
        return false;
    }
    if (!p) return false;
    // Zeroing covers the gap left by seeking past the end: with size 4 and cursor 10, a 2-byte
    // write grows the block to 12, and bytes 4 to 9 read as 0.
    memset(p + m_Size, 0, (size_t)(newSize - m_Size));
    m_pData = p;
    m_Size = newSize;
    return true;
}

int64_t CStream::_AllocExtraSpace(int64_t n) { return Reserve(n) ? n : 0; }

int64_t CStream::Read(void* dst, int64_t n)
{
    if (!dst || n <= 0 || m_Position < 0) return 0;
    int64_t k = Remaining();
    if (k > n) k = n;
    if (k <= 0) return 0;
    memcpy(dst, m_pData + m_Position, (size_t)k);
    m_Position += k;
    return k;
}

// Writes everything or nothing, unlike Read, which delivers whatever part is left.
int64_t CStream::Write(const void* src, int64_t n)
{
    if (!src || n <= 0 || !Reserve(n)) return 0;
    memcpy(m_pData + m_Position, src, (size_t)n);
    m_Position += n;
    return n;
}

int64_t CStream::CopyFrom(CStream* source, int64_t n, bool borrow)
{
    m_ReadOnly = borrow;
    if (!source) return 0;
    // A count of 0 means the whole source from its start, wherever its cursor stands, so callers
    // that mean "nothing" must not pass it on.
    if (n == 0) {
        source->m_Position = 0;
        int64_t k = source->m_Size;
        if (k > 0) Write(source->m_pData, k);
        source->m_Position = source->m_Size;
        return k;
    }
    if (borrow) {
        // A view never reaches past the source's end.
        int64_t k = source->Remaining();
        if (n > k) n = k;
        if (n < 0) n = 0;
        // The view points into the source's block, so it is valid only while that block is neither
        // moved nor freed. The former m_pData is replaced without being freed, so the view should
        // start out empty.
        m_pData = source->m_pData ? source->m_pData + source->m_Position : nullptr;
        m_Size = n;
        m_Position = n;
        source->m_Position += n;
        return n;
    }
    int64_t k = source->Remaining();
    if (k > n) k = n;
    if (k <= 0) return 0;
    int64_t w = Write(source->m_pData + source->m_Position, k);
    source->m_Position += w;
    return w;
}

bool CStream::Take(void* dst, int64_t n)
{
    if (m_Position < 0 || Remaining() <= 0) return false;
    if (Remaining() < n) {
        // Jumping to the end makes the later fields of a truncated stream read as 0 too, instead
        // of being decoded from leftover bytes.
        m_Position = m_Size;
        return false;
    }
    memcpy(dst, m_pData + m_Position, (size_t)n);
    m_Position += n;
    return true;
}

int32_t CStream::ReadInteger()
{
    uint8_t b[4];
    if (!Take(b, 4)) return 0;
    return LE_I32(b);
}

int64_t CStream::ReadInteger64()
{
    uint8_t b[8];
    if (!Take(b, 8)) return 0;
    uint64_t v = 0;
    // Runs from the last byte down so that b[0] ends up lowest: bytes 01 02 followed by zeros give
    // 0x0201.
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return (int64_t)v;
}

double CStream::ReadReal()
{
    int64_t bits = ReadInteger64();
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

bool CStream::ReadBoolean() { return ReadInteger() != 0; }

void CStream::ReadString(char** out) { *out = ReadString(); }

char* CStream::ReadString()
{
    int32_t len = ReadInteger();
    if (len <= 0) return nullptr;
    // If the length says 5 but 3 bytes remain, the result is a 3-character text and the cursor
    // stops at the end.
    int64_t k = Remaining();
    if (k > len) k = len;
    // Only the bytes present are copied and allocated for, so a hostile length costs nothing.
    char* text = (char*)VXAlloc((size_t)k + 1);
    if (k > 0) memcpy(text, m_pData + m_Position, (size_t)k);
    text[k] = 0;
    m_Position += k;
    return text;
}

CStream* CStream::ReadStream()
{
    int32_t n = ReadInteger();
    CStream* s = new CStream(0);
    // The test keeps an empty sub-stream from reaching CopyFrom as 0, which would copy the whole
    // parent.
    if (n > 0) s->CopyFrom(this, n);
    s->m_Position = 0;
    return s;
}

CStream* CStream::ReadCompressedStream()
{
    CStream* out = new CStream(0);
    CStream view(0);
    int32_t n = ReadInteger();
    view.CopyFrom(this, n > 0 ? n : 0, true);
    view.m_ReadOnly = true;
    // CopyFrom leaves the view's cursor at its end, where inflate would find no input.
    view.m_Position = 0;
    dbg_csol->Output("ZDecompressStream %d\n", n);
    int rc = ZDecompressStream(&view, out);
    if (rc != Z_OK) {
        delete out;
        return nullptr;
    }
    dbg_csol->Output("Done ZDecompressStream\n");
    out->m_Position = 0;
    return out;
}

int64_t CStream::SkipCompressedStream()
{
    int32_t n = ReadInteger();
    m_Position += n;
    return m_Position;
}

void CStream::WriteInteger(int32_t v)
{
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    Write(b, 4);
}

void CStream::WriteInteger64(int64_t v)
{
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = (uint8_t)((uint64_t)v >> (8 * i));
    Write(b, 8);
}

void CStream::WriteReal(double v)
{
    int64_t bits;
    memcpy(&bits, &v, 8);
    WriteInteger64(bits);
}

void CStream::WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }

// Null and "" are both stored as a bare length of 0, and ReadString returns null for either.
void CStream::WriteString(const char* text)
{
    int32_t len = text ? (int32_t)strlen(text) : 0;
    WriteInteger(len);
    if (len > 0) Write(text, len);
}

void CStream::WriteCompressedStream(CStream* source)
{
    if (!source) return;
    int64_t saved = source->m_Position;
    source->m_Position = 0;
    // The packed length has to precede the data but is known only after compression, hence the
    // temporary stream. Level -1 selects zlib's default, and the source's cursor is put back
    // afterwards.
    CStream packed(0);
    ZCompressStream(source, &packed, -1);
    WriteInteger((int32_t)packed.m_Position);
    if (packed.m_Position > 0) Write(packed.m_pData, packed.m_Position);
    source->m_Position = saved;
}

void CStream::ConvertToString(char** out) const
{
    *out = nullptr;
    if (m_Position <= 0) return;
    char* text = (char*)VXAlloc((size_t)(2 * m_Position + 1));
    for (int64_t i = 0; i < m_Position; ++i) {
        text[2 * i] = IntToHex(m_pData[i] >> 4);
        // IntToHex masks its argument to the low four bits, so the byte can be passed whole: 0x3F
        // gives '3' above and 'F' here.
        text[2 * i + 1] = IntToHex(m_pData[i]);
    }
    text[2 * m_Position] = 0;
    *out = text;
}

void CStream::ConvertFromString(const char* text)
{
    if (!text || !*text) return;
    // Counts complete digit pairs up to the first other character, the terminator included, so
    // "0A1" yields one byte.
    int64_t pairs = 0;
    while (isHexdigit((unsigned char)text[2 * pairs]) && isHexdigit((unsigned char)text[2 * pairs + 1])) ++pairs;
    if (!m_ReadOnly) {
        VXFree(m_pData);
        m_pData = nullptr;
    }
    m_ReadOnly = false;
    m_Size = pairs;
    m_Position = 0;
    if (pairs == 0) return;
    m_pData = (uint8_t*)VXAlloc((size_t)pairs);
    // Hex2Int tells letters by bit 0x40: 'a' is 0x61, giving 1 + 9 = 10, so "4a" becomes 0x4A.
    for (int64_t i = 0; i < pairs; ++i) m_pData[i] = (uint8_t)((Hex2Int(text[2 * i]) << 4) | Hex2Int(text[2 * i + 1]));
}

int ZDecompressStream(CStream* source, CStream* destination)
{
    z_stream zs;
    memset(&zs, 0, sizeof(zs));
    zs.zalloc = MyZAlloc;
    zs.zfree = MyZFree;
    int rc = inflateInit(&zs);
    if (rc != Z_OK) return rc;
    static thread_local unsigned char out[kChunk];
    rc = Z_OK;
    while (rc != Z_STREAM_END) {
        int64_t left = source->Remaining();
        if (left <= 0) break;
        unsigned int avail = (unsigned int)(left < kChunk ? left : kChunk);
        zs.next_in = source->GetMemory() + source->GetPosition();
        zs.avail_in = avail;
        // The cursor moves past the whole chunk at once and is set back below by what inflate
        // left: if 100 bytes are offered and the stream ends after 60, it returns by 40.
        source->SetPosition(source->GetPosition() + avail);
        do {
            zs.next_out = out;
            zs.avail_out = kChunk;
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
            // Z_BUF_ERROR is not treated as fatal: it can simply mean that the last call filled
            // the output exactly and more input is needed.
            if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
                inflateEnd(&zs);
                return rc;
            }
            unsigned int have = kChunk - zs.avail_out;
            if (have > 0 && destination->Write(out, have) != (int64_t)have) {
                inflateEnd(&zs);
                return -1;
            }
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
        // Input that inflate did not take belongs after the stream.
        if (zs.avail_in > 0) source->SetPosition(source->GetPosition() - zs.avail_in);
    }
    inflateEnd(&zs);
    // Input that runs out before the zlib trailer counts as damaged data, even if some output was
    // already written.
    return rc == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

int ZCompressStream(CStream* source, CStream* destination, int level)
{
    z_stream zs;
    memset(&zs, 0, sizeof(zs));
    int rc = deflateInit(&zs, level);
    if (rc != Z_OK) return rc;
    static thread_local unsigned char out[kChunk];
    int flush;
    do {
        int64_t left = source->Remaining();
        unsigned int avail = (unsigned int)(left < kChunk ? (left > 0 ? left : 0) : kChunk);
        zs.next_in = source->GetMemory() ? source->GetMemory() + source->GetPosition() : nullptr;
        zs.avail_in = avail;
        source->SetPosition(source->GetPosition() + avail);
        // Z_FINISH goes with the last chunk. An empty source gets it on the first pass, so it
        // still produces a complete zlib stream.
        flush = source->Remaining() <= 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = out;
            zs.avail_out = kChunk;
            deflate(&zs, flush);
            unsigned int have = kChunk - zs.avail_out;
            if (have > 0 && destination->Write(out, have) != (int64_t)have) {
                deflateEnd(&zs);
                return -1;
            }
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    return Z_OK;
}
