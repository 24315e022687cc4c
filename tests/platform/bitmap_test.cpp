// labels: platform values_misc
// Bitmaps: strides by pixel format, the block LockBits makes, BMP files read into top-first RGBA
// rows (padded rows, 8-bit palettes, damaged headers), the loader over decoded images, and the
// font descriptor.
#include "runner/platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/gfx/image_readers.h"
#include "runner/core/font_desc.h"

namespace {

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// A BMP file: header, `palette` colour entries, then the rows as given (bottom row first, each
// already padded by the caller).
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint8_t>& rows,
                         const std::vector<uint32_t>& palette = {})
{
    const size_t pixelAt = 54 + 4 * palette.size();
    std::vector<uint8_t> f(pixelAt, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 10, uint32_t(pixelAt));
    Put32(f, 14, 40);
    Put32(f, 18, uint32_t(width));
    Put32(f, 22, uint32_t(height));
    f[26] = 1;
    f[28] = uint8_t(bits);
    for (size_t i = 0; i < palette.size(); ++i) Put32(f, 54 + 4 * i, palette[i]);
    f.insert(f.end(), rows.begin(), rows.end());
    Put32(f, 2, uint32_t(f.size()));
    return f;
}

std::unique_ptr<TBitmap> Load(std::vector<uint8_t> file)
{
    CStream s;
    s.Write(file.data(), int64_t(file.size()));
    s.SetPosition(0);
    auto b = std::make_unique<TBitmap>();
    b->LoadFromStream(&s);
    return b;
}

std::vector<uint8_t> Pixels(const TBitmap& b)
{
    if (!b.Pixels()) return {};
    return std::vector<uint8_t>(b.Pixels(), b.Pixels() + size_t(b.GetStride()) * size_t(b.GetHeight()));
}

TEST(Bitmap, StridesFollowThePixelFormat)
{
    struct {
        int format, width, stride;
    } cases[] = {{1, 10, 1}, {2, 10, 5}, {3, 10, 10}, {4, 10, 20}, {5, 10, 20}, {6, 10, 30}, {7, 10, 40}, {9, 10, 40}};
    for (auto& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetWidth(c.width);
        EXPECT_EQ(b.GetStride(), c.stride) << c.format;
    }
    struct {
        int bits, format;
    } formats[] = {{1, 1}, {4, 2}, {8, 3}, {15, 4}, {16, 5}, {24, 6}, {32, 7}, {2, 7}, {0, 7}};
    for (auto& f : formats) EXPECT_EQ(GetTPixelFormat(f.bits), f.format) << f.bits;
}

TEST(Bitmap, LockBitsMakesTheBlockForTheCurrentSize)
{
    TBitmap b;
    EXPECT_EQ(b.ChangeCount(), -1);
    b.SetWidth(4);
    b.SetHeight(3);
    EXPECT_EQ(b.ChangeCount(), 1);
    uint8_t* pixels = nullptr;
    int stride = 0;
    uint8_t* row = b.LockBits(2, &pixels, &stride);
    EXPECT_EQ(b.BlockLength(), 4u * 4 * 3 + 52);
    EXPECT_EQ(stride, 16);
    EXPECT_EQ(row, b.Pixels() + 32);
    EXPECT_EQ(b.Pixels(), b.Block() + 52);
    // A second lock keeps the block.
    b.LockBits(0, nullptr, nullptr);
    EXPECT_EQ(b.Pixels(), b.Block() + 52);

    TBitmap copy;
    row[0] = 0xAB;
    copy.FromBitmap(&b);
    ASSERT_NE(copy.Pixels(), nullptr);
    EXPECT_NE(copy.Pixels(), b.Pixels());
    EXPECT_EQ(copy.Pixels()[32], 0xAB);
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(copy.GetStride(), 16);
    b.Clear();
    EXPECT_EQ(b.Block(), nullptr);
}

TEST(Bitmap, BmpFilesBecomeTopFirstRgbaRows)
{
    // 24 bits, 3 x 2: rows of 9 bytes padded to 12; the file's first row is the bottom one.
    std::vector<uint8_t> rows = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,  // bottom
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0,  // top
    };
    auto b = Load(Bmp(3, 2, 24, rows));
    EXPECT_EQ(b->GetPixelFormat(), ePixelFormat_24);
    EXPECT_EQ(b->GetStride(), 9);
    EXPECT_EQ(Pixels(*b), (std::vector<uint8_t>{12, 11, 10, 15, 14, 13, 18, 17, 16, 3, 2, 1, 6, 5, 4, 9, 8, 7}));

    // 32 bits keep their alpha.
    b = Load(Bmp(1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Pixels(*b), (std::vector<uint8_t>{7, 6, 5, 8, 3, 2, 1, 4}));

    // 8 bits through the palette (blue, green, red entries) into 32-bit pixels; an index past
    // the palette reads as black.
    b = Load(Bmp(3, 1, 8, {0, 1, 7, 0}, {0x00112233, 0x00445566}));
    EXPECT_EQ(b->GetPixelFormat(), ePixelFormat_32);
    EXPECT_EQ(b->GetStride(), 12);
    EXPECT_EQ(Pixels(*b), (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0x44, 0x55, 0x66, 255, 0, 0, 0, 255}));
}

// 15-bit pixels take two bytes in the file: 64 of them make a row of 128 bytes, not the 120 that
// fifteen bits a pixel would give, so a file cut to 120-byte rows is short and the rows of a whole
// one come out in place.
TEST(Bitmap, FifteenBitRowsAreReadWithinTheFile)
{
    std::vector<uint8_t> rows(2 * 128);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i);
    auto b = Load(Bmp(64, 2, 15, rows));
    EXPECT_EQ(b->GetPixelFormat(), ePixelFormat_15);
    ASSERT_EQ(b->GetStride(), 128);
    std::vector<uint8_t> top(rows.begin() + 128, rows.end()), bottom(rows.begin(), rows.begin() + 128);
    top.insert(top.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(Pixels(*b), top);

    auto cut = Load(Bmp(64, 2, 15, std::vector<uint8_t>(2 * 120, 7)));
    EXPECT_EQ(cut->Block(), nullptr);
}

TEST(Bitmap, DamagedOrForeignFilesLeaveItEmpty)
{
    const std::vector<uint8_t> rows(16, 7);
    std::vector<std::vector<uint8_t>> files;
    files.push_back(Bmp(2, 2, 32, rows));
    files.back()[0] = 'P';  // not a BMP
    files.push_back(Bmp(2, 2, 32, std::vector<uint8_t>(12, 7)));  // rows cut short
    files.push_back(Bmp(2, 2, 32, rows));
    Put32(files.back(), 10, 0x7FFFFFF0);  // pixels past the end
    files.push_back(Bmp(2, 2, 32, rows));
    Put32(files.back(), 10, 4);  // pixels inside the header
    files.push_back(Bmp(0x40000000, 2, 32, rows));  // a size that cannot fit
    files.push_back(Bmp(2, -2, 32, rows));
    files.push_back(std::vector<uint8_t>{'B', 'M', 1, 2});  // no header
    files.push_back({});
    for (size_t i = 0; i < files.size(); ++i) {
        auto b = Load(files[i]);
        EXPECT_EQ(b->Block(), nullptr) << i;
        EXPECT_EQ(b->Pixels(), nullptr) << i;
    }
}

TEST(BitmapLoader, WrapsDecodedPixelsAsOneFrame)
{
    const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 128};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG32(rgba, 2, 2, &png));
    std::unique_ptr<IBitmapLoader> decoded(IBitmapLoader::Create(png.data(), int(png.size())));
    std::unique_ptr<IBitmapLoader> direct(IBitmapLoader::Create(rgba, 2, 2));
    for (IBitmapLoader* loader : {decoded.get(), direct.get()}) {
        EXPECT_FALSE(loader->Animated());
        ASSERT_EQ(loader->GetFrameCount(), 1);
        EXPECT_EQ(loader->Create(1), nullptr);
        std::unique_ptr<IBitmap> frame(loader->Create(0));
        ASSERT_NE(frame, nullptr);
        auto* b = static_cast<TBitmap*>(frame.get());
        EXPECT_EQ(b->GetWidth(), 2);
        EXPECT_EQ(b->GetHeight(), 2);
        EXPECT_EQ(b->GetPixelFormat(), ePixelFormat_32);
        EXPECT_EQ(b->BlockLength(), 2u * 2 * 4 + 52);
        EXPECT_EQ(std::memcmp(b->Pixels(), rgba, sizeof rgba), 0);
    }
    const uint8_t garbage[16] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (IBitmapLoader* empty : {IBitmapLoader::Create(garbage, int(sizeof garbage)), IBitmapLoader::Create("x.png"),
                                 IBitmapLoader::Create(nullptr, 0)}) {
        EXPECT_EQ(empty->GetFrameCount(), 0);
        EXPECT_EQ(empty->Create(0), nullptr);
        delete empty;
    }
}

TEST(Font, AssignCopiesEverythingAndTheHandle)
{
    TFont a;
    EXPECT_EQ(a.GetName(), nullptr);
    EXPECT_EQ(a.GetStyle(), 0u);
    a.SetName("Serif");
    a.SetSize(12.5f);
    a.SetStyle(kFontStyleBold | kFontStyleItalic);
    a.SetColor(0x123456);
    a.SetVXHandle(reinterpret_cast<CFontKV*>(0x1000));
    TFont b;
    b.SetName("old");
    b.Assign(&a);
    EXPECT_STREQ(b.GetName(), "Serif");
    EXPECT_NE(b.GetName(), a.GetName());
    EXPECT_EQ(b.GetSize(), 12.5f);
    EXPECT_EQ(b.GetStyle(), 3u);
    EXPECT_EQ(b.GetColor(), 0x123456u);
    EXPECT_EQ(b.GetVXHandle(), a.GetVXHandle());
}

}  // namespace
