// labels: runner textures
// links: EGL
// The runner's own ROM disk: start-up installs it, its blobs have the forms their readers
// expect, the drawn shapes and font boxes hold what the particle and overlay code rely on, and
// its images become textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/core/little_endian.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "runner/run/process/modules.h"
#include "runner/run/game_file/rom_disk.h"
#include "tests/gfx/gl_context.h"

namespace {

// Each test starts from blobs that the "memory" module's start-up has just installed, and reads
// them back by number. The raw ones are parsed by hand: a 16-byte header with the width at byte 4
// and the height at byte 8, then four bytes a pixel with alpha last. The font test joins two
// sources, the boxes of GeneralFontTable and the pixels of blob 15, so a change to one has to be
// matched in the other. Only the texture test needs a GL context, and it skips itself where none
// can be made.
constexpr int kFirstGlyph = 32;

class RomDiskTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        RomDisk::Init(nullptr, 0);
        // A fatal failure here keeps gtest from running the test body, so no test reads blobs that
        // were not installed.
        ASSERT_TRUE(Modules_InitOne("memory"));
    }
    void TearDown() override { RomDisk::Init(nullptr, 0); }

    // Nothing is range checked, so callers must name a raw blob and a pixel inside it. For (36,
    // 32) in a 64-wide blob the byte read is 16 + (32 * 64 + 36) * 4 + 3 = 8355.
    static int RawAlpha(int blob, int x, int y)
    {
        const uint8_t* b = RomDisk::Load(blob);
        uint32_t width = LE_U32(b + 4);
        return b[16 + (size_t(y) * width + size_t(x)) * 4 + 3];
    }
};

TEST_F(RomDiskTable, StartUpInstallsTheBuiltInBlobs)
{
    struct Case {
        int blob;
        const char* tag;  // first bytes; null for an empty entry
        int size;
    };
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    const Case cases[] = {
        {0, nullptr, 0},
        {1, "RAW ", 16 + 64 * 64 * 4},
        {14, "RAW ", 16 + 64 * 64 * 4},
        {15, "RAW ", 16 + 256 * 128 * 4},
        {17, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blob);
        EXPECT_EQ(RomDisk::Size(c.blob), c.size);
        if (c.tag) {
            EXPECT_EQ(std::memcmp(RomDisk::Load(c.blob), c.tag, 4), 0);
        }
    }
    EXPECT_EQ(LE_U32(RomDisk::Load(15) + 4), 256u);
    EXPECT_EQ(LE_U32(RomDisk::Load(15) + 8), 128u);
    EXPECT_EQ(std::memcmp(RomDisk::Load(16), png, 4), 0);
    EXPECT_EQ(RomDisk::Load(18), nullptr);
    EXPECT_TRUE(RomDisk::MemoryInRomDisk(RomDisk::Load(16)));
    int local = 0;
    EXPECT_FALSE(RomDisk::MemoryInRomDisk(&local));
}

TEST_F(RomDiskTable, ParticleShapesCarryTheirShapeInAlpha)
{
    struct Case {
        const char* shape;
        int blob, x, y, lowest, highest;
    };
    // Both bounds are inclusive. Solid and empty spots are held to exactly 255 or 0, while tips,
    // rims and the sphere get a range.
    const Case cases[] = {
        {"pixel centre", 1, 32, 32, 255, 255},  {"pixel beside", 1, 36, 32, 0, 0},
        {"disk centre", 2, 32, 32, 255, 255},   {"disk corner", 2, 1, 1, 0, 0},
        {"square corner", 3, 0, 63, 255, 255},  {"line middle", 4, 5, 32, 255, 255},
        {"line above", 4, 5, 20, 0, 0},         {"star tip", 5, 32, 3, 200, 255},
        {"star between tips", 5, 50, 10, 0, 0}, {"circle rim", 6, 32, 2, 150, 255},
        {"circle inside", 6, 32, 32, 0, 0},     {"sphere centre", 8, 32, 32, 240, 255},
        {"sphere edge", 8, 32, 1, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        int a = RawAlpha(c.blob, c.x, c.y);
        EXPECT_GE(a, c.lowest);
        EXPECT_LE(a, c.highest);
    }
    // Clouds are faint wisps everywhere, and every shape is white so particles can tint it.
    int brightest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) brightest = std::max(brightest, RawAlpha(12, x, y));
    EXPECT_GT(brightest, 20);
    EXPECT_LE(brightest, 92);
    // Byte 16 is the first colour byte of the first pixel, so one byte stands for the whole
    // shape's whiteness.
    for (int blob = 1; blob <= 14; ++blob) EXPECT_EQ(RomDisk::Load(blob)[16], 255) << blob;
}

TEST_F(RomDiskTable, FontBoxesLieInTheImageAndHoldTheirGlyphs)
{
    // An entry is four bytes: x, y, width, height. The height of '@' (code 64) is taken as the
    // reference that every other box must equal.
    int height = GeneralFontTable[(64 - kFirstGlyph) * 4 + 3];
    EXPECT_EQ(height + 2, 15);  // the overlay's line height
    for (int c = kFirstGlyph; c <= 136; ++c) {
        const uint8_t* box = &GeneralFontTable[(c - kFirstGlyph) * 4];
        SCOPED_TRACE(c);
        // These stop the test instead of just failing, because the pixel loop below would
        // otherwise read past the image. The sums are made as int, so 250 + 10 gives 260 and does
        // not wrap.
        ASSERT_LE(box[0] + box[2], 256);
        ASSERT_LE(box[1] + box[3], 128);
        EXPECT_EQ(box[3], height);
        int ink = 0;
        for (int y = box[1]; y < box[1] + box[3]; ++y)
            for (int x = box[0]; x < box[0] + box[2]; ++x) ink += RawAlpha(15, x, y) > 128;
        if (c == ' ' || c > 126) {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0);
        }
    }
}

TEST_F(RomDiskTable, ImagesBecomeTextures)
{
    OffscreenGL gl;
    if (!gl.Create(16, 16)) GTEST_SKIP() << gl.Error();
    Texture* cursor = RomDisk::LoadTexture(16);
    ASSERT_NE(cursor, nullptr);
    bool decoded = false;
    uint8_t* pixels = GetCPUSideTextureData(cursor, &decoded);
    ASSERT_NE(pixels, nullptr);
    // Inside the arrow white and opaque, its rim black, the far corner clear.
    const uint8_t* inside = pixels + (size_t(12) * 32 + 3) * 4;
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(pixels[(size_t(12) * 32 + 1) * 4 + 0], 0);
    EXPECT_EQ(pixels[(size_t(12) * 32 + 1) * 4 + 3], 255);
    EXPECT_EQ(pixels[(size_t(31) * 32 + 31) * 4 + 3], 0);
    // The pixels are released only when the call reported that it decoded them, and only after
    // their last use above.
    if (decoded) FreePNGFile();

    // An unknown blob number still gives a texture, one pixel wide, so callers get no null.
    Texture* none = RomDisk::LoadTexture(99);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->width, 1);
    Graphics::FreeTexture(cursor);
    Graphics::FreeTexture(none);
}

}  // namespace
