// labels: gfx runner
// A background's own pixels handed out as a 24-bit platform bitmap through the drawing wiring:
// the size and format kept, each pixel's colour in order with its alpha left out; none for a
// background without pixels of its own.
#include <gtest/gtest.h>

#include <memory>

#include "runner/draw/background.h"
#include "runner/gfx/texture_table.h"
#include "runner/platform/bitmap.h"
#include "runner/run/process/modules.h"

TEST(Bitmap24, ABackgroundsPixelsBecomeAPlatformBitmapWithoutAlpha)
{
    ASSERT_TRUE(Modules_InitOne("sprite and surface drawing"));
    CBackground plain;
    EXPECT_EQ(plain.GetBitmap24(), nullptr);

    CBackground b;
    b.CreateColor(3, 2, 0x332211, false);
    std::unique_ptr<IBitmap> out(b.GetBitmap24());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetWidth(), 3);
    EXPECT_EQ(out->GetHeight(), 2);
    EXPECT_EQ(out->GetPixelFormat(), ePixelFormat_24);
    for (int y = 0; y < 2; ++y) {
        uint8_t* pixels = nullptr;
        int stride = 0;
        const uint8_t* row = out->LockBits(y, &pixels, &stride);
        EXPECT_EQ(stride, 9);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(row[x * 3 + 0], 0x11);
            EXPECT_EQ(row[x * 3 + 1], 0x22);
            EXPECT_EQ(row[x * 3 + 2], 0x33);
        }
    }
    b.Clear();
    GR_Texture_Init();
}
