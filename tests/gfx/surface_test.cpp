// labels: primitives gl
// links: EGL
// Surfaces on a real offscreen context: sizes refused where a surface is made, the target
// stack's limits and messages, a quad drawn into a surface and the surface drawn to the window
// reading back upright, and grabs that reach outside the surface.
#include "runner/core/memory.h"
#include "runner/gfx/app_surface.h"
#include "tests/gfx/draw_fixture.h"

namespace {

using Surfaces = DrawWindow;

constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;

TEST_F(Surfaces, SizesOfZeroOrLessAreRefusedWhereMade)
{
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}, {10, -5}, {-1, -1}};
    for (const auto& s : sizes) {
        EXPECT_EQ(GR_Surface_Create(s[0], s[1], -1), -1) << s[0] << "x" << s[1];
        EXPECT_EQ(GR_Surface_Create_Special(s[0], s[1], -1, 1), -1) << s[0] << "x" << s[1];
    }
    EXPECT_EQ(GR_Surface_Count(), 0);
    int id = GR_Surface_Create(8, 8, -1);
    ASSERT_GE(id, 0);
    // A refused resize leaves the surface and its texture as they were.
    int texture = GR_Surface_Get_Texture(id);
    EXPECT_FALSE(GR_Surface_Resize(id, -3, 8));
    EXPECT_EQ(GR_Surface_Get_Texture(id), texture);
    EXPECT_EQ(GR_Surface_Get_Width(id), 8);
    EXPECT_TRUE(GR_Surface_Resize(id, 12, 6));
    EXPECT_EQ(GR_Surface_Get_Width(id), 12);
    EXPECT_EQ(GR_Surface_Get_Height(id), 6);
    // Ids only count up: a freed id is not handed out again.
    GR_Surface_Free(id, false);
    EXPECT_FALSE(GR_Surface_Exists(id));
    EXPECT_GT(GR_Surface_Create(4, 4, -1), id);
    EXPECT_EQ(GR_Surface_Create(4, 4, 999), -1);
}

TEST_F(Surfaces, QuadDrawnIntoASurfaceComesBackUpright)
{
    int id = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
    EXPECT_EQ(VXKVL_surface_get_target(), id);
    GR_Draw_Clear(0);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, 15, 3, false);  // the surface's top four rows, red
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_EQ(VXKVL_surface_get_target(), -1);

    // Read back from the surface: row 0 is its top.
    uint8_t* p = GR_Surface_Screenshot_Part(id, 0, 0, 16, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[(15 * 16) * 4], 0);
    MemoryManager::Free(p);

    // Drawn to the window at (8, 8), the red band is at the top of where it lands.
    GR_Surface_DrawSimple(id, 8, 8);
    EXPECT_EQ(At(10, 9), kRed);
    EXPECT_EQ(At(10, 20), 0u);
    // The window's view came back with the reset.
    VXKVL_draw_set_colour(0xFF0000);
    VXKVL_draw_point(1, 1);
    EXPECT_EQ(At(1, 1), kBlue);
}

TEST_F(Surfaces, TargetStackLimitsAndMessages)
{
    EXPECT_EQ(ErrorOf([] { VXKVL_surface_reset_target(); }),
              "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    EXPECT_EQ(ErrorOf([] { VXKVL_surface_set_target_ext(0, 77); }),
              "Trying to set a surface target that does not exist.");
    EXPECT_FALSE(VXKVL_surface_set_target_ext(4, 0));
    EXPECT_EQ(VXKVL_surface_get_target_ext(4), -1);
    EXPECT_EQ(VXKVL_surface_get_target_ext(-1), -1);

    int a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1);
    for (int i = 0; i < kSurfaceStackSize; ++i) ASSERT_TRUE(VXKVL_surface_set_target_ext(0, i % 2 ? a : b)) << i;
    EXPECT_EQ(StackSP, kSurfaceStackSize);
    int levels = countRenderBufferStack();
    EXPECT_EQ(ErrorOf([&] { VXKVL_surface_set_target_ext(0, a); }),
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(StackSP, kSurfaceStackSize);
    EXPECT_EQ(countRenderBufferStack(), levels);

    // A surface on the stack, current or saved, cannot be resized.
    EXPECT_TRUE(FindActiveSurface(b));
    EXPECT_EQ(ErrorOf([&] { GR_Surface_Resize(b, 4, 4); }),
              "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
              "surface stack.");
    for (int i = 0; i < kSurfaceStackSize; ++i) ASSERT_TRUE(VXKVL_surface_reset_target()) << i;
    EXPECT_EQ(countRenderBufferStack(), 0);
    EXPECT_EQ(g_RenderTargetActive, 1);
    EXPECT_FALSE(FindActiveSurface(b));
    EXPECT_TRUE(GR_Surface_Resize(b, 4, 4));
}

TEST_F(Surfaces, SettingTheSameTargetPushesAnEntryButNoFramebuffer)
{
    int a = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    EXPECT_EQ(StackSP, 2);
    EXPECT_EQ(countRenderBufferStack(), 1);
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_EQ(VXKVL_surface_get_target(), a);
    EXPECT_EQ(countRenderBufferStack(), 1);
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_EQ(countRenderBufferStack(), 0);

    // Slot 1 only records its target while the window is drawn to; the slot-0 pop restores it.
    int b = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(1, b));
    EXPECT_EQ(VXKVL_surface_get_target_ext(1), b);
    EXPECT_EQ(StackSP, 0);
    // Freed with no stack entry to pop (as at shut-down): no error, and the slot lets it go.
    EXPECT_EQ(ErrorOf([] { GR_Surface_FreeAll(); }), "");
    EXPECT_EQ(VXKVL_surface_get_target_ext(1), -1);
}

TEST_F(Surfaces, FreeingATargetResetsItAndTheApplicationSurfaceNeedsForce)
{
    int a = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    GR_Surface_Free(a, false);
    EXPECT_EQ(StackSP, 0);
    EXPECT_EQ(VXKVL_surface_get_target(), -1);
    EXPECT_EQ(g_RenderTargetActive, 1);

    int app = GR_Surface_Create(8, 8, -1);
    g_ApplicationSurface = app;
    GR_Surface_Free(app, false);
    EXPECT_TRUE(GR_Surface_Exists(app));
    GR_Surface_Free(app, true);
    EXPECT_FALSE(GR_Surface_Exists(app));
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
}

TEST_F(Surfaces, GrabOutsideTheSurfaceIsClippedToTransparentBlack)
{
    int id = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
    GR_Draw_Clear_Alpha(0x0000FF, 1);
    ASSERT_TRUE(VXKVL_surface_reset_target());

    struct Case {
        int x, y, w, h;
        int firstLit;  // first lit column of row 0, -1 for none
    };
    const Case cases[] = {{-5, 0, 10, 10, 5}, {10, 10, 10, 10, 0}, {40, 40, 4, 4, -1}, {0, 0, 4, 4, 0}};
    for (const Case& c : cases) {
        uint8_t* p = GR_Surface_Screenshot_Part(id, c.x, c.y, c.w, c.h);
        ASSERT_NE(p, nullptr);
        int first = -1;
        for (int x = 0; x < c.w && first < 0; ++x)
            if (p[x * 4 + 3]) first = x;
        EXPECT_EQ(first, c.firstLit) << c.x << "," << c.y;
        if (c.firstLit > 0) EXPECT_EQ(p[0], 0) << "left of the surface is transparent black";
        MemoryManager::Free(p);
    }
    EXPECT_EQ(GR_Surface_Screenshot_Part(99, 0, 0, 4, 4), nullptr);
}

}  // namespace
