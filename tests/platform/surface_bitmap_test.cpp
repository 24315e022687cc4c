// labels: primitives gl
// links: EGL
// A surface's pixels as a CPU bitmap on a real offscreen context: the size and format asked for,
// the surface's rows in place and the part outside it transparent black.
#include "runner/platform/bitmap.h"
#include "runner/platform/surface_bitmap.h"
#include "tests/gfx/draw_fixture.h"

namespace {

using SurfaceBitmap = DrawWindow;

TEST_F(SurfaceBitmap, AGrabBecomesABitmapOfTheSizeAsked)
{
    const int id = GR_Surface_Create(4, 4, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
    GR_Draw_Clear_Alpha(0xFF0000, 1);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, 1, 1, false);
    ASSERT_TRUE(VXKVL_surface_reset_target());

    // Two columns to the left of the surface, one row below its bottom.
    IBitmap* b = GR_Surface_Screenshot_Bitmap(id, -2, 1, 4, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 4);
    EXPECT_EQ(b->GetHeight(), 4);
    EXPECT_EQ(b->GetPixelFormat(), int(ePixelFormat_32));
    struct Case {
        int x, y;
        uint32_t rgba;  // red first
    };
    const Case cases[] = {
        {0, 0, 0x00000000u}, {1, 0, 0x00000000u},  // outside the surface
        {2, 0, 0xFF0000FFu}, {3, 0, 0xFF0000FFu},  // the red quarter's second row
        {2, 1, 0x0000FFFFu},  // blue beneath it
        {2, 3, 0x00000000u},  // below the surface
    };
    for (const Case& c : cases) {
        uint8_t* p = nullptr;
        int stride = 0;
        b->LockBits(c.y, &p, &stride);
        ASSERT_NE(p, nullptr);
        const uint8_t* q = p + c.x * 4;
        EXPECT_EQ(uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3], c.rgba)
            << c.x << "," << c.y;
        b->UnlockBits();
    }
    delete b;
    EXPECT_EQ(GR_Surface_Screenshot_Bitmap(id + 50, 0, 0, 4, 4), nullptr);
}

}  // namespace
