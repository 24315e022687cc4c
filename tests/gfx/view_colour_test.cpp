// labels: primitives gl
// links: EGL
// A surface copied over the whole of the view's target is presented from the surface itself:
// whatever the frame does after the copy (the surface drawn into or freed, the target drawn
// into or read), the window and the target show what they would have had the copy been made at
// once. Once presented, the window that keeps its frames holds the target's pixels until the
// target is next used.
#include <memory>
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/surface_spare.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/gfx/surface_copy.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"
#include "tests/gfx/view_frames.h"

namespace {

using ViewColour = DrawWindow;
using view_frames::BoundPixels;
using view_frames::Colours;
using view_frames::Frame;
using view_frames::PlainStates;

// A surface of the window's size: red top rows, a green square, the rest half-transparent blue.
int PaintedSurface(int size)
{
    int id = GR_Surface_Create(size, size, -1);
    EXPECT_TRUE(VXKVL_surface_set_target_ext(0, id));
    GR_Draw_Clear_Alpha(0xFF0000, 0.5f);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, float(size - 1), 2, false);
    VXKVL_draw_set_colour(0x00FF00);
    VXKVL_draw_rectangle(10, 12, 19, 21, false);
    VXKVL_draw_set_colour(0xFFFFFF);
    EXPECT_TRUE(VXKVL_surface_reset_target());
    return id;
}

TEST_F(ViewColour, ACopyPutOffIsWhatTheWindowAndTheTargetShow)
{
    ASSERT_TRUE(GLFrame_WindowKeepsFrames()) << "the offscreen window is single-buffered";
    struct Case {
        const char* what;
        void (*after)(int surface);  // between the copy and the frame's end
        bool pointOnTop;  // a white point drawn at (3, 20) over the copy
        bool changesHolder;  // the copy is made before that
    };
    const Case cases[] = {
        {"nothing more", [](int) {}, false, false},
        // Cleared whole, the surface draws on into its second storage: the first keeps the copy.
        {"the surface cleared blue",
         [](int s) {
             VXKVL_surface_set_target_ext(0, s);
             GR_Draw_Clear(0xFF0000);
             VXKVL_surface_reset_target();
         },
         false, false},
        // Drawn over in part, it needs its pixels where they are: the copy is made first.
        {"a point drawn into the surface",
         [](int s) {
             VXKVL_surface_set_target_ext(0, s);
             VXKVL_draw_set_colour(0xFFFFFF);
             VXKVL_draw_point(3, 20);
             Graphics::Flush();
             VXKVL_surface_reset_target();
         },
         false, true},
        {"the surface freed", [](int s) { GR_Surface_Free(s, true); }, false, true},
        {"a point drawn over the target",
         [](int) {
             VXKVL_draw_set_colour(0xFFFFFF);
             VXKVL_draw_point(3, 20);
         },
         true, true},
        {"the target read back", [](int) { BoundPixels(kSize); }, false, true},
    };
    for (const Case& c : cases) {
        Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
        ASSERT_TRUE(frame.target->isOk());
        frame.Begin();
        const int surface = PaintedSurface(kSize);
        // What the surface holds, top row first: what the window is to show.
        std::vector<uint32_t> want = Colours(GR_Surface_Screenshot_Part(surface, 0, 0, kSize, kSize), kSize);
        if (c.pointOnTop) want[20 * kSize + 3] = kWhite & 0xFFFFFF;
        EXPECT_EQ(want[0], kRed & 0xFFFFFF);
        EXPECT_EQ(want[15 * kSize + 15], kGreen & 0xFFFFFF);

        GR_Draw_Clear(0x808080);
        PlainStates();
        ASSERT_TRUE(GR_Surface_CopyAtOwnSize(surface, 0, 0)) << c.what;
        EXPECT_TRUE(GLViewColour_HeldElsewhere()) << c.what;
        c.after(surface);
        Graphics::Flush();
        EXPECT_EQ(GLViewColour_HeldElsewhere(), !c.changesHolder) << c.what;
        frame.End();
        // The window takes the copy from wherever it is held.
        EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ": the window";

        // A window drawn into between frames gives the target its pixels back first.
        frame.Begin();
        frame.End();
        GR_Draw_Clear(0x00FFFF);
        EXPECT_EQ(At(0, 0) & 0xFFFFFF, 0x00FFFFu) << c.what;
        frame.Begin();
        EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ": the target after the window was drawn into";
        frame.End();
        EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ": the window after the next frame";
        EXPECT_FALSE(GLViewColour_HeldElsewhere());
        if (GR_Surface_Exists(surface)) GR_Surface_Free(surface, true);
        GL_WatchFramebuffer(-1);
    }
}

// A surface stretched over the whole target by whole pixels a texel, by nearest texel, waits as
// a copy too, and whatever comes after it, the window and the target show what the quad itself
// would have drawn: the window takes it from the surface, a draw into the target draws it in
// first, a read copies it, and a clear of the whole surface goes to its second storage while the
// first keeps the copy's pixels. Each way round the quad may run: the
// surface at half the target's size either way, and at a quarter of its height upside down.
TEST_F(ViewColour, AStretchedCopyPutOffIsWhatTheQuadWouldDraw)
{
    struct After {
        const char* what;
        void (*after)(int surface);
        bool pointOnTop;
        bool stillWaits;
    };
    const After afters[] = {
        {"nothing more", [](int) {}, false, true},
        {"a point drawn over the target",
         [](int) {
             VXKVL_draw_set_colour(0xFFFFFF);
             VXKVL_draw_point(3, 20);
         },
         true, false},
        {"the target read back", [](int) { BoundPixels(kSize); }, false, false},
        {"the surface cleared blue",
         [](int s) {
             VXKVL_surface_set_target_ext(0, s);
             GR_Draw_Clear(0xFF0000);
             VXKVL_surface_reset_target();
         },
         false, true},
    };
    struct Quad {
        int w, h;
        float x, y, dw, dh;
    };
    const Quad quads[] = {{kSize / 2, kSize / 2, 0, 0, kSize, kSize}, {kSize / 2, kSize / 4, 0, kSize, kSize, -kSize}};
    const uint32_t mag = g_States.GetSamplerState(0, eSS_MagFilter), min = g_States.GetSamplerState(0, eSS_MinFilter);
    for (const Quad& q : quads)
        for (const After& c : afters) {
            Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
            ASSERT_TRUE(frame.target->isOk());
            frame.Begin();
            // A pattern of single texels, so that a texel taken one off shows.
            const int surface = GR_Surface_Create(q.w, q.h, -1);
            ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
            GR_Draw_Clear_Alpha(0xFF0000, 0.5f);
            for (int i = 0; i < q.w; i += 3) {
                VXKVL_draw_set_colour(uint32_t(0x10 * (i % 16)) << 8 | 0xFF);
                VXKVL_draw_point(float(i), float((i * 7) % q.h));
            }
            VXKVL_draw_set_colour(0xFFFFFF);
            EXPECT_TRUE(VXKVL_surface_reset_target());

            // What the quad draws by nearest texel, in the target, top row first.
            std::vector<uint32_t> want =
                view_frames::QuadByNearestTexel(surface, q.x, q.y, q.dw / float(q.w), q.dh / float(q.h), kSize);
            if (c.pointOnTop) want[20 * kSize + 3] = kWhite & 0xFFFFFF;

            GR_Draw_Clear(0x808080);
            PlainStates();
            ASSERT_TRUE(GR_Surface_CopyStretched(surface, q.x, q.y, q.dw, q.dh)) << c.what;
            EXPECT_TRUE(GLViewColour_HeldElsewhere()) << c.what;
            c.after(surface);
            Graphics::Flush();
            EXPECT_EQ(GLViewColour_HeldElsewhere(), c.stillWaits) << c.what;
            frame.End();
            EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ", " << q.h << " rows: the window";
            frame.Begin();
            EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ", " << q.h << " rows: the target";
            frame.End();
            GR_Surface_Free(surface, true);
            GL_WatchFramebuffer(-1);
        }
    g_States.SetSamplerState(0, eSS_MagFilter, mag);
    g_States.SetSamplerState(0, eSS_MinFilter, min);
}

// A stretched quad waits only where every pixel takes one texel whole: by nearest texel, a whole
// number of pixels a texel, over the whole target; otherwise nothing is done and it is drawn.
TEST_F(ViewColour, OnlyAStretchByWholePixelsByNearestTexelWaits)
{
    struct Case {
        const char* what;
        int w, h;
        float dw, dh;
        bool linear;
        bool waits;
    };
    const Case cases[] = {
        {"twice each way", kSize / 2, kSize / 2, kSize, kSize, false, true},
        {"four times across, twice down", kSize / 4, kSize / 2, kSize, kSize, false, true},
        {"filtered", kSize / 2, kSize / 2, kSize, kSize, true, false},
        {"not by whole pixels", kSize / 2 - 2, kSize / 2, kSize, kSize, false, false},
        {"over part of the target", kSize / 4, kSize / 4, kSize / 2, kSize / 2, false, false},
    };
    const uint32_t mag = g_States.GetSamplerState(0, eSS_MagFilter), min = g_States.GetSamplerState(0, eSS_MinFilter);
    for (const Case& c : cases) {
        Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
        frame.Begin();
        const int used = GR_Surface_Create(c.w, c.h, -1);
        PlainStates();
        g_States.SetSamplerState(0, eSS_MagFilter, c.linear ? 1 : 0);
        g_States.SetSamplerState(0, eSS_MinFilter, c.linear ? 1 : 0);
        EXPECT_EQ(GR_Surface_CopyStretched(used, 0, 0, c.dw, c.dh), c.waits) << c.what;
        EXPECT_EQ(GLViewColour_HeldElsewhere(), c.waits) << c.what;
        g_States.SetSamplerState(0, eSS_MagFilter, mag);
        g_States.SetSamplerState(0, eSS_MinFilter, min);
        frame.End();
        GR_Surface_Free(used, true);
        GL_WatchFramebuffer(-1);
    }
}

// Only a copy over the whole of the watched target waits: one into part of it, or into the
// window, is made at once.
TEST_F(ViewColour, OnlyACopyOverTheWholeTargetWaits)
{
    struct Case {
        const char* what;
        int size;
        float x, y;
        bool watched;
        bool waits;
    };
    const Case cases[] = {
        {"over the whole target", kSize, 0, 0, true, true},
        {"a smaller surface", kSize / 2, 0, 0, true, false},
        {"moved off the corner", kSize, 1, 0, true, false},
        {"into a target nobody watches", kSize, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
        frame.Begin();
        if (!c.watched) GL_WatchFramebuffer(-1);
        const int surface = PaintedSurface(c.size);
        PlainStates();
        EXPECT_TRUE(GR_Surface_CopyAtOwnSize(surface, c.x, c.y) || c.x != 0) << c.what;
        EXPECT_EQ(GLViewColour_HeldElsewhere(), c.waits) << c.what;
        if (c.size == kSize / 2) {
            // Made at once: the target holds it already.
            EXPECT_EQ(BoundPixels(kSize)[0], kRed & 0xFFFFFF) << c.what;
        }
        frame.End();
        GR_Surface_Free(surface, true);
        GL_WatchFramebuffer(-1);
    }
}

// Off screen the present of a frame waits until the window is looked at: read, drawn into, or its
// target deleted, each of which finds the frame there; the next frame's drawing drops it, so that
// frames nobody looks at cost no copy into the window and a read still sees the last frame.
TEST_F(ViewColour, APresentPutOffIsMadeWhenTheWindowIsLookedAt)
{
    struct Case {
        const char* what;
        void (*look)(Frame& frame);
        uint32_t point;  // what the look leaves at (3, 20) over the frame's own colour
    };
    const Case cases[] = {
        {"read", [](Frame&) {}, 0},
        {"drawn into",
         [](Frame&) {
             VXKVL_draw_set_colour(0xFFFFFF);
             VXKVL_draw_point(3, 20);
             Graphics::Flush();
         },
         kWhite & 0xFFFFFF},
        {"its target deleted", [](Frame& frame) { frame.target.reset(); }, 0},
    };
    for (const Case& c : cases) {
        Frame frame{std::make_unique<GLRenderTarget>(double(kSize), double(kSize))};
        GR_Draw_Clear(0x808080);  // the window before
        const uint64_t before = g_FramebufferWrites;
        // Two frames nobody looks at, then a third; each is the target cleared to one colour.
        for (uint32_t colour : {0x0000FFu, 0x00FF00u, 0xFF0000u}) {
            frame.Begin();
            GR_Draw_Clear(colour);
            Graphics::Flush();
            EXPECT_FALSE(GLViewColour_PresentWaits()) << c.what << ": dropped by the next frame";
            popRenderBufferStack();
            bindFBO(0, -1, -1);
            GLViewColour_PutOffPresent(frame.target->renderBuffer(), kSize, kSize, GLFrame_WindowKeepsFrames());
            EXPECT_TRUE(GLViewColour_PresentWaits()) << c.what;
        }
        EXPECT_EQ(g_FramebufferWrites - before, 3u) << c.what << ": the three clears and no present";
        c.look(frame);
        std::vector<uint32_t> want(size_t(kSize) * kSize, 0xFF0000u);
        if (c.point) want[20 * kSize + 3] = c.point;
        EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ": the window shows the last frame";
        EXPECT_FALSE(GLViewColour_PresentWaits()) << c.what;
        GL_WatchFramebuffer(-1);
    }
}

// Off screen, the frame after a surface was copied over the whole target begins by clearing that
// surface whole: the surface draws on into its second storage instead of the first being copied
// into the target, and whatever looks at the target or the window afterwards still finds the
// frame presented, while the surface itself (drawn, sampled, read) is the new frame.
struct OffscreenFrames : Frame {
    void EndPutOff()
    {
        Close();
        GLViewColour_PutOffPresent(target->renderBuffer(), int(target->width()), int(target->height()),
                                   GLFrame_WindowKeepsFrames());
    }
};

// The surface cleared whole to `colour` with a white point at (x, 5), each frame's own mark, or
// none for a negative x.
void PaintFrame(int surface, uint32_t colour, int x)
{
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
    GR_Draw_Clear(colour);
    VXKVL_draw_set_colour(0xFFFFFF);
    if (x >= 0) VXKVL_draw_point(float(x), 5);
    Graphics::Flush();
    ASSERT_TRUE(VXKVL_surface_reset_target());
}

// What PaintFrame leaves in a surface of size x size, top row first.
std::vector<uint32_t> FramePixels(uint32_t colour, int x, int size)
{
    std::vector<uint32_t> out(size_t(size) * size_t(size), colour);
    if (x >= 0) out[size_t(5 * size + x)] = 0xFFFFFF;
    return out;
}

Texture* SurfaceTexture(int surface) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)); }

TEST_F(ViewColour, FramesOffScreenCostNoCopyOfTheSurfaceTheTargetWaitsFor)
{
    OffscreenFrames frames;
    frames.target = std::make_unique<GLRenderTarget>(double(kSize), double(kSize));
    ASSERT_TRUE(frames.target->isOk());
    const int surface = GR_Surface_Create(kSize, kSize, -1);
    const int scratch = GR_Surface_Create(kSize, kSize, -1);
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int i = 0; i < 4; ++i) {
        frames.Begin();
        // No mark: the surface drawn as a texture below is the first thing sampled since its clear,
        // by a stage that last held it in the frame before.
        PaintFrame(surface, colours[i], -1);
        if (i > 0) {
            EXPECT_TRUE(GLViewColour_HeldElsewhere()) << i << ": the last frame still waits in the surface's storage";
            EXPECT_TRUE(GLSurfaceSpare_Has(SurfaceTexture(surface))) << i;
        }
        EXPECT_TRUE(Colours(GR_Surface_Screenshot_Part(surface, 0, 0, kSize, kSize), kSize) ==
                    FramePixels(colours[i], -1, kSize))
            << i << ": the surface read";
        ASSERT_TRUE(VXKVL_surface_set_target_ext(0, scratch));
        PlainStates();
        GR_Surface_DrawSimple(surface, 0, 0);
        Graphics::Flush();
        ASSERT_TRUE(VXKVL_surface_reset_target());
        EXPECT_TRUE(Colours(GR_Surface_Screenshot_Part(scratch, 0, 0, kSize, kSize), kSize) ==
                    FramePixels(colours[i], -1, kSize))
            << i << ": the surface sampled";
        PlainStates();
        ASSERT_TRUE(GR_Surface_CopyAtOwnSize(surface, 0, 0));
        frames.EndPutOff();
    }
    EXPECT_TRUE(BoundPixels(kSize) == FramePixels(colours[3], -1, kSize)) << "the window shows the last frame";
    const Texture* texture = SurfaceTexture(surface);
    GR_Surface_Free(surface, true);
    GR_Surface_Free(scratch, true);
    EXPECT_FALSE(GLSurfaceSpare_Has(texture)) << "its second storage goes with it";
    GL_WatchFramebuffer(-1);
}

TEST_F(ViewColour, ALookAfterTheSurfaceWasClearedFindsTheFramePresented)
{
    constexpr uint32_t kBefore = 0x0000FF, kAfter = 0x00FF00;
    struct Case {
        const char* what;
        void (*look)(int surface);  // inside the second frame, after the surface's clear
        int after;  // what the window shows of the second frame's surface: none, all, or all but column 0
    };
    const Case cases[] = {
        {"nothing", [](int) {}, 0},
        {"the target read back", [](int) { BoundPixels(kSize); }, 0},
        {"the surface freed", [](int s) { GR_Surface_Free(s, true); }, 0},
        {"the surface resized", [](int s) { GR_Surface_Resize(s, kSize / 2, kSize / 2); }, 0},
        {"the surface copied over the target", [](int s) { GR_Surface_CopyAtOwnSize(s, 0, 0); }, 1},
        // Drawn as a texture: the stage that held its first storage takes the second.
        {"the surface drawn off the corner", [](int s) { GR_Surface_DrawSimple(s, 1, 0); }, 2},
    };
    for (const Case& c : cases) {
        OffscreenFrames frames;
        frames.target = std::make_unique<GLRenderTarget>(double(kSize), double(kSize));
        const int surface = GR_Surface_Create(kSize, kSize, -1);
        const int scratch = GR_Surface_Create(kSize, kSize, -1);
        frames.Begin();
        PaintFrame(surface, kBefore, 3);
        // Sampled once, so that a stage remembers its texture.
        ASSERT_TRUE(VXKVL_surface_set_target_ext(0, scratch));
        PlainStates();
        GR_Surface_DrawSimple(surface, 1, 0);
        Graphics::Flush();
        ASSERT_TRUE(VXKVL_surface_reset_target());
        PlainStates();
        ASSERT_TRUE(GR_Surface_CopyAtOwnSize(surface, 0, 0));
        frames.EndPutOff();

        // No mark: the look is the first draw since the clear to sample anything.
        frames.Begin();
        PaintFrame(surface, kAfter, -1);
        EXPECT_TRUE(GLViewColour_HeldElsewhere()) << c.what;
        PlainStates();
        c.look(surface);
        frames.EndPutOff();

        const std::vector<uint32_t> after = FramePixels(kAfter, -1, kSize);
        std::vector<uint32_t> want = c.after == 1 ? after : FramePixels(kBefore, 3, kSize);
        if (c.after == 2)
            for (size_t i = 0; i < want.size(); ++i)
                if (i % kSize != 0) want[i] = after[i - 1];
        EXPECT_TRUE(BoundPixels(kSize) == want) << c.what << ": the window";
        if (GR_Surface_Exists(surface) && GR_Surface_Get_Width(surface) == kSize) {
            EXPECT_TRUE(Colours(GR_Surface_Screenshot_Part(surface, 0, 0, kSize, kSize), kSize) ==
                        FramePixels(kAfter, -1, kSize))
                << c.what << ": the surface";
        }
        if (GR_Surface_Exists(surface)) GR_Surface_Free(surface, true);
        GR_Surface_Free(scratch, true);
        GL_WatchFramebuffer(-1);
    }
}

}  // namespace
