// labels: core
#include "runner/core/checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>

namespace {

// Each byte becomes two lowercase digits, leading zero kept, so a 16-byte digest gives 32
// characters. The buffer holds the two digits and the terminator snprintf writes.
std::string Hex(const unsigned char* p, int n)
{
    std::string s;
    char b[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// The text goes into one context `repeat` times, so Md5("1234567890", 8) hashes 80 bytes fed ten
// at a time. That takes the input over the 64-byte block boundary in the middle of a piece.
std::string Md5(const std::string& text, int repeat = 1)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    for (int i = 0; i < repeat; ++i)
        MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    MD5Final(&ctx);
    return Hex(ctx.digest, 16);
}

// The digest words are written most significant byte first whatever the machine's byte order:
// 0xA9993E36 is shifted by 24, 16, 8 and 0 and gives a9 99 3e 36. Call it after SHA1Result, which
// completes the digest.
std::string Sha1Hex(SHA1Context& ctx)
{
    unsigned char out[20];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<unsigned char>(ctx.Message_Digest[i] >> (24 - 8 * j));
    return Hex(out, 20);
}

std::string Sha1(const std::string& text, int repeat = 1)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    for (int i = 0; i < repeat; ++i)
        SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    // SHA1Result pads the message and finishes the digest, so it has to run before Sha1Hex reads
    // the context; 1 reports success.
    EXPECT_EQ(SHA1Result(&ctx), 1);
    return Sha1Hex(ctx);
}

}  // namespace

TEST(Crc, RawRegisterIsTheComplementOfTheCheckValue)
{
    InitFastCRC();
    EXPECT_TRUE(CheckFastCRC());
    // The published check value includes a final inversion that these functions leave out, so all
    // three forms return 0x340BC6D9.
    EXPECT_EQ(CalcCRC("123456789"), ~0xCBF43926u);
    EXPECT_EQ(CalcCRC_string("123456789"), ~0xCBF43926u);
    EXPECT_EQ(CalcCRC("123456789", 9), ~0xCBF43926u);
}

TEST(Crc, EmptyInputsAndContinuation)
{
    // With no bytes to read the starting register comes back: 0xFFFFFFFF by default, or the
    // caller's own. A null string and a negative length count as empty.
    EXPECT_EQ(CalcCRC(""), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC_string(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC("abc", 0), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC("abc", -3), 0xFFFFFFFFu);
    EXPECT_EQ(CalcCRC("abc", 0, 1234u), 1234u);
    // Odd and even lengths through the two-bytes-a-pass loop, and continuation from a register.
    const char* text = "The quick brown fox";
    for (int n = 1; n <= 19; ++n) {
        uint32_t whole = CalcCRC(text, n);
        // For n = 19 the first 9 bytes are hashed, then the other 10 from the register they left.
        // For n = 1 the first half is empty and hands on the starting register.
        uint32_t split = CalcCRC(text + n / 2, n - n / 2, CalcCRC(text, n / 2));
        EXPECT_EQ(whole, split) << n;
    }
    // The unsigned second argument is taken as a register to go on from, where an int, such as the
    // 9 in the test above, is a length.
    EXPECT_EQ(CalcCRC("fox", CalcCRC("The quick brown ")), CalcCRC("The quick brown fox"));
}

// Every length a pass of eight bytes leaves a tail of, at every alignment, against the CRC
// computed a bit at a time.
TEST(Crc, EightBytePassesAgreeWithTheBitwiseCrc)
{
    // The reference takes the low bit first, with the reversed CRC-32 polynomial and no final
    // inversion, to match the raw register CalcCRC returns.
    auto bitwise = [](const unsigned char* p, int n) {
        uint32_t reg = 0xFFFFFFFFu;
        for (int i = 0; i < n; ++i) {
            reg ^= p[i];
            for (int b = 0; b < 8; ++b) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : (reg >> 1);
        }
        return reg;
    };
    unsigned char bytes[64];
    // The multiplier is odd, so the 64 bytes all differ and a byte read from the wrong place
    // changes the result.
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(i * 151 + 7);
    for (int offset = 0; offset < 8; ++offset) {
        // Lengths to 40 cover up to five passes of eight with each tail of 0 to 7 bytes. The
        // furthest byte read is 7 + 39 = 46, inside the array.
        for (int n = 0; n <= 40; ++n) {
            EXPECT_EQ(CalcCRC(bytes + offset, n), bitwise(bytes + offset, n)) << offset << " " << n;
            std::string text(reinterpret_cast<const char*>(bytes + offset), static_cast<size_t>(n));
            // A zero byte would end the C string early, so zeros are dropped before both sides
            // hash the text.
            text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
            EXPECT_EQ(CalcCRC_string(text.c_str()),
                      bitwise(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())));
        }
    }
}

TEST(Crc, IntegersHashTheirLittleEndianBytes)
{
    const unsigned char four[4] = {1, 2, 3, 4};
    EXPECT_EQ(CalcCRC(0x04030201), CalcCRC(four, 4));
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(CalcCRC(uint64_t{0x0807060504030201ull}), CalcCRC(eight, 8));
}

TEST(Md5, Rfc1321Vectors)
{
    EXPECT_EQ(Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Md5("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(Md5("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(Md5("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Sha1, Rfc3174Vectors)
{
    EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A thousand pieces of a thousand bytes: the vector of one million letters a, without building
    // it in one string.
    EXPECT_EQ(Sha1(std::string(1000, 'a'), 1000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(Sha1("0123456701234567012345670123456701234567012345670123456701234567", 10),
              "dea356a2cddd90c7a7ecedc5ebb563934f460452");
}

TEST(Sha1, InputAfterResultCorruptsTheContext)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
    ASSERT_EQ(SHA1Result(&ctx), 1);
    EXPECT_EQ(SHA1Result(&ctx), 1);  // padding happens once
    EXPECT_EQ(Sha1Hex(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("x"), 0);  // nothing at all
    EXPECT_EQ(SHA1Result(&ctx), 1);
    // A single byte after the digest is finished marks the context as corrupted, and the next
    // SHA1Result reports 0.
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_EQ(SHA1Result(&ctx), 0);
}

TEST(Murmur, PublishedX86_32Values)
{
    struct Case {
        const char* text;
        uint32_t seed;
        uint32_t hash;
    } cases[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7u},
        {"abc", 0, 0xB3DD93FAu},
        {"aaaa", 0x9747b28cu, 0x5A97808Au},
        {"Hello, world!", 0x9747b28cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(murmurhash(c.text, static_cast<int>(std::string(c.text).size()), c.seed), c.hash) << c.text;
}

TEST(BitTricks, NextPowerOfTwoAndFastLog2)
{
    const uint32_t in[] = {0, 1, 2, 3, 1000, 1024, 0x80000000u, 0x80000001u};
    // Zero stays zero, and powers of two map to themselves. The next power above 0x80000001 is
    // 2^32, which does not fit in 32 bits and comes out as 0.
    const uint32_t out[] = {0, 1, 2, 4, 1024, 1024, 0x80000000u, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(NextPowerOfTwo(in[i]), out[i]) << in[i];
    EXPECT_EQ(FastLog2(0), 0);
    EXPECT_EQ(FastLog2(1), 0);
    EXPECT_EQ(FastLog2(1023), 9);
    EXPECT_EQ(FastLog2(1024), 10);
    for (int b = 0; b < 32; ++b) {
        EXPECT_EQ(FastLog2(1u << b), b);
        // The largest number whose top bit is b: for b = 3 it is 8 | 7 = 15, and the logarithm
        // must still be 3.
        EXPECT_EQ(FastLog2((1u << b) | ((1u << b) - 1)), b);
    }
}
