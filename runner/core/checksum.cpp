/*
 * Computes CRC-32, MD5, SHA-1 and a 32-bit Murmur hash, and holds two power-of-two helpers. The
 * CRC calls share tables that InitFastCRC fills on first use, and do their work in CrcBytes. MD5
 * and SHA-1 keep their running state in the caller's context: start it with MD5Init or SHA1Reset,
 * feed it in pieces of any size, then finish with MD5Final or SHA1Result. The CRC comes back
 * without the customary final inversion, so a result can be passed as start to continue over more
 * data.
 */
#include "runner/core/checksum.h"

#include <cstring>

#include "runner/core/little_endian.h"

uint32_t g_crcTable[256];
bool g_crcTableInitialised = false;

namespace {

// Runs one byte through the reflected CRC-32 polynomial, low bit first. CheckFastCRC uses it as
// the reference for the table.
uint32_t CrcEntry(uint32_t i)
{
    uint32_t r = i;
    for (int b = 0; b < 8; ++b) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
    return r;
}

inline uint32_t CrcStep(uint32_t reg, unsigned char b) { return (reg >> 8) ^ g_crcTable[(reg ^ b) & 0xFF]; }

// The register after eight more bytes, table k being table 0 advanced by k zero bytes: eight
// independent lookups a pass where the byte table chains one after another. Same CRC, so every
// map's hash, and with it every iteration order, stays what it was.
uint32_t s_slices[8][256];

uint32_t CrcBytes(uint32_t reg, const unsigned char* p, size_t n)
{
    for (; n >= 8; p += 8, n -= 8) {
        // The register overlaps only the first four bytes, so it is folded into a alone. The first
        // byte still has seven behind it and takes table 7; the eighth has none and takes table 0.
        const uint32_t a = LE_U32(p) ^ reg;
        const uint32_t b = LE_U32(p + 4);
        reg = s_slices[7][a & 0xFF] ^ s_slices[6][(a >> 8) & 0xFF] ^ s_slices[5][(a >> 16) & 0xFF] ^
              s_slices[4][a >> 24] ^ s_slices[3][b & 0xFF] ^ s_slices[2][(b >> 8) & 0xFF] ^
              s_slices[1][(b >> 16) & 0xFF] ^ s_slices[0][b >> 24];
    }
    // The last zero to seven bytes go through the byte table, which gives the same register as a
    // slice pass would.
    for (; n > 0; --n) reg = CrcStep(reg, *p++);
    return reg;
}

}  // namespace

void InitFastCRC()
{
    if (g_crcTableInitialised) return;
    for (uint32_t i = 0; i < 256; ++i) g_crcTable[i] = CrcEntry(i);
    // Needs the finished byte table, because the low byte of a slice entry can select any of its
    // 256 entries. Each table k is table k - 1 pushed through one more zero byte, hence the rising
    // k.
    for (uint32_t i = 0; i < 256; ++i) {
        s_slices[0][i] = g_crcTable[i];
        for (int k = 1; k < 8; ++k) s_slices[k][i] = (s_slices[k - 1][i] >> 8) ^ g_crcTable[s_slices[k - 1][i] & 0xFF];
    }
    g_crcTableInitialised = true;
}

// Recomputes the byte table and compares; s_slices is not covered. Before InitFastCRC has run it
// answers false, as entry 1 is still 0.
bool CheckFastCRC()
{
    for (uint32_t i = 0; i < 256; ++i)
        if (g_crcTable[i] != CrcEntry(i)) return false;
    return true;
}

uint32_t CalcCRC(const char* text, uint32_t start)
{
    InitFastCRC();
    return CrcBytes(start, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

uint32_t CalcCRC(const char* text) { return CalcCRC(text, 0xFFFFFFFFu); }

// Null gives the same value as an empty string, the untouched start register.
uint32_t CalcCRC_string(const char* text) { return text ? CalcCRC(text, 0xFFFFFFFFu) : 0xFFFFFFFFu; }

uint32_t CalcCRC(const void* data, int n, uint32_t start)
{
    // An empty or negative length leaves the register as it was, so chained calls may include
    // empty pieces.
    if (n <= 0) return start;
    InitFastCRC();
    return CrcBytes(start, static_cast<const unsigned char*>(data), static_cast<size_t>(n));
}

uint32_t CalcCRC(const void* data, int n) { return CalcCRC(data, n, 0xFFFFFFFFu); }

uint32_t CalcCRC(int value)
{
    unsigned char b[4];
    uint32_t v = static_cast<uint32_t>(value);
    // Low byte first by shifting, so the hash does not depend on the byte order of the host.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return CalcCRC(b, 4);
}

uint32_t CalcCRC(uint64_t value)
{
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
    return CalcCRC(b, 8);
}

// ---------------------------------------------------------------------------------------------
// MD5

namespace {

// s must be 1 to 31: with 0 the right shift would be by 32, which is undefined. The callers here
// pass 1 to 30.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

void MD5Transform(uint32_t state[4], const unsigned char block[64])
{
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int S[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LE_U32(block + i * 4);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // One loop covers the four rounds of 16 steps; f is the round's mixing function and g the
    // message word it takes. Step 17, for example, reads word (5 * 17 + 1) & 15 = 6.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        // The registers rotate by one place. Old d is saved first, and b is updated before a is
        // overwritten, because the sum still needs the old a.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + K[i] + x[g], S[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void MD5Init(MD5_CTX* ctx)
{
    ctx->count[0] = ctx->count[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, const unsigned char* bytes, unsigned int n)
{
    // Bytes already waiting in the buffer, taken from the bit count before that count is advanced.
    unsigned int index = (ctx->count[0] >> 3) & 0x3F;
    uint32_t bitsLow = ctx->count[0] + (uint32_t(n) << 3);
    // A sum smaller than its operand means the low word wrapped. The bits of n that the shift by 3
    // pushes out are added to the high word below.
    if (bitsLow < ctx->count[0]) ++ctx->count[1];
    ctx->count[0] = bitsLow;
    ctx->count[1] += uint32_t(n) >> 29;
    unsigned int part = 64 - index;
    unsigned int i = 0;
    // Tops up the buffered block, then hashes whole blocks straight from the input. With 60 bytes
    // waiting and n = 70, 4 complete the buffer, 64 are hashed directly and 2 are left to buffer.
    if (n >= part) {
        std::memcpy(&ctx->buffer[index], bytes, part);
        MD5Transform(ctx->state, ctx->buffer);
        for (i = part; i + 63 < n; i += 64) MD5Transform(ctx->state, &bytes[i]);
        index = 0;
    }
    std::memcpy(&ctx->buffer[index], &bytes[i], n - i);
}

void MD5Final(MD5_CTX* ctx)
{
    unsigned char bits[8];
    // The length is captured before the padding goes in, since MD5Update counts the padding too.
    for (int i = 0; i < 4; ++i) {
        bits[i] = static_cast<unsigned char>(ctx->count[0] >> (8 * i));
        bits[i + 4] = static_cast<unsigned char>(ctx->count[1] >> (8 * i));
    }
    static const unsigned char padding[64] = {0x80};
    unsigned int index = (ctx->count[0] >> 3) & 0x3F;
    // Pads to 56 modulo 64 so the 8 length bytes end a block: index 55 takes 1 byte, index 56
    // takes 64 and spills into another block. At least the 0x80 marker is always added.
    unsigned int padLen = index < 56 ? 56 - index : 120 - index;
    MD5Update(ctx, padding, padLen);
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) ctx->digest[i * 4 + j] = static_cast<unsigned char>(ctx->state[i] >> (8 * j));
}

// ---------------------------------------------------------------------------------------------
// SHA-1

namespace {

void SHA1ProcessMessageBlock(SHA1Context* ctx)
{
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    // SHA-1 reads its words high byte first, the reverse of MD5 above.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(ctx->Message_Block[t * 4]) << 24 | uint32_t(ctx->Message_Block[t * 4 + 1]) << 16 |
               uint32_t(ctx->Message_Block[t * 4 + 2]) << 8 | uint32_t(ctx->Message_Block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = ctx->Message_Digest[0], b = ctx->Message_Digest[1], c = ctx->Message_Digest[2],
             d = ctx->Message_Digest[3], e = ctx->Message_Digest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        uint32_t temp = Rotl(a, 5) + f + e + w[t] + K[t / 20];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = temp;
    }
    ctx->Message_Digest[0] += a;
    ctx->Message_Digest[1] += b;
    ctx->Message_Digest[2] += c;
    ctx->Message_Digest[3] += d;
    ctx->Message_Digest[4] += e;
    // Makes room for the next block; SHA1Input and SHA1PadMessage both count on this reset.
    ctx->Message_Block_Index = 0;
}

void SHA1PadMessage(SHA1Context* ctx)
{
    // The marker and the 8 length bytes need 9 free places, so 55 waiting bytes still fit and 56
    // do not. In that case this block is filled and hashed, and a second one carries the length.
    if (ctx->Message_Block_Index > 55) {
        ctx->Message_Block[ctx->Message_Block_Index++] = 0x80;
        while (ctx->Message_Block_Index < 64) ctx->Message_Block[ctx->Message_Block_Index++] = 0;
        SHA1ProcessMessageBlock(ctx);
        while (ctx->Message_Block_Index < 56) ctx->Message_Block[ctx->Message_Block_Index++] = 0;
    } else {
        ctx->Message_Block[ctx->Message_Block_Index++] = 0x80;
        while (ctx->Message_Block_Index < 56) ctx->Message_Block[ctx->Message_Block_Index++] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        ctx->Message_Block[56 + i] = static_cast<unsigned char>(ctx->Length_High >> (24 - 8 * i));
        ctx->Message_Block[60 + i] = static_cast<unsigned char>(ctx->Length_Low >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(ctx);
}

}  // namespace

void SHA1Reset(SHA1Context* ctx)
{
    ctx->Length_Low = 0;
    ctx->Length_High = 0;
    ctx->Message_Block_Index = 0;
    ctx->Message_Digest[0] = 0x67452301;
    ctx->Message_Digest[1] = 0xEFCDAB89;
    ctx->Message_Digest[2] = 0x98BADCFE;
    ctx->Message_Digest[3] = 0x10325476;
    ctx->Message_Digest[4] = 0xC3D2E1F0;
    ctx->Computed = 0;
    ctx->Corrupted = 0;
}

void SHA1Input(SHA1Context* ctx, const unsigned char* bytes, unsigned int n)
{
    if (n == 0) return;
    // Input after the result was taken spoils the context until SHA1Reset; an empty piece has
    // already returned and does no harm.
    if (ctx->Computed || ctx->Corrupted) {
        ctx->Corrupted = 1;
        return;
    }
    for (unsigned int i = 0; i < n && !ctx->Corrupted; ++i) {
        ctx->Message_Block[ctx->Message_Block_Index++] = bytes[i];
        ctx->Length_Low += 8;
        // The low word grows in steps of 8, so it reaches exactly 0 when it wraps.
        if (ctx->Length_Low == 0) {
            ++ctx->Length_High;
            if (ctx->Length_High == 0) ctx->Corrupted = 1;  // past 2^64 - 1 bits
        }
        if (ctx->Message_Block_Index == 64) SHA1ProcessMessageBlock(ctx);
    }
}

// Answers 1 with the digest left in Message_Digest, or 0 for a corrupted context. Padding runs
// only on the first call, so asking again leaves the digest unchanged.
int SHA1Result(SHA1Context* ctx)
{
    if (ctx->Corrupted) return 0;
    if (!ctx->Computed) {
        SHA1PadMessage(ctx);
        std::memset(ctx->Message_Block, 0, sizeof ctx->Message_Block);
        ctx->Length_Low = 0;
        ctx->Length_High = 0;
        ctx->Computed = 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

uint32_t murmurhash(const void* bytes, int n, uint32_t start)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = start;
    int blocks = n / 4;
    for (int i = 0; i < blocks; ++i) {
        uint32_t k = LE_U32(p + i * 4);
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    // The one to three bytes after the last whole word. The cases fall through to gather them, so
    // n = 7 takes bytes 6, 5 and 4, and the last case mixes them in.
    const unsigned char* tail = p + blocks * 4;
    uint32_t k = 0;
    switch (n & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    // The length goes in before the final mixing, so inputs whose tails differ only by trailing
    // zero bytes still part. With n = 0 just this mixing is applied to start.
    h ^= static_cast<uint32_t>(n);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    // Subtracting first keeps exact powers as they are: 8 becomes 7 and returns to 8, while 5
    // becomes 4, is filled to 7 and gives 8. Both 0 and values above 2^31 wrap to 0.
    uint32_t v = n - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

int FastLog2(uint32_t n)
{
    static const int table[32] = {0, 9,  1,  10, 13, 21, 2,  29, 11, 14, 16, 18, 22, 25, 3, 30,
                                  8, 12, 20, 28, 15, 17, 24, 7,  19, 27, 23, 6,  26, 5,  4, 31};
    // Fills every bit below the highest, leaving one of 32 nonzero patterns. The multiplication
    // gives each its own top five bits, which index the table: 5 becomes 7, picks entry 6 and
    // answers 2. Zero answers 0, just as 1 does.
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return table[(n * 0x07C4ACDDu) >> 27];
}
