// labels: buffers
// Operations over ranges of a buffer: copies, fills, digests, base64, zlib and files.
#include <unistd.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>

#include "runner/data/sandbox.h"
#include "tests/data/buffer_test_util.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

// Byte i holds i modulo 256, so an expected byte in a table names the source offset it came from.
// usedSize is set by hand because storing through data directly does not move it.
void FillCounting(IBuffer& b)
{
    for (int i = 0; i < b.size; ++i) b.data[i] = static_cast<uint8_t>(i);
    b.usedSize = b.size;
}

// The destinations start as zeros. In the grow row the first two bytes are therefore untouched,
// and the third is source byte 0, copied to offset 2.
TEST_F(BufferTest, CopyTable)
{
    struct Case {
        const char* what;
        // A size of -1 means up to the end of the source. From offset 2 of 10 bytes that is 8
        // bytes, of which a 4-byte fixed destination takes 3 when written from offset 1. A source
        // offset past the end is pulled back to the last byte, so offset 9 in a 4-byte source
        // copies just byte 3.
        int srcFormat, srcSize, srcOffset, size;
        int dstFormat, dstSize, dstOffset;
        // The destination offset just after the last byte copied, not a count: 2 + 10 gives 12. A
        // wrap destination takes it round, so 3 + 6 in 4 bytes gives 9 mod 4 = 1, and source byte
        // 5 lands on offset 0 over byte 1. When nothing can be copied it is -1.
        int result;
        Bytes8 bytes;
        int dstUsed;
    } cases[] = {
        {"wrap source round its end",
         eBuffer_Format_Wrap,
         8,
         6,
         10,
         eBuffer_Format_Fixed,
         16,
         0,
         10,
         {6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0},
         10},
        {"grow destination resized exactly",
         eBuffer_Format_Fixed,
         10,
         0,
         10,
         eBuffer_Format_Grow,
         4,
         2,
         12,
         {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         12},
        {"fixed destination cuts", eBuffer_Format_Fixed, 10, 2, -1, eBuffer_Format_Fixed, 4, 1, 4, {0, 2, 3, 4}, 4},
        {"source offset clamped", eBuffer_Format_Fixed, 4, 9, 3, eBuffer_Format_Fixed, 4, 0, 1, {3, 0, 0, 0}, 1},
        {"destination past its end", eBuffer_Format_Fixed, 4, 0, 2, eBuffer_Format_Fixed, 4, 4, -1, {0, 0, 0, 0}, 0},
        {"wrap destination round its end",
         eBuffer_Format_Fixed,
         6,
         0,
         6,
         eBuffer_Format_Wrap,
         4,
         3,
         1,
         {5, 2, 3, 4},
         4},
    };
    for (const Case& c : cases) {
        auto s = Make(c.srcSize, c.srcFormat, 1);
        FillCounting(*s);
        auto d = Make(c.dstSize, c.dstFormat, 1);
        // The copy works on raw memory and a destination, so the caller passes the behaviour as
        // flags: may the destination grow, does it wrap, does the source wrap. Swapping the last
        // two would send the copy round the wrong block.
        int r = IBuffer::CopyMemoryToBuffer(d.get(), s->data, s->size, c.srcOffset, c.size, c.dstOffset,
                                            d->format == eBuffer_Format_Grow || d->size == 0,
                                            d->format == eBuffer_Format_Wrap, s->format == eBuffer_Format_Wrap);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(Bytes(*d), c.bytes) << c.what;
        EXPECT_EQ(d->usedSize, c.dstUsed) << c.what;
        // The copy has its own offsets and must not disturb the destination's stream position.
        EXPECT_EQ(d->position, 0) << c.what;
    }
    // Between plain blocks, never growing.
    uint8_t dst[4] = {};
    const uint8_t src[3] = {7, 8, 9};
    // Three bytes from offset 2 of a 4-byte block go to offsets 2, 3 and 0, and the end offset 5
    // comes back as 5 mod 4 = 1. Without the wrap flag an offset equal to the size is already
    // outside, and a null destination is refused with the same -1.
    EXPECT_EQ(IBuffer::CopyMemoryToMemory(dst, 4, src, 3, 0, -1, 2, true, false), 1);
    EXPECT_EQ(Bytes8(dst, dst + 4), (Bytes8{9, 0, 7, 8}));
    EXPECT_EQ(IBuffer::CopyMemoryToMemory(dst, 4, src, 3, 0, -1, 4, false, false), -1);
    EXPECT_EQ(IBuffer::CopyMemoryToMemory(nullptr, 4, src, 3, 0, -1, 0, false, false), -1);
}

TEST_F(BufferTest, CopyIntoAGrowBufferPastTheCapIsRefused)
{
    auto s = Make(10, eBuffer_Format_Fixed, 1);
    auto d = Make(4, eBuffer_Format_Grow, 1);
    // With errors suppressed the refused growth comes back as a return value, which is what this
    // test checks. The flag is global, so it is put back straight after the call.
    g_fSuppressErrors = true;
    EXPECT_EQ(IBuffer::CopyMemoryToBuffer(d.get(), s->data, 10, 0, 10, INT32_MAX - 4, true, false, false), -1);
    g_fSuppressErrors = false;
    EXPECT_EQ(d->size, 4);
    // A fixed destination far past its end takes nothing.
    auto f = Make(4, eBuffer_Format_Fixed, 1);
    // Here INT32_MAX - 4 + 10 does not fit in an int. The offset has to be judged without trusting
    // that sum, or the copy could land before the block.
    EXPECT_EQ(IBuffer::CopyMemoryToBuffer(f.get(), s->data, 10, 0, 10, INT32_MAX - 4, false, false, false), -1);
}

TEST_F(BufferTest, FillTable)
{
    struct Case {
        const char* what;
        int format, size, alignment, offset, length, type;
        // Given as a double and converted to the element type. The multi-byte values repeat one
        // byte, so these rows test placement and padding and not byte order.
        double value;
        Bytes8 bytes;
    } cases[] = {
        {"alignment 1 zeroes the tail",
         eBuffer_Format_Fixed,
         8,
         1,
         0,
         6,
         eBuffer_U32,
         0x01010101,
         {1, 1, 1, 1, 0, 0, 0xEE, 0xEE}},
        {"alignment 8 pads between",
         eBuffer_Format_Fixed,
         12,
         8,
         0,
         12,
         eBuffer_U32,
         0x02020202,
         {2, 2, 2, 2, 0, 0, 0, 0, 2, 2, 2, 2}},
        {"unaligned start pads first",
         eBuffer_Format_Fixed,
         8,
         4,
         2,
         -1,
         eBuffer_U16,
         0x0303,
         {0xEE, 0xEE, 0, 0, 3, 3, 0, 0}},
        {"elements at every aligned offset",
         eBuffer_Format_Fixed,
         8,
         2,
         0,
         -1,
         eBuffer_U8,
         5,
         {5, 0, 5, 0, 5, 0, 5, 0}},
        {"range too small for one element",
         eBuffer_Format_Fixed,
         8,
         1,
         6,
         -1,
         eBuffer_U32,
         9,
         {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0}},
        {"wrap buffer runs round the end", eBuffer_Format_Wrap, 6, 1, 4, 6, eBuffer_U16, 0x0404, {4, 4, 4, 4, 4, 4}},
        {"offset outside a fixed buffer", eBuffer_Format_Fixed, 4, 1, 4, -1, eBuffer_U8, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"unknown type", eBuffer_Format_Fixed, 4, 1, 0, -1, 0, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.format, c.alignment);
        // 0xEE marks bytes the fill never touched, which sets them apart from bytes it padded with
        // zero. In the first row 6 bytes hold one 4-byte element, the 2 left over become 0, and
        // offsets 6 and 7 lie outside the range and keep 0xEE.
        memset(b->data, 0xEE, (size_t)b->size);
        RValue v = MakeReal(c.value);
        // A stride of -1 leaves the spacing to the alignment. With alignment 4 and offset 2, bytes
        // 2 and 3 are padded, the 2-byte element goes to offset 4, and bytes 6 and 7 are padded
        // because the next aligned offset is 8.
        b->Fill(c.offset, c.length, c.type, &v, -1, true);
        EXPECT_EQ(Bytes(*b), c.bytes) << c.what;
        EXPECT_EQ(b->position, 0) << c.what;
    }
    // A text element: a string's terminator is part of it; an empty text only pads.
    auto t = Make(8, eBuffer_Format_Fixed, 4);
    memset(t->data, 0xEE, 8);
    Val ab = Str("ab");
    // The element is 3 bytes, 'a', 'b' and the terminator, so alignment 4 puts the second one at
    // offset 4. The used size of 8 counts the padding after it as well.
    t->Fill(0, -1, eBuffer_String, &ab.v, -1, true);
    EXPECT_EQ(Bytes(*t), (Bytes8{'a', 'b', 0, 0, 'a', 'b', 0, 0}));
    EXPECT_EQ(t->usedSize, 8);
    Val empty = Str("");
    t->Fill(0, -1, eBuffer_Text, &empty.v, -1, true);
    EXPECT_EQ(Bytes(*t), Bytes8(8, 0));
    // With a stride, elements start stride bytes apart.
    auto s = Make(8, eBuffer_Format_Fixed, 1);
    RValue one = MakeReal(1);
    // Stride 3 puts the 2-byte elements at offsets 0, 3 and 6, and the last one ends exactly at
    // the end of the 8-byte block.
    s->Fill(0, -1, eBuffer_U16, &one, 3, true);
    EXPECT_EQ(Bytes(*s), (Bytes8{1, 0, 0, 1, 0, 0, 1, 0}));
}

std::string Text(const RValue& v) { return TextOf(&v); }

TEST_F(BufferTest, DigestsAndChecksums)
{
    auto b = Make(3, eBuffer_Format_Fixed, 1);
    memcpy(b->data, "abc", 3);
    Val md5, sha1, crc;
    b->MD5(&md5.v, 0, -1);
    b->SHA1(&sha1.v, 0, -1);
    b->CRC32(&crc.v, 0, -1);
    EXPECT_EQ(Text(md5.v), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text(sha1.v), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // This is the usual CRC-32 of "abc", 0x352441C2, with all its bits inverted: the result is
    // given without the customary final inversion. Swapping in a stock CRC function would change
    // the value games see.
    EXPECT_EQ(crc.v.val, (double)0xcadbbe3du);
    // The digests cover the block, not only what was written.
    EXPECT_EQ(b->usedSize, 0);

    // A length of 0 in a block that has bytes still gives a digest, the one of no input. That
    // differs from a block of size 0, further down, where no result is written.
    b->MD5(&md5.v, 1, 0);
    EXPECT_EQ(Text(md5.v), "d41d8cd98f00b204e9800998ecf8427e");
    b->CRC32(&crc.v, 0, 0);
    // With no bytes to process the checksum is still its starting value, all ones.
    EXPECT_EQ(crc.v.val, (double)0xFFFFFFFFu);

    // A range round the end of a wrap buffer is taken in order: "cab" from offset 2.
    auto w = Make(3, eBuffer_Format_Wrap, 1);
    memcpy(w->data, "abc", 3);
    auto cab = Make(3, eBuffer_Format_Fixed, 1);
    memcpy(cab->data, "cab", 3);
    Val a, e;
    w->CRC32(&a.v, 2, 3);
    cab->CRC32(&e.v, 0, -1);
    EXPECT_EQ(a.v.val, e.v.val);
    w->SHA1(&a.v, 2, 3);
    cab->SHA1(&e.v, 0, -1);
    EXPECT_EQ(Text(a.v), Text(e.v));

    // An empty block leaves the MD5 result alone.
    auto z = Make(0, eBuffer_Format_Grow, 1);
    // The 4 is only a marker that shows whether the result was written.
    Val preset(MakeReal(4));
    z->MD5(&preset.v, 0, -1);
    EXPECT_EQ(preset.v.val, 4);
}

TEST_F(BufferTest, Base64OfTheUsedRangeAndBack)
{
    auto b = Make(8, eBuffer_Format_Fixed, 1);
    const uint8_t bytes[3] = {1, 2, 3};
    // The write leaves 3 used bytes in a block of 8. A length of -1 stops at the used size here,
    // while the digests run to the end of the block.
    b->WriteArray(eBuffer_U8, bytes, 3);
    Val t;
    b->Base64encode(&t.v, 0, -1);
    EXPECT_EQ(Text(t.v), "AQID");
    b->Base64encode(&t.v, 0, 2);
    EXPECT_EQ(Text(t.v), "AQI=");
    b->Base64encode(&t.v, 5, -1);  // the offset stays inside the used range
    EXPECT_EQ(Text(t.v), "Aw==");

    auto d = Make(0, eBuffer_Format_Grow, 1);
    EXPECT_TRUE(d->Base64decode("AQID", 0, -1));
    EXPECT_EQ(Bytes(*d), (Bytes8{1, 2, 3}));
    EXPECT_EQ(d->usedSize, 3);
    // Decoding at offset 2 replaces the byte 3 with 4 and grows the block by one byte for the 5.
    EXPECT_TRUE(d->Base64decode("BAU=", 2, -1));
    EXPECT_EQ(Bytes(*d), (Bytes8{1, 2, 4, 5}));
    EXPECT_FALSE(d->Base64decode("", 0, -1));
    EXPECT_FALSE(d->Base64decode(nullptr, 0, -1));
}

TEST_F(BufferTest, CompressAndDecompressRoundTrip)
{
    auto b = Make(0, eBuffer_Format_Grow, 1);
    std::string text;
    // The 17 different pieces repeat over and over, so the text packs to well under a quarter of
    // its size.
    for (int i = 0; i < 2000; ++i) text += "block " + std::to_string(i % 17) + ";";
    b->WriteArray(eBuffer_U8, reinterpret_cast<const uint8_t*>(text.data()), (int)text.size());
    int packedLength = 0;
    uint8_t* packed = b->Compress(0, -1, &packedLength);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(packedLength, (int)text.size() / 4);
    // The last argument, true, hands the packed block to p, which is why the test frees out but
    // not packed. The buffers laid over vector memory further down pass false.
    Buffer_Standard p(packed, packedLength, eBuffer_Format_Grow, 1, true);
    // Nothing was written through p, so its used size has to be set before the stream can be read
    // from it.
    p.usedSize = packedLength;
    int length = 0;
    uint8_t* out = p.Decompress(&length);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), (size_t)length), text);
    VXFree(out);

    auto empty = Make(16, eBuffer_Format_Fixed, 1);
    // The block has 16 bytes but none are used, so there is nothing to pack. The length is reset
    // to 0 along with the null result.
    EXPECT_EQ(empty->Compress(0, -1, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(empty->Decompress(&length), nullptr);
}

TEST_F(BufferTest, DecompressRefusesDamagedStreams)
{
    CaptureConsole();
    auto junk = Make(8, eBuffer_Format_Fixed, 1);
    memcpy(junk->data, "notzlib!", 8);
    junk->usedSize = 8;
    // A non-zero start shows that the failure path really clears the length.
    int length = 7;
    EXPECT_EQ(junk->Decompress(&length), nullptr);
    EXPECT_EQ(length, 0);
    // rfind with position 0 tests for a prefix only, because the text after the code is left open.
    // In zlib -3 is Z_DATA_ERROR.
    EXPECT_EQ(Console().rfind("inflate failed with error:-3 ", 0), 0u) << Console();

    // A stream cut short is refused too, not taken for the bytes so far.
    std::string text(5000, 'q');
    uLongf n = compressBound(text.size());
    std::vector<uint8_t> z(n);
    // n goes in as the room in z and comes out as the length of the stream.
    ASSERT_EQ(compress(z.data(), &n, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    // A zlib stream ends in a 4-byte checksum, so dropping 6 bytes also cuts into the packed data.
    Buffer_Standard cut(z.data(), (int)n - 6, eBuffer_Format_Fixed, 1, false);
    cut.usedSize = (int)n - 6;
    // The message from the junk stream is still captured and would satisfy the search below by
    // itself.
    Console().clear();
    EXPECT_EQ(cut.Decompress(&length), nullptr);
    EXPECT_NE(Console().find("inflate failed with error:"), std::string::npos);
}

// A few hundred bytes that inflate to far more than the limit must not be inflated whole.
TEST_F(BufferTest, DecompressStopsAtTheOutputLimit)
{
    std::vector<uint8_t> zeros(2 << 20, 0);
    uLongf n = compressBound(zeros.size());
    std::vector<uint8_t> z(n);
    ASSERT_EQ(compress(z.data(), &n, zeros.data(), zeros.size()), Z_OK);
    // Makes sure the input is small next to its 2097152 bytes of output; otherwise the limit would
    // not be tested on a strongly packed stream.
    ASSERT_LT(n, 8192u);
    Buffer_Standard bomb(z.data(), (int)n, eBuffer_Format_Fixed, 1, false);
    bomb.usedSize = (int)n;

    CaptureConsole();
    // The limit is a global shared with the other tests. The checks before it is restored are
    // EXPECTs, which carry on after a failure, so the restore is still reached.
    int64_t saved = g_BufferDecompressLimit;
    g_BufferDecompressLimit = 1 << 20;
    int length = 0;
    EXPECT_EQ(bomb.Decompress(&length), nullptr);
    EXPECT_EQ(Console(), "inflate failed: the output is larger than 1048576 bytes\n");
    // Exactly at the limit is still fine.
    g_BufferDecompressLimit = 2 << 20;
    uint8_t* out = bomb.Decompress(&length);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(length, 2 << 20);
    VXFree(out);
    g_BufferDecompressLimit = saved;
}

// Gives each test its own temporary folder as the save area and removes it afterwards.
class BufferFiles : public BufferTest {
protected:
    std::string dir;
    void SetUp() override
    {
        BufferTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vx_buffer_files_XXXXXX";
        dir = mkdtemp(tmpl);
        // Buffers save and load through the sandbox: the folder is the save area.
        Files_SetFolders("", "", dir);
    }
    void TearDown() override
    {
        // The folder setting lives outside the fixture, so it is cleared before the directory it
        // names is deleted.
        Files_SetFolders("", "", "");
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        BufferTest::TearDown();
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
};

TEST_F(BufferFiles, SaveWritesTheUsedRangeAndLoadCopiesItBack)
{
    auto b = Make(16, eBuffer_Format_Fixed, 1);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    b->WriteArray(eBuffer_U8, bytes, 5);
    std::string file = Path("five.bin");
    EXPECT_TRUE(b->Save(file.c_str(), 1, 3));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, std::string("\x02\x03\x04", 3));

    // A 3-byte file into a fixed buffer of 2 at offset 1 copies one byte and succeeds.
    auto f = Make(2, eBuffer_Format_Fixed, 1);
    // The arguments after the name are the offset in the file, the length, and the offset in the
    // buffer. With one byte of room at offset 1, only the file's first byte, 2, fits.
    EXPECT_TRUE(f->Load(file.c_str(), 0, -1, 1));
    EXPECT_EQ(Bytes(*f), (Bytes8{0, 2}));
    // An empty grow buffer takes the whole file.
    Buffer_Standard g;
    EXPECT_TRUE(g.Load(file.c_str(), 1, -1, 0));
    EXPECT_EQ(Bytes(g), (Bytes8{3, 4}));
    EXPECT_EQ(g.usedSize, 2);

    EXPECT_FALSE(g.Load(Path("missing").c_str(), 0, -1, 0));
    // Web addresses are refused just like a missing file: the load returns false.
    EXPECT_FALSE(g.Load("http://example.invalid/x", 0, -1, 0));
    EXPECT_FALSE(g.Load("https://example.invalid/x", 0, -1, 0));
    // A save makes the folders it needs inside the save area, and writes nothing outside it.
    EXPECT_TRUE(b->Save(Path("no/such/folder/x").c_str(), 0, -1));
    EXPECT_TRUE(std::ifstream(Path("no/such/folder/x")).good());
    // The path begins with the save folder and leaves it through "..", so comparing prefixes alone
    // would let it pass.
    EXPECT_FALSE(b->Save((dir + "/../outside.bin").c_str(), 0, -1));
}

}  // namespace
