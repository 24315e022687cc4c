// labels: files hostile
// Sizes a hostile script or file asks for: a file seeked a terabyte out, an archive that claims
// far more than it holds, a decompression bomb, a grid text with an absurd size. Each is refused
// at once, with nothing allocated for it and nothing lost.
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "files_fixture.h"

#include "runner/core/input_limits.h"
#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/data/file_builtins.h"
#include "runner/data/grid.h"
#include "runner/data/zip_extract.h"
#include "tests/data/ds_call.h"
#include "tests/data/zip_writer.h"

namespace {

class Bounds : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        static bool registered = false;
        if (!registered) InitFileFunctions();
        registered = true;
        saved = g_InputLimits;
    }
    void TearDown() override
    {
        g_InputLimits = saved;
        FINALIZE_Function_File();
        FilesFixture::TearDown();
    }
    SInputLimits saved;
};

TEST_F(Bounds, AFileMayNotGrowPastItsBoundAndKeepsWhatItHeld)
{
    const double f = DsNum("file_bin_open", {Str("big.bin"), Real(1)});
    ASSERT_EQ(f, 1);
    DsCall("file_bin_write_byte", {Real(f), Real(7)});
    DsCall("file_bin_seek", {Real(f), Real(1e12)});
    EXPECT_NE(DsErrorOf("file_bin_write_byte", {Real(f), Real(9)}).find("may not grow past"), std::string::npos);
    DsCall("file_bin_close", {Real(f)});
    EXPECT_EQ(Slurp(save + "big.bin"), std::string("\x07", 1));
    // At a smaller bound the last byte that fits is written, the next is refused.
    g_InputLimits.maxFileBytes = 4096;
    const double g = DsNum("file_bin_open", {Str("edge.bin"), Real(1)});
    DsCall("file_bin_seek", {Real(g), Real(4095)});
    EXPECT_EQ(DsErrorOf("file_bin_write_byte", {Real(g), Real(1)}), "");
    EXPECT_NE(DsErrorOf("file_bin_write_byte", {Real(g), Real(2)}), "");
    DsCall("file_bin_close", {Real(g)});
    EXPECT_EQ(Slurp(save + "edge.bin").size(), 4096u);
    // Text files have the same bound.
    const double t = DsNum("file_text_open_write", {Str("long.txt")});
    std::string line(3000, 'a');
    EXPECT_EQ(DsErrorOf("file_text_write_string", {Real(t), Str(line.c_str())}), "");
    EXPECT_NE(DsErrorOf("file_text_write_string", {Real(t), Str(line.c_str())}), "");
    DsCall("file_text_close", {Real(t)});
    EXPECT_EQ(Slurp(save + "long.txt"), line);
}

// A small archive whose entries unpack to far more than a hundred times its size: extraction
// stops at the entry that would pass the cap, having written only what came before it.
TEST_F(Bounds, AnArchiveStopsAtItsTotalCap)
{
    const std::string big(4 << 20, 'z');  // deflates to a few kilobytes
    std::vector<ZipTestEntry> entries = {{"first.txt", "small"}};
    for (int i = 0; i < 8; ++i) entries.push_back({"bomb" + std::to_string(i) + ".bin", big});
    Put(save + "bomb.zip", ZipArchive(entries));
    ASSERT_LT(Slurp(save + "bomb.zip").size(), 200000u);
    const int n = Command_Unzip((save + "bomb.zip").c_str(), (save + "out").c_str(), 0, 0, nullptr);
    EXPECT_LT(n, 9);
    EXPECT_EQ(Slurp(save + "out/first.txt"), "small");
    int64_t written = 0;
    for (int i = 0; i < 8; ++i) written += int64_t(Slurp(save + "out/bomb" + std::to_string(i) + ".bin").size());
    EXPECT_LE(written, 100 * int64_t(Slurp(save + "bomb.zip").size()));
    // The total cap holds on its own too.
    g_InputLimits.maxUnzipBytes = 10;
    Put(save + "two.zip", ZipArchive({{"a.txt", "123456"}, {"b.txt", "123456"}}));
    EXPECT_EQ(Command_Unzip((save + "two.zip").c_str(), (save + "two").c_str(), 0, 0, nullptr), 1);
    EXPECT_TRUE(Exists(save + "two/a.txt"));
    EXPECT_FALSE(Exists(save + "two/b.txt"));
}

// Deflated zeros that unpack past the limit are refused when the output reaches it, grown by
// doubling rather than by a copy per fixed step (bench/data has the megabyte bomb at the
// default limit).
TEST_F(Bounds, ADecompressionBombIsRefusedQuickly)
{
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<uint8_t> zeros(1 << 20, 0), packed;
    const int64_t savedLimit = g_BufferDecompressLimit;
    g_BufferDecompressLimit = 32 << 20;
    std::vector<uint8_t> chunk(1 << 16);
    // 64 MB of zeros in some 64 KB.
    for (int i = 0; i < 64; ++i) {
        z.next_in = zeros.data();
        z.avail_in = uInt(zeros.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, i == 63 ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    Buffer_Standard bomb(packed.data(), int(packed.size()), eBuffer_Format_Fixed, 1, false);
    bomb.usedSize = int(packed.size());
    const auto start = std::chrono::steady_clock::now();
    int length = -1;
    EXPECT_EQ(bomb.Decompress(&length), nullptr);
    EXPECT_EQ(length, 0);
    // Not a timing goal (the bench measures that): minutes would mean the fixed-step growth.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    g_BufferDecompressLimit = savedLimit;
}

TEST_F(Bounds, AGridTextWithANegativeOrAbsurdSizeIsRefused)
{
    CDS_Grid grid(2, 2);
    RValue one = MakeReal(1);
    grid.Set(0, 0, &one);
    char* good = grid.WriteToString();
    ASSERT_NE(good, nullptr);
    // The size words come after the version (each an upper-case hex u32, little-endian).
    auto withSize = [&](uint32_t w, uint32_t h) {
        std::string text = good;
        char word[9];
        std::snprintf(word, sizeof word, "%02X%02X%02X%02X", w & 0xff, (w >> 8) & 0xff, (w >> 16) & 0xff, w >> 24);
        text.replace(8, 8, word);
        std::snprintf(word, sizeof word, "%02X%02X%02X%02X", h & 0xff, (h >> 8) & 0xff, (h >> 16) & 0xff, h >> 24);
        text.replace(16, 8, word);
        return text;
    };
    for (auto [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{
             {uint32_t(-5), 0}, {0, uint32_t(-1)}, {uint32_t(-3), uint32_t(-3)}, {0, 0x7fffffff}, {0x40000000, 0}}) {
        SCOPED_TRACE(std::to_string(int32_t(w)) + " x " + std::to_string(int32_t(h)));
        CDS_Grid g(1, 1);
        EXPECT_FALSE(g.ReadFromString(withSize(w, h).c_str(), false));
        EXPECT_EQ(g.Width(), 1);
        EXPECT_EQ(g.Height(), 1);
    }
    CDS_Grid back(1, 1);
    EXPECT_TRUE(back.ReadFromString(withSize(2, 2).c_str(), false));
    EXPECT_EQ(back.Width(), 2);
    VXFree(good);
}

}  // namespace
