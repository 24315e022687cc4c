// labels: room_draw gl
// links: EGL
// Nested surface targets on a real offscreen context: after an inner surface is reset, the
// outer one is still drawn y downwards, whether the window or the view's own target lies below.
#include <vector>

#include "runner/core/memory.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"

namespace {

using NestedSurfaces = DrawWindow;

constexpr int kSurface = 16;

// Whether the surface pixel at (x, y), y down from its top row, is opaque red.
bool RedAt(const uint8_t* p, int x, int y)
{
    const uint8_t* q = p + (size_t(y) * kSurface + size_t(x)) * 4;
    return q[0] == 255 && q[1] == 0 && q[2] == 0 && q[3] == 255;
}

TEST_F(NestedSurfaces, TheOuterSurfaceKeepsItsDirectionAfterAnInnerReset)
{
    struct Case {
        const char* name;
        bool inFrame;  // the view's target bound below, as a frame of the view binds it
        int depth;  // surfaces set inside the outer one and reset again
    };
    const Case cases[] = {
        {"outside a frame, one inner", false, 1},
        {"outside a frame, two inner", false, 2},
        {"inside a frame, one inner", true, 1},
        {"inside a frame, two inner", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLRenderTarget primary(kSize, kSize);
        if (c.inFrame) {
            ASSERT_TRUE(primary.create());
            ASSERT_TRUE(pushRenderBufferStack());
            bindFBO(int(primary.renderBuffer()), kSize, kSize);
            GR_Draw_Clear(0);
        }
        int outer = GR_Surface_Create(kSurface, kSurface, -1);
        std::vector<int> inner;
        for (int i = 0; i < c.depth; ++i) inner.push_back(GR_Surface_Create(8, 8, -1));
        ASSERT_GE(outer, 0);

        ASSERT_TRUE(VXKVL_surface_set_target_ext(0, outer));
        GR_Draw_Clear(0);
        for (int id : inner) {
            ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
            GR_Draw_Clear(0);
        }
        for (size_t i = 0; i < inner.size(); ++i) ASSERT_TRUE(VXKVL_surface_reset_target());
        VXKVL_draw_set_colour(0x0000FF);
        VXKVL_draw_rectangle(0, 0, 3, 3, false);  // the outer surface's top-left corner
        ASSERT_TRUE(VXKVL_surface_reset_target());

        uint8_t* p = GR_Surface_Screenshot_Part(outer, 0, 0, kSurface, kSurface);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(RedAt(p, 0, 0)) << "the corner is at the top";
        EXPECT_TRUE(RedAt(p, 3, 3));
        EXPECT_FALSE(RedAt(p, 0, kSurface - 1)) << "nothing at the bottom";
        EXPECT_FALSE(RedAt(p, 0, kSurface - 4));
        MemoryManager::Free(p);

        // What lies below is drawn y upwards again: the window, or the view's target that is
        // shown as the window.
        EXPECT_EQ(g_RenderTargetActive, 1);
        VXKVL_draw_set_colour(0xFF0000);
        VXKVL_draw_point(1, 1);
        EXPECT_EQ(At(1, 1), kBlue);
        EXPECT_NE(At(1, kSize - 2), kBlue);

        if (c.inFrame) {
            Graphics::Flush();
            popRenderBufferStack();
            bindFBO(0, -1, -1);
        }
        GR_Surface_FreeAll();
        VXKVL_draw_set_colour(0xFFFFFF);
        GR_Draw_Clear(0);
    }
}

}  // namespace
