// labels: primitives gl
// links: EGL
// Surfaces on a real offscreen context: sizes refused where a surface is made, the target
// stack's limits and messages, a quad drawn into a surface and the surface drawn to the window
// reading back upright, and grabs that reach outside the surface.
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/matrix.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"

namespace {

using Surfaces = DrawWindow;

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

// A 4 x 4 surface whose top-left quarter is red and the rest blue.
int QuarterSurface()
{
    // Texels drawn larger than pixels keep their edges.
    g_States.SetSamplerState(0, eSS_MagFilter, 0);
    g_States.SetSamplerState(0, eSS_MinFilter, 0);
    int id = GR_Surface_Create(4, 4, -1);
    if (!VXKVL_surface_set_target_ext(0, id)) return -1;
    GR_Draw_Clear_Alpha(0xFF0000, 1);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, 1, 1, false);
    VXKVL_draw_set_colour(0xFFFFFF);
    VXKVL_surface_reset_target();
    return id;
}

TEST_F(Surfaces, ASurfaceDrawnTiledRepeatsOverItsRegionOnly)
{
    int id = QuarterSurface();
    ASSERT_GE(id, 0);
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    struct Case {
        const char* what;
        float x, y;
        bool htile, vtile;
        float left, top, w, h;
        std::vector<Probe> probes;
    };
    // From x = 2 the columns start at -2, 2, 6, ...; rows likewise from y = 1 at -3, 1, 5, ...
    const Case cases[] = {
        {"both ways", 2, 1, true, true, 0, 0, 32, 32, {{0, 0, kBlue}, {2, 1, kRed}, {31, 30, kRed}, {31, 31, kBlue}}},
        {"across only", 2, 1, true, false, 0, 0, 32, 32, {{30, 2, kRed}, {30, 6, 0}, {2, 0, 0}}},
        {"down only", 2, 1, false, true, 0, 0, 32, 32, {{3, 29, kRed}, {1, 29, 0}, {7, 29, 0}}},
        // Whole tiles are drawn while they start before the region's end: columns 6, 10 and 14.
        {"a region", 2, 1, true, false, 8, 0, 8, 32, {{6, 1, kRed}, {17, 1, kBlue}, {5, 1, 0}, {18, 1, 0}}},
        // Scale 2 steps by 8; x = 3.6 is taken to 4.
        {"scaled", 3.6f, 0, true, false, 0, 0, 32, 32, {{4, 3, kRed}, {8, 3, kBlue}, {12, 3, kRed}, {3, 3, kBlue}}},
    };
    for (const Case& c : cases) {
        GR_Draw_Clear(0);
        const float scale = std::string(c.what) == "scaled" ? 2.0f : 1.0f;
        GR_Surface_DrawTiled(id, c.x, c.y, scale, scale, c.htile, c.vtile, c.left, c.top, c.w, c.h, 0xFFFFFF, 1);
        for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
    }
    // Sub-pixel tiles and a missing surface draw nothing, and a region far away costs nothing.
    GR_Draw_Clear(0);
    GR_Surface_DrawTiled(id, 0, 0, 0.1f, 0.1f, true, true, 0, 0, 32, 32, 0xFFFFFF, 1);
    GR_Surface_DrawTiled(id + 100, 0, 0, 1, 1, true, true, 0, 0, 32, 32, 0xFFFFFF, 1);
    GR_Surface_DrawTiled(id, 0, 0, 1, 1, true, true, 1e9f, 1e9f, 4, 4, 0xFFFFFF, 1);
    EXPECT_EQ(LitCount(), 0);
}

TEST_F(Surfaces, ASurfaceDrawnGeneralTurnsItsPartWithCornerColours)
{
    int id = QuarterSurface();
    ASSERT_GE(id, 0);
    GR_Draw_Clear(0);
    // The red quarter alone, twice its size, turned a quarter anticlockwise about (10, 20):
    // it covers x 10 to 14 and y 16 to 20.
    GR_Surface_DrawGeneral(id, 0, 0, 2, 2, 10, 20, 2, 2, 90, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    EXPECT_EQ(At(11, 17), kRed);
    EXPECT_EQ(At(13, 19), kRed);
    EXPECT_EQ(At(11, 21), 0u);
    EXPECT_EQ(At(15, 17), 0u);
    // Unturned, a green corner colour tints the blue part's corner: blue times green is black,
    // while a white corner keeps blue.
    GR_Draw_Clear(0);
    GR_Surface_DrawGeneral(id, 2, 2, 2, 2, 20, 4, 4, 4, 0, 0x00FF00, 0x00FF00, 0xFFFFFF, 0x00FF00, 1);
    EXPECT_LT(At(20, 4) & 0xFF0000, 0x400000u);
    EXPECT_GT(At(27, 11) & 0xFF0000, 0x800000u);
}

// The window's pixels, bottom row first.
std::vector<uint32_t> WindowPixels(int size)
{
    Graphics::Flush();
    std::vector<uint32_t> p(size_t(size) * size_t(size));
    g_GL.ReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// A surface shown at its own size with blending and the tests off is copied rather than drawn,
// and the copy is the draw's picture to the bit, translucent texels and all; wherever the draw
// would do more than move pixels, nothing is copied and the draw is left to the caller.
TEST_F(Surfaces, ASurfaceCopiedAtItsOwnSizeIsItsDrawToTheBit)
{
    int id = GR_Surface_Create(12, 10, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
    GR_Draw_Clear_Alpha(0x204080, 0.5f);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, 3, 1, false);  // the top rows red, to show the copy upright
    VXKVL_draw_set_colour(0x00FF00);
    VXKVL_draw_set_alpha(0.25f);
    VXKVL_draw_rectangle(6, 4, 11, 9, false);
    VXKVL_draw_set_alpha(1);
    VXKVL_draw_set_colour(0xFFFFFF);
    ASSERT_TRUE(VXKVL_surface_reset_target());
    auto plain = [] {
        for (eRenderState st :
             {eRS_CullMode, eRS_ZEnable, eRS_FogEnable, eRS_AlphaBlendEnable, eRS_AlphaTestEnable, eRS_StencilEnable})
            g_States.SetRenderState(st, 0);
        g_States.SetRenderState(eRS_ColorWriteEnable, 15);
    };
    struct Case {
        const char* what;
        float x, y;
        void (*before)();
        bool copied;
    };
    const Case cases[] = {
        {"at the corner", 0, 0, [] {}, true},
        {"inside the window", 9, 13, [] {}, true},
        {"within a 512th of a pixel", 5.001f, 3, [] {}, true},
        {"half a pixel off", 4.5f, 3, [] {}, false},
        {"partly outside the window", 25, 3, [] {}, false},
        {"blending on", 3, 3, [] { g_States.SetRenderState(eRS_AlphaBlendEnable, 1); }, false},
        {"red not written", 3, 3, [] { g_States.SetRenderState(eRS_ColorWriteEnable, 14); }, false},
        {"a turned world", 3, 3,
         [] {
             vxMatrix m;
             m.SetIdentity();
             m.m[0] = m.m[5] = 0;
             m.m[1] = 1;
             m.m[4] = -1;
             m.m[12] = 20;
             Graphics::SetMatrix(eMatrix_World, m.m);
         },
         false},
        {"a scaled world", 3, 3,
         [] {
             vxMatrix m;
             m.SetIdentity();
             m.m[0] = 2;
             Graphics::SetMatrix(eMatrix_World, m.m);
         },
         false},
    };
    vxMatrix identity;
    identity.SetIdentity();
    for (const Case& c : cases) {
        plain();
        c.before();
        GR_Draw_Clear(0x808080);
        GR_Surface_DrawStretched(id, c.x, c.y, 12, 10, 0xFFFFFF, 1);
        const std::vector<uint32_t> drawn = WindowPixels(kSize);
        GR_Draw_Clear(0x808080);
        const bool copied = GR_Surface_CopyAtOwnSize(id, c.x, c.y);
        EXPECT_EQ(copied, c.copied) << c.what;
        if (copied) EXPECT_TRUE(WindowPixels(kSize) == drawn) << c.what;
        Graphics::SetMatrix(eMatrix_World, identity.m);
    }
    // The red top rows land at the top of where the surface went.
    plain();
    GR_Draw_Clear(0);
    ASSERT_TRUE(GR_Surface_CopyAtOwnSize(id, 9, 13));
    EXPECT_EQ(At(9, 13), kRed);
    EXPECT_EQ(At(9, 22) & 0xFFFFFF, 0x204080u);
    // The surface onto itself, or one with no texture, is never copied.
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, id));
    EXPECT_FALSE(GR_Surface_CopyAtOwnSize(id, 0, 0));
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_FALSE(GR_Surface_CopyAtOwnSize(id + 100, 0, 0));
}

TEST_F(Surfaces, TheApplicationSurfaceCarriesTheApplicationSize)
{
    int app = GR_Surface_Create(8, 8, -1);
    g_ApplicationSurface = app;
    EXPECT_TRUE(GR_Surface_Resize(app, 20, 10));
    EXPECT_EQ(g_ApplicationWidth, 20);
    EXPECT_EQ(g_ApplicationHeight, 10);
    // The size asked of the application surface is the application's.
    g_ApplicationWidth = 30;
    EXPECT_EQ(GR_Surface_Get_Width(app), 30);
    EXPECT_TRUE(GR_Texture_Free_Only(app));
    EXPECT_EQ(g_ApplicationWidth, 1);
    EXPECT_EQ(g_ApplicationHeight, 1);
    GR_Surface_Free(app, true);
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
    g_ApplicationWidth = g_ApplicationHeight = 0;
}

// A stand-in camera registry: one active camera whose view the stack saves and gives back.
struct FakeCameras {
    bool active = true;
    float view[5] = {100, 50, 32, 32, 0};
    vxMatrix viewMat, projMat;
    std::vector<std::string> calls;
    bool gui = false;
};
FakeCameras* s_cams = nullptr;

void InstallFakeCameras(FakeCameras* c)
{
    s_cams = c;
    g_SurfaceHooks.viewsThroughCameras = [] { return true; };
    g_SurfaceHooks.activeCameraView = [](float view[5], vxMatrix* v, vxMatrix* p) {
        if (!s_cams->active) return false;
        for (int i = 0; i < 5; ++i) view[i] = s_cams->view[i];
        *v = s_cams->viewMat;
        *p = s_cams->projMat;
        return true;
    };
    g_SurfaceHooks.updateDefaultCamera = [](float x, float y, float w, float h, float) {
        s_cams->calls.push_back("default " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " " +
                                std::to_string(int(w)) + "x" + std::to_string(int(h)));
    };
    g_SurfaceHooks.restoreActiveCamera = [](const float view[5], const vxMatrix* v, const vxMatrix* p) {
        s_cams->calls.push_back("restore " + std::to_string(int(view[0])) + "," + std::to_string(int(view[1])) +
                                " matrix " + std::to_string(int(v->m[12])) + " " + std::to_string(int(p->m[0])));
    };
    g_SurfaceHooks.inGuiZone = [] { return s_cams->gui; };
    g_SurfaceHooks.setGuiView = [] { s_cams->calls.push_back("gui"); };
}

TEST_F(Surfaces, TheStackSavesAndRestoresTheViewThroughTheActiveCamera)
{
    FakeCameras cams;
    cams.viewMat.SetIdentity();
    cams.viewMat.m[12] = -100;
    cams.projMat.SetIdentity();
    cams.projMat.m[0] = 2;
    InstallFakeCameras(&cams);
    int a = GR_Surface_Create(16, 8, -1);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    // The camera changed meanwhile; the reset gives back what was saved.
    cams.view[0] = 7;
    ASSERT_TRUE(VXKVL_surface_reset_target());
    // Without an active camera the view area is saved and set back.
    cams.active = false;
    GR_D3D_Set_View_Area(3, 4, 32, 32, 0);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    GR_D3D_Set_View_Area(9, 9, 16, 8, 0);
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_EQ(g_ViewAreaX, 3.0f);
    EXPECT_EQ(g_ViewAreaY, 4.0f);
    // Emptying the stack during the GUI pass sets the GUI view instead.
    cams.gui = true;
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, a));
    ASSERT_TRUE(VXKVL_surface_reset_target());
    const std::vector<std::string> expected = {"default 0,0 16x8", "restore 100,50 matrix -100 2", "default 0,0 16x8",
                                               "default 0,0 16x8", "gui"};
    EXPECT_EQ(cams.calls, expected);
    g_SurfaceHooks = {};
    GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
}

}  // namespace
