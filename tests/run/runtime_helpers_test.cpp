// labels: runner tsan
// The ring buffer (also across two threads), base64 and the text builder.
#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/memory.h"
#include "runner/core/base64.h"
#include "runner/core/ring_buffer.h"
#include "runner/run/game_file/rom_disk.h"
#include "runner/run/drawing/text_builder.h"

namespace {

// Exercises storage and text helpers at the edges where bytes could be lost or overrun: a full or
// wrapped ring, an output buffer that is too short, a text longer than its buffer, a table entry
// that points outside the table. Each test makes its own data. The rom disk and the buffers behind
// DecodeString outlive a single call, so their tests depend on the order of the calls in them.
TEST(RingBuffer, KeepsOneByteFreeAndWrapsAround)
{
    VXRingBuffer rb(8);
    const uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(rb.Write(ten, 10), 7);
    EXPECT_EQ(rb.LengthUsed(), 7);
    EXPECT_EQ(rb.LengthFree(), 0);
    uint8_t out[10] = {};
    EXPECT_EQ(rb.Read(out, 5), 5);
    // Bytes 5 and 6 are still unread, so three more make five, and the next read returns 5 to 9
    // although it asks for ten.
    EXPECT_EQ(rb.Write(ten + 7, 3), 3);  // wraps past the end of the data
    EXPECT_EQ(rb.Read(out, 10), 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(rb.Read(out, 1), 0);
}

TEST(RingBuffer, HandsBytesInOrderFromAWriterThreadToAReader)
{
    // A ring this small against 100000 bytes makes the threads meet the full and empty states and
    // the wrap again and again.
    VXRingBuffer rb(64);
    constexpr int kTotal = 100000;
    std::thread writer([&] {
        for (int sent = 0; sent < kTotal;) {
            uint8_t chunk[13];
            int n = std::min(13, kTotal - sent);
            // Each byte is its stream position modulo 256, so the reader can check it without
            // sharing anything else. Since sent grows by what was accepted, a partial write is
            // followed by a chunk that starts at the first unsent byte.
            for (int i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>(sent + i);
            int w = rb.Write(chunk, n);
            sent += w;
            if (w == 0) std::this_thread::yield();
        }
    });
    int got = 0;
    bool inOrder = true;
    while (got < kTotal) {
        uint8_t buf[17];
        int r = rb.Read(buf, 17);
        // A wrong byte is noted but does not end the loop: the reader has to drain everything, or
        // the writer would spin on a full ring and join would never return.
        for (int i = 0; i < r; ++i) inOrder &= buf[i] == static_cast<uint8_t>(got + i);
        got += r;
        if (r == 0) std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(inOrder);
}

struct B64Case {
    std::string plain, text;
};

TEST(Base64, EncodeAndDecodeTable)
{
    // The last plain text holds a zero byte, so it is built with an explicit length; a bare
    // literal would end after its first byte.
    const B64Case cases[] = {{"", ""},        {"a", "YQ=="},        {"ab", "YWI="},
                             {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\xFF\x00\x10", 3), "/wAQ"}};
    for (const B64Case& c : cases) {
        // Four characters for each group of up to three bytes, plus the NUL: "abcd" needs 4 * 2 +
        // 1 = 9.
        std::vector<char> enc(4 * ((c.plain.size() + 2) / 3) + 1);
        base64_encode(c.plain.data(), c.plain.size(), enc.data());
        EXPECT_EQ(std::string(enc.data()), c.text);
        EXPECT_EQ(base64_decoded_length(c.text.c_str()), c.plain.size()) << c.text;
        // The filler is not zero, so the check of dec[n] passes only if the decoder wrote the NUL
        // itself. The extra byte gives it room.
        std::vector<unsigned char> dec(c.plain.size() + 1, 0xEE);
        size_t n = base64_decode(c.text.c_str(), dec.size(), dec.data(), true);
        EXPECT_EQ(std::string(dec.begin(), dec.begin() + n), c.plain);
        EXPECT_EQ(dec[n], 0);
    }
}

TEST(Base64, DecodingStopsAtPaddingAndNeverWritesPastTheCapacity)
{
    unsigned char out[8] = {};
    // Only the group before the padding counts; the valid text after the '=' adds nothing to the
    // three bytes.
    EXPECT_EQ(base64_decode("YWJj=YWJj", sizeof out, out, false), 3u);
    EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
    unsigned char small[4];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(base64_decode("YWJjZGVm", 3, small, true), 2u);  // the third byte stays for the NUL
    EXPECT_EQ(small[2], 0);
    // This byte lies beyond the capacity of 3 passed in, so it must still hold the filler.
    EXPECT_EQ(small[3], 0xEE);
}

// Turns plain arguments into the va_list that AddVarArgs takes.
void Add(VXStrBuilderVX& b, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    b.AddVarArgs(format, args);
    va_end(args);
}

TEST(TextBuilder, GrowsForLongFormattedText)
{
    VXStrBuilderVX b;
    std::string hundred(100, 'x');
    // The text itself serves as the format, which works because it contains no percent sign.
    Add(b, hundred.c_str());  // a 100-character format
    EXPECT_EQ(b.Length(), 100u);
    EXPECT_GE(b.Capacity(), 150u);
    std::string big(5000, 'y');
    b.AddFormat("%s-%d", big.c_str(), 7);
    EXPECT_EQ(std::string(b.Text()), hundred + big + "-7");
}

TEST(TextBuilder, UrlEncodeTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {" ", "%20"}, {"\xC3", "%C3"}, {"a-b.c_d~e", "a-b.c_d~e"}, {"a&b=c/d", "a%26b%3Dc%2Fd"}};
    for (auto& [in, out] : cases) {
        char* e = urlEncode(in);
        EXPECT_STREQ(e, out);
        // The encoded text belongs to the caller and is released with VXFree.
        VXFree(e);
    }
    // Empty input yields null, not an empty string, so callers have to check before using the
    // result.
    EXPECT_EQ(urlEncode(""), nullptr);
}

TEST(TextBuilder, DecodeStringUnscramblesIntoFourBuffersInTurn)
{
    const std::string scrambled = ScrambleString("options.ini");
    EXPECT_NE(scrambled, "options.ini");
    EXPECT_EQ(scrambled.size(), std::strlen("options.ini"));
    const char* first = DecodeString(scrambled.c_str());
    EXPECT_STREQ(first, "options.ini");
    // The next three calls leave the first answer alone; the fourth reuses its buffer.
    const std::string others[] = {ScrambleString("a"), ScrambleString("bb"), ScrambleString("ccc")};
    for (const std::string& o : others) DecodeString(o.c_str());
    EXPECT_STREQ(first, "options.ini");
    // The fifth call since the start comes round to the first buffer, so the same pointer now
    // shows the new text. A caller may hold a result across three further calls at most.
    EXPECT_EQ(DecodeString(ScrambleString("dddd").c_str()), first);
    EXPECT_STREQ(first, "dddd");
    // A text longer than a buffer is cut to what the buffer holds.
    const std::string longText(5000, 'q');
    EXPECT_EQ(std::strlen(DecodeString(ScrambleString(longText.c_str()).c_str())), 4095u);
    EXPECT_STREQ(DecodeString(""), "");
}

TEST(PointerArray, ReusesEmptiedSlots)
{
    text_builder::cARRAY_OF_POINTERS a;
    a.growth = 2;
    int x, y, z;
    EXPECT_EQ(a.AddPointer(&x), 0);
    EXPECT_EQ(a.AddPointer(&y), 1);
    EXPECT_EQ(a.AddPointer(&z), 2);
    a.items[1] = nullptr;
    // The gap at index 1 is filled before the array is extended, so the count stays at 3.
    EXPECT_EQ(a.AddPointer(&z), 1);
    EXPECT_EQ(a.count, 3);
    a.Free();
}

TEST(RomDisk, BlobsByIndexAndDamagedEntriesReadAsMissing)
{
    // Two blobs ("abc", "de") and a third entry pointing past the table.
    uint8_t table[4 + 3 * 8 + 5];
    auto put = [&](int at, int32_t v) { std::memcpy(table + at, &v, 4); };
    // The count comes first, then a size and an offset for each entry. Offsets run from the start
    // of the table: the header takes 4 + 3 * 8 = 28 bytes, so "abc" is at 28 and "de" at 31.
    put(0, 3);
    put(4, 3), put(8, 28);
    put(12, 2), put(16, 31);
    // A size of 100 runs past the 33 bytes of the table, so this entry must read as null with size
    // 0.
    put(20, 100), put(24, 0);
    std::memcpy(table + 28, "abcde", 5);
    RomDisk::Init(table, sizeof table);
    ASSERT_NE(RomDisk::Load(0), nullptr);
    EXPECT_EQ(std::memcmp(RomDisk::Load(0), "abc", 3), 0);
    EXPECT_EQ(RomDisk::Size(1), 2);
    EXPECT_EQ(std::memcmp(RomDisk::Load(1), "de", 2), 0);
    EXPECT_EQ(RomDisk::Load(2), nullptr);
    EXPECT_EQ(RomDisk::Size(2), 0);
    EXPECT_EQ(RomDisk::Load(3), nullptr);
    EXPECT_EQ(RomDisk::Load(-1), nullptr);
    EXPECT_TRUE(RomDisk::MemoryInRomDisk(table));
    EXPECT_FALSE(RomDisk::MemoryInRomDisk(table + 5));  // the sum of the good sizes is 5
    // The table is a local array, so the rom disk must let go of it before the test returns.
    RomDisk::Init(nullptr, 0);
    EXPECT_EQ(RomDisk::Load(0), nullptr);
}

}  // namespace
