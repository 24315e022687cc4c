// labels: textures
// The image readers on fixtures written here with the codec libraries: every PNG colour type
// comes out as RGBA bytes, halving follows the scale, and broken JPEG and GIF data is refused
// with the process going on.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "runner/core/memory.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"

namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG of `w` x `h` whose rows are `rows` as libpng takes them for the colour type and depth.
std::vector<uint8_t> MakePNG(int w, int h, int type, int depth, const std::vector<uint8_t>& rows,
                             const std::vector<png_color>& palette = {}, const std::vector<png_byte>& trns = {})
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    size_t stride = rows.size() / size_t(h);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + stride * size_t(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, int* w, int* h, bool scalable = false)
{
    uint8_t* p = ReadPNGFile(file.data(), int(file.size()), w, h, scalable);
    std::vector<uint8_t> out;
    if (p) out.assign(p, p + size_t(*w) * size_t(*h) * 4);
    FreePNGFile();
    return out;
}

TEST(PNG, EveryColourTypeBecomesRGBA)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> want;  // the two pixels of a 2x1 image
    } cases[] = {
        {"gray", MakePNG(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}), {10, 10, 10, 255, 200, 200, 200, 255}},
        {"gray+alpha",
         MakePNG(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 200, 0}),
         {10, 10, 10, 20, 200, 200, 200, 0}},
        {"palette",
         MakePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{1, 2, 3}, {40, 50, 60}}),
         {40, 50, 60, 255, 1, 2, 3, 255}},
        {"palette+tRNS",
         MakePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{1, 2, 3}, {40, 50, 60}}, {0}),
         {40, 50, 60, 255, 1, 2, 3, 0}},
        {"rgb", MakePNG(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"rgba", MakePNG(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        // Sixteen-bit samples (big-endian) keep their high byte: still four bytes per pixel.
        {"rgba16",
         MakePNG(2, 1, PNG_COLOR_TYPE_RGBA, 16, {1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8, 9}),
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"gray16", MakePNG(2, 1, PNG_COLOR_TYPE_GRAY, 16, {10, 1, 200, 1}), {10, 10, 10, 255, 200, 200, 200, 255}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.name;
        int w = 0, h = 0;
        EXPECT_EQ(Decode(c.file, &w, &h), c.want) << c.name;
        EXPECT_EQ(w, 2) << c.name;
        EXPECT_EQ(h, 1) << c.name;
        int hw = 0, hh = 0;
        EXPECT_TRUE(ReadPNGFileHeader(c.file.data(), int(c.file.size()), &hw, &hh)) << c.name;
        EXPECT_EQ(hw * 10 + hh, 21) << c.name;
    }
}

TEST(PNG, BrokenFilesFailWithSizesOfMinusOne)
{
    std::vector<uint8_t> good = MakePNG(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size()) - 20);
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    for (const std::vector<uint8_t>* f : {&cut, &notPng}) {
        int w = 0, h = 0;
        EXPECT_EQ(ReadPNGFile(f->data(), int(f->size()), &w, &h, false), nullptr);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }
    // The failure holds no state: a good image decodes next.
    int w = 0, h = 0;
    EXPECT_EQ(Decode(good, &w, &h).size(), 8u);
}

TEST(PNG, TheScaleHalvesScalableImages)
{
    struct Case {
        int scale, w, h;
        bool scalable;
        int wantW, wantH;
    } cases[] = {
        {4, 256, 100, true, 64, 25},    {8, 4, 4, true, 1, 1}, {2, 8, 1, true, 8, 1},  // a height of 1 stops halving
        {4, 256, 100, false, 256, 100}, {1, 6, 6, true, 6, 6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rows(size_t(c.w) * size_t(c.h) * 4, 100);
        std::vector<uint8_t> file = MakePNG(c.w, c.h, PNG_COLOR_TYPE_RGBA, 8, rows);
        g_TextureScale = c.scale;
        int w = 0, h = 0;
        std::vector<uint8_t> px = Decode(file, &w, &h, c.scalable);
        g_TextureScale = 1;
        EXPECT_EQ(w, c.wantW) << c.scale << " " << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.scale << " " << c.w << "x" << c.h;
        EXPECT_EQ(px.size(), size_t(c.wantW) * size_t(c.wantH) * 4);
    }
}

TEST(Halving, AveragesTwoByTwoBlocksInPlace)
{
    // 4x2 -> 2x1: each output pixel is the truncated mean of its 2x2 block.
    std::vector<uint8_t> p = {0, 0, 0, 0, 4, 4, 4, 4, 8,  8,  8,  8,  9, 9, 9, 9,
                              1, 1, 1, 1, 2, 2, 2, 2, 10, 10, 10, 10, 0, 0, 0, 255};
    HalfTextureRGBA(2, 1, p.data(), 4, 2, p.data());
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{1, 1, 1, 1, 6, 6, 6, 70}));
}

TEST(PNG, WrittenFilesReadBack)
{
    const std::vector<uint8_t> px = {1, 2, 3, 4, 250, 251, 252, 253};
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodePNG32(px.data(), 1, 2, &file));
    int w = 0, h = 0;
    EXPECT_EQ(Decode(file, &w, &h), px);
    // With no file layer wired, nothing is claimed to be written.
    EXPECT_FALSE(WritePNG32("shot.png", px.data(), 1, 2));
}

// A gray JPEG of w x h, compressed in memory.
std::vector<uint8_t> MakeJPEG(int w, int h, uint8_t value)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w), value);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&c, r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

TEST(JPEG, GrayDecodesAndCorruptDataIsRefused)
{
    std::vector<uint8_t> file = MakeJPEG(8, 8, 120);
    int w = 0, h = 0;
    uint8_t* p = ReadJPEGFile(file.data(), int(file.size()), &w, &h, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_NEAR(p[0], 120, 1);
    EXPECT_EQ(p[3], 255);
    MemoryManager::Free(p);

    // A broken header (libjpeg's fatal error) and garbage: null, and the process goes on.
    std::vector<uint8_t> broken = file;
    for (size_t i = 20; i < 60 && i < broken.size(); ++i) broken[i] = 0xFF;
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xC0, 0, 3, 1};
    for (const std::vector<uint8_t>* f : {&broken, &garbage}) {
        uint8_t* q = ReadJPEGFile(f->data(), int(f->size()), &w, &h, false);
        if (q) MemoryManager::Free(q);  // a damaged body may still decode to something
        EXPECT_TRUE(q == nullptr || (w == 8 && h == 8));
    }
    EXPECT_EQ(ReadJPEGFile(garbage.data(), int(garbage.size()), &w, &h, false), nullptr);
}

int GifWrite(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A 4x1 GIF whose screen map has `screenColours` entries and whose image carries its own map of
// 8, so its raster may use indices past the screen map; index 0 is marked transparent.
std::vector<uint8_t> MakeGIF(int screenColours, const std::vector<GifByteType>& indices)
{
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &err);
    std::vector<GifColorType> colours(8);
    for (int i = 0; i < 8; ++i) colours[size_t(i)] = GifColorType{GifByteType(i * 10), GifByteType(i), 7};
    ColorMapObject* screen = GifMakeMapObject(screenColours, colours.data());
    ColorMapObject* local = GifMakeMapObject(8, colours.data());
    EGifPutScreenDesc(gif, 4, 1, 8, 0, screen);
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 0, 0, 4, 1, false, local);
    std::vector<GifByteType> line = indices;
    EGifPutLine(gif, line.data(), int(line.size()));
    EGifCloseFile(gif, &err);
    GifFreeMapObject(screen);
    GifFreeMapObject(local);
    return out;
}

TEST(GIF, TransparencyAndIndicesPastTheMap)
{
    int w = 0, h = 0;
    std::vector<uint8_t> file = MakeGIF(8, {0, 1, 2, 3});
    uint8_t* p = ReadGIFFile(file.data(), int(file.size()), &w, &h, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w * 10 + h, 41);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 16),
              (std::vector<uint8_t>{0, 0, 7, 0, 10, 1, 7, 255, 20, 2, 7, 255, 30, 3, 7, 255}));
    MemoryManager::Free(p);

    // The screen map has two colours; indices 5 and 7 take its last one, never a byte past it.
    file = MakeGIF(2, {1, 5, 7, 0});
    p = ReadGIFFile(file.data(), int(file.size()), &w, &h, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 16),
              (std::vector<uint8_t>{10, 1, 7, 255, 10, 1, 7, 255, 10, 1, 7, 255, 0, 0, 7, 0}));
    MemoryManager::Free(p);

    std::vector<uint8_t> cut(file.begin(), file.begin() + 20);
    EXPECT_EQ(ReadGIFFile(cut.data(), int(cut.size()), &w, &h, false), nullptr);
}

TEST(Mips, EachLevelIsTheTruncatedMeanOfItsBlock)
{
    struct Case {
        int w, h;
        std::vector<uint8_t> in;  // one channel shown; all four carry it
        std::vector<uint8_t> out;
    } cases[] = {
        {2, 2, {1, 2, 3, 5}, {2}},  // (1 + 2 + 3 + 5) >> 2
        {4, 1, {1, 2, 10, 13}, {1, 11}},  // a side of 1: pairs along the other
        {1, 2, {7, 8}, {7}},
        {3, 3, {4, 4, 99, 4, 5, 99, 99, 99, 99}, {4}},  // odd sides drop the last row and column
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> src;
        for (uint8_t v : c.in) src.insert(src.end(), 4, v);
        std::vector<uint8_t> dst(c.out.size() * 4, 0xEE);
        MipHalve(src.data(), c.w, c.h, dst.data());
        std::vector<uint8_t> want;
        for (uint8_t v : c.out) want.insert(want.end(), 4, v);
        EXPECT_EQ(dst, want) << c.w << "x" << c.h;
    }
}

}  // namespace
