// labels: primitives gl
// links: EGL
// A surface copied over the whole of the view's target is presented from the surface itself:
// whatever the frame does after the copy (the surface drawn into or freed, the target drawn
// into or read), the window and the target show what they would have had the copy been made at
// once. Once presented, the window that keeps its frames holds the target's pixels until the
// target is next used.
#include <memory>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"

namespace {

using ViewColour = DrawWindow;

void PlainStates()
{
    for (eRenderState s :
         {eRS_CullMode, eRS_ZEnable, eRS_FogEnable, eRS_AlphaBlendEnable, eRS_AlphaTestEnable, eRS_StencilEnable})
        g_States.SetRenderState(s, 0);
    g_States.SetRenderState(eRS_ColorWriteEnable, 15);
}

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

// Rows of RGBA bytes as 0x00BBGGRR: the window may keep no alpha.
std::vector<uint32_t> Colours(uint8_t* p, int size)
{
    std::vector<uint32_t> out(size_t(size) * size_t(size));
    if (!p) return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16;
    MemoryManager::Free(p);
    return out;
}

// The framebuffer bound now, top row first.
std::vector<uint32_t> BoundPixels(int size)
{
    int w = size, h = size;
    return Colours(GR_D3D_Screenshot_Part(0, 0, &w, &h), size);
}

struct Frame {
    std::unique_ptr<GLRenderTarget> target;
    void Begin()
    {
        pushRenderBufferStack();
        bindFBO(int(target->renderBuffer()), int(target->width()), int(target->height()));
        GL_WatchFramebuffer(int(target->renderBuffer()));
    }
    void End()
    {
        Graphics::Flush();
        popRenderBufferStack();
        bindFBO(0, -1, -1);
        GLFrame_PresentTarget(target->renderBuffer(), int(target->width()), int(target->height()),
                              GLFrame_WindowKeepsFrames());
    }
};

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
        {"the surface cleared blue",
         [](int s) {
             VXKVL_surface_set_target_ext(0, s);
             GR_Draw_Clear(0xFF0000);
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

}  // namespace
