// labels: ds
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/sandbox.h"

namespace {

std::vector<uint8_t> Written(const CStream& s)
{
    return std::vector<uint8_t>(s.GetMemory(), s.GetMemory() + s.GetPosition());
}

std::string Hex(const CStream& s)
{
    char* text = nullptr;
    s.ConvertToString(&text);
    std::string out = text ? text : "<null>";
    VXFree(text);
    return out;
}

TEST(Stream, TypedFieldsAreLittleEndianAndReadBack)
{
    CStream s(0);
    s.WriteInteger(1);
    s.WriteInteger64(-2);
    s.WriteReal(0.5);
    s.WriteBoolean(true);
    s.WriteString("abc");
    const std::vector<uint8_t> expected = {0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x01, 0x00,
                                           0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63};
    EXPECT_EQ(Written(s), expected);

    CStream r(0);
    r.CopyFrom(&s, 0);
    r.SetPosition(0);
    EXPECT_EQ(r.ReadInteger(), 1);
    EXPECT_EQ(r.ReadInteger64(), -2);
    EXPECT_EQ(r.ReadReal(), 0.5);
    EXPECT_TRUE(r.ReadBoolean());
    char* text = r.ReadString();
    EXPECT_STREQ(text, "abc");
    VXFree(text);
    // Past the end every field reads as 0 and the cursor stays.
    EXPECT_EQ(r.ReadInteger(), 0);
    EXPECT_EQ(r.ReadReal(), 0.0);
}

TEST(Stream, EmptyStringReadsAsNullAndCutTextsAsTheirPrefix)
{
    CStream s(0);
    s.WriteInteger(0);
    s.WriteInteger(1000000);  // a length far beyond the data
    s.Write("xy", 2);
    CStream r(0);
    r.CopyFrom(&s, 0);
    r.SetPosition(0);
    EXPECT_EQ(r.ReadString(), nullptr);
    char* text = r.ReadString();
    EXPECT_STREQ(text, "xy");
    VXFree(text);
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(Stream, CutOffFieldConsumesTheRest)
{
    CStream s(0);
    s.Write("\x01\x02", 2);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInteger(), 0);
    EXPECT_EQ(s.GetPosition(), 2);
}

TEST(Stream, HexTextBothWays)
{
    CStream s(0);
    s.Write("\x00\xAB", 2);
    EXPECT_EQ(Hex(s), "00AB");
    CStream empty(0);
    EXPECT_EQ(Hex(empty), "<null>");

    struct {
        const char* text;
        int size;
    } cases[] = {{"00ab", 2}, {"00A", 1}, {"zz", 0}, {"0102xx03", 2}};
    for (auto& c : cases) {
        CStream r(0);
        r.ConvertFromString(c.text);
        EXPECT_EQ(r.GetSize(), c.size) << c.text;
        EXPECT_EQ(r.GetPosition(), 0) << c.text;
    }
    CStream r(0);
    r.ConvertFromString("00ab");
    EXPECT_EQ(r.GetMemory()[1], 0xAB);
}

TEST(Stream, GrowthDoublesOrFitsTheWrite)
{
    uint8_t bytes[20] = {};
    CStream a(8);
    a.Write(bytes, 12);
    EXPECT_EQ(a.GetSize(), 16);
    CStream b(8);
    b.Write(bytes, 20);
    EXPECT_EQ(b.GetSize(), 20);
}

TEST(Stream, SeekFromEachOrigin)
{
    CStream s(10);
    EXPECT_EQ(s.Seek(-4, 2), 6);
    EXPECT_EQ(s.Seek(3, 1), 9);
    EXPECT_EQ(s.Seek(2, 0), 2);
    EXPECT_EQ(s.Seek(5, 7), 2);
}

TEST(Stream, CompressedSubStreamRoundTripsAndSkips)
{
    std::string payload;
    for (int i = 0; i < 50000; ++i) payload += char('a' + i % 7);
    CStream source(0);
    source.Write(payload.data(), (int64_t)payload.size());
    CStream exact(0);
    exact.CopyFrom(&source, 0);  // a stream whose size equals its content

    CStream s(0);
    s.WriteCompressedStream(&exact);
    s.WriteInteger(77);

    CStream r(0);
    r.CopyFrom(&s, 0);
    r.SetPosition(0);
    CStream* back = r.ReadCompressedStream();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPosition(), 0);
    // A written stream's size is its capacity: the content is its first bytes.
    EXPECT_GE(back->GetSize(), (int)payload.size());
    if (back->GetSize() >= (int)payload.size()) {
        EXPECT_EQ(std::memcmp(back->GetMemory(), payload.data(), payload.size()), 0);
    }
    EXPECT_EQ(r.ReadInteger(), 77);
    delete back;

    r.SetPosition(0);
    r.SkipCompressedStream();
    EXPECT_EQ(r.ReadInteger(), 77);
}

TEST(Stream, DamagedCompressedSubStreamGivesNull)
{
    CStream s(0);
    s.WriteInteger(6);
    s.Write("\x78\x9C\xFF\xFF\xFF\xFF", 6);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadCompressedStream(), nullptr);
    EXPECT_EQ(s.GetPosition(), 10);
}

TEST(Stream, BorrowedViewSeesTheSourceBytes)
{
    CStream src(0);
    src.Write("hello", 5);
    src.SetPosition(1);
    CStream view(0);
    EXPECT_EQ(view.CopyFrom(&src, 3, true), 3);
    EXPECT_EQ(src.GetPosition(), 4);
    EXPECT_EQ(view.GetMemory(), src.GetMemory() + 1);
    EXPECT_TRUE(view.IsBorrowed());
}

TEST(Stream, LoadFromFileSkipsAndKeepsThePosition)
{
    // Files load through the sandbox; here /tmp is the save area.
    Files_SetFolders("", "", "/tmp");
    char path[] = "/tmp/vx_stream_load_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\x01\x02\x03\x04\x05", 5), 5);
    close(fd);
    CStream s(4);
    s.SetPosition(1);
    s.LoadFromFile(path, 2);
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s.GetPosition(), 1);
    EXPECT_EQ(std::vector<uint8_t>(s.GetMemory(), s.GetMemory() + 3), (std::vector<uint8_t>{3, 4, 5}));
    s.LoadFromFile(path, 9);
    EXPECT_EQ(s.GetSize(), 0);
    unlink(path);
    s.LoadFromFile(path, 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetMemory(), nullptr);
    Files_SetFolders("", "", "");
}

}  // namespace
