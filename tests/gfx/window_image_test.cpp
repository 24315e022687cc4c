// labels: primitives gl
// links: EGL
// The frame written into the window's own image: the view's target, or the surface stretched over
// it while that still holds its colour, each texel repeated as the copy would repeat it (the image
// is the picture the quad itself would have drawn, whichever way the quad runs); rows top first,
// bytes blue, green, red, alpha, nothing written past a row. Until the next frame draws into the
// target, a read of the window reads the target, as the GL window itself is never drawn into.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/window_image.h"
#include "runner/gfx/surface_copy.h"
#include "tests/gfx/colours.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/view_frames.h"

namespace {

using WindowImage = DrawWindow;
using view_frames::BoundPixels;
using view_frames::Frame;
using view_frames::PlainStates;

constexpr uint8_t kUnwritten = 0xAB;

// An image of size x size pixels, rows `pitch` bytes apart, as 0x00BBGGRR.
std::vector<uint32_t> ImageColours(const std::vector<uint8_t>& image, int size, int pitch)
{
    std::vector<uint32_t> out(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &image[size_t(y) * size_t(pitch) + size_t(x) * 4];
            out[size_t(y) * size_t(size) + size_t(x)] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        }
    return out;
}

bool RowEndsUnwritten(const std::vector<uint8_t>& image, int size, int pitch)
{
    for (int y = 0; y < size; ++y)
        for (int b = size * 4; b < pitch; ++b)
            if (image[size_t(y) * size_t(pitch) + size_t(b)] != kUnwritten) return false;
    return true;
}

TEST_F(WindowImage, IsWhatTheQuadWouldHaveDrawn)
{
    struct Quad {
        const char* what;
        int w, h;
        float x, y, dw, dh;
    };
    const Quad quads[] = {
        {"twice each way", kSize / 2, kSize / 2, 0, 0, kSize, kSize},
        {"four times down, upside down", kSize / 2, kSize / 4, 0, kSize, kSize, -kSize},
        {"four times across, mirrored", kSize / 4, kSize / 2, kSize, 0, -kSize, kSize},
        {"once, as it is", kSize, kSize, 0, 0, kSize, kSize},
    };
    // Drawn over, the target holds its own colour and is read instead.
    const bool pointsOver[] = {false, true};
    const uint32_t mag = g_States.GetSamplerState(0, eSS_MagFilter), min = g_States.GetSamplerState(0, eSS_MinFilter);
    for (const Quad& q : quads)
        for (bool pointOver : pointsOver) {
            SCOPED_TRACE(std::string(q.what) + (pointOver ? ", a point drawn over it" : ""));
            Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
            ASSERT_TRUE(frame.target->isOk());
            frame.Begin();
            // Single texels of their own colours, so that a texel taken one off, a row turned
            // over or red and blue swapped shows.
            const int surface = GR_Surface_Create(q.w, q.h, -1);
            ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
            GR_Draw_Clear_Alpha(0x000080, 1);
            for (int i = 0; i < q.w; ++i) {
                VXKVL_draw_set_colour(uint32_t(0x08 * i) << 8 | 0xF0);
                VXKVL_draw_point(float(i), float((i * 5) % q.h));
            }
            VXKVL_draw_set_colour(0xFF0000);
            VXKVL_draw_point(0, 0);
            VXKVL_draw_set_colour(0xFFFFFF);
            EXPECT_TRUE(VXKVL_surface_reset_target());

            std::vector<uint32_t> want =
                view_frames::QuadByNearestTexel(surface, q.x, q.y, q.dw / float(q.w), q.dh / float(q.h), kSize);
            if (pointOver) want[20 * kSize + 3] = kWhite & 0xFFFFFF;

            GR_Draw_Clear(0x808080);
            PlainStates();
            ASSERT_TRUE(GR_Surface_CopyStretched(surface, q.x, q.y, q.dw, q.dh));
            ASSERT_TRUE(GLViewColour_HeldElsewhere()) << "the copy waits";
            if (pointOver) {
                VXKVL_draw_set_colour(0xFFFFFF);
                VXKVL_draw_point(3, 20);
            }
            frame.Close();

            const int pitch = (kSize + 3) * 4;
            std::vector<uint8_t> image(size_t(pitch) * kSize, kUnwritten);
            ASSERT_TRUE(GLWindowImage_Read(frame.target->renderBuffer(), kSize, kSize, image.data(), pitch));
            EXPECT_TRUE(ImageColours(image, kSize, pitch) == want) << "the image";
            EXPECT_TRUE(RowEndsUnwritten(image, kSize, pitch));
            // Taken from the surface, the copy still waits: the image cost no pass over the target.
            EXPECT_EQ(GLViewColour_HeldElsewhere(), !pointOver);

            frame.Begin();
            EXPECT_TRUE(BoundPixels(kSize) == want) << "the target afterwards";
            frame.Close();
            GR_Surface_Free(surface, true);
            GL_WatchFramebuffer(-1);
        }
    g_States.SetSamplerState(0, eSS_MagFilter, mag);
    g_States.SetSamplerState(0, eSS_MinFilter, min);
}

TEST_F(WindowImage, ARowTooShortWritesNothing)
{
    Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
    ASSERT_TRUE(frame.target->isOk());
    frame.Begin();
    GR_Draw_Clear(0x0000FF);
    frame.Close();
    for (int pitch : {kSize * 4 - 4, kSize * 4 + 2}) {
        std::vector<uint8_t> image(size_t(kSize + 1) * size_t(kSize) * 4, kUnwritten);
        EXPECT_FALSE(GLWindowImage_Read(frame.target->renderBuffer(), kSize, kSize, image.data(), pitch)) << pitch;
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == kUnwritten; })) << pitch;
    }
    std::vector<uint8_t> image(size_t(kSize) * size_t(kSize) * 4, kUnwritten);
    ASSERT_TRUE(GLWindowImage_Read(frame.target->renderBuffer(), kSize, kSize, image.data(), kSize * 4));
    EXPECT_EQ(ImageColours(image, kSize, kSize * 4)[0], kRed & 0xFFFFFF);
    GL_WatchFramebuffer(-1);
}

// The GL window of a window shown by its image keeps whatever it held (here grey); a read of the
// window finds the frame shown until the next frame draws into the target or the target goes.
TEST_F(WindowImage, AReadOfTheWindowShownByItsImageReadsTheTarget)
{
    struct Case {
        const char* what;
        void (*after)(Frame& frame);
        bool shows;  // the read still finds the frame shown
    };
    const Case cases[] = {
        {"nothing more", [](Frame&) {}, true},
        {"the window drawn into", [](Frame&) { GR_Draw_Clear(0x00FF00); }, true},
        {"the next frame drawing",
         [](Frame& frame) {
             frame.Begin();
             GR_Draw_Clear(0x00FFFF);
             frame.Close();
         },
         false},
        {"its target deleted", [](Frame& frame) { frame.target.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GR_Draw_Clear(0x808080);
        Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
        ASSERT_TRUE(frame.target->isOk());
        frame.Begin();
        GR_Draw_Clear(0xFF0000);
        frame.Close();
        GLViewColour_ShownByImage(frame.target->renderBuffer(), kSize, kSize);
        c.after(frame);
        EXPECT_EQ(GLViewColour_PresentWaits(), c.shows);
        bindFBO(0, -1, -1);
        const std::vector<uint32_t> seen = BoundPixels(kSize);
        if (c.shows) EXPECT_EQ(seen[0], kBlue & 0xFFFFFF);
        else EXPECT_NE(seen[0], kBlue & 0xFFFFFF);
        bindFBO(0, -1, -1);
        GL_WatchFramebuffer(-1);
    }
}

}  // namespace
