// labels: primitives gl
// links: EGL
// A depth and stencil clear over a target whose depth and stencil nothing has touched since the
// last such clear is left out; once a draw with the depth or the stencil test on has written
// them, the next clear is made again, and a draw that only passes against cleared values shows.
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/transform.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"

namespace {

using DepthStencilClean = DrawWindow;

void TestsOff()
{
    g_States.SetRenderState(eRS_ZEnable, 0);
    g_States.SetRenderState(eRS_StencilEnable, 0);
}

TEST_F(DepthStencilClean, AClearAfterADepthOrStencilWriteIsMade)
{
    struct Case {
        const char* what;
        void (*write)();  // states for the first draw, which writes depth or stencil (or not)
        void (*test)();  // states for the second, which passes only against a cleared buffer
        bool writes;
    };
    const Case cases[] = {
        {"nothing written", [] { TestsOff(); }, [] { TestsOff(); }, false},
        {"depth written",
         [] {
             g_States.SetRenderState(eRS_ZEnable, 1);
             g_States.SetRenderState(eRS_ZWriteEnable, 1);
             g_States.SetRenderState(eRS_ZFunc, eCmp_LessEqual);
             GR_3D_Set_Depth(-1000);  // nearer than the second draw
         },
         [] {
             g_States.SetRenderState(eRS_ZEnable, 1);
             GR_3D_Set_Depth(0);
         },
         true},
        {"stencil written",
         [] {
             g_States.SetRenderState(eRS_StencilEnable, 1);
             g_States.SetRenderState(eRS_StencilFunc, eCmp_Always);
             g_States.SetRenderState(eRS_StencilRef, 1);
             g_States.SetRenderState(eRS_StencilPass, eStencil_Replace);
         },
         [] {
             g_States.SetRenderState(eRS_StencilEnable, 1);
             g_States.SetRenderState(eRS_StencilFunc, eCmp_Equal);
             g_States.SetRenderState(eRS_StencilRef, 0);
             g_States.SetRenderState(eRS_StencilPass, eStencil_Keep);
         },
         true},
    };
    for (const Case& c : cases) {
        GLRenderTarget target(kSize, kSize);
        ASSERT_TRUE(target.isOk());
        pushRenderBufferStack();
        bindFBO(int(target.renderBuffer()), kSize, kSize);
        Graphics::Clear(0xFF000000u, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
        EXPECT_TRUE(GLDepthStencil_BoundIsClear()) << c.what;

        c.write();
        VXKVL_draw_set_colour(0x0000FF);
        VXKVL_draw_rectangle(4, 4, 27, 27, false);
        Graphics::Flush();
        EXPECT_EQ(GLDepthStencil_BoundIsClear(), !c.writes) << c.what;

        TestsOff();
        Graphics::Clear(0, 1.0f, 0, eClear_DepthStencil);
        EXPECT_TRUE(GLDepthStencil_BoundIsClear()) << c.what;
        c.test();
        VXKVL_draw_set_colour(0x00FF00);
        VXKVL_draw_rectangle(8, 8, 23, 23, false);
        Graphics::Flush();
        EXPECT_EQ(At(16, 16), kGreen) << c.what;
        EXPECT_EQ(At(5, 5), kRed) << c.what;

        TestsOff();
        GR_3D_Set_Depth(0);
        popRenderBufferStack();
        bindFBO(0, -1, -1);
    }
    g_States.SetRenderState(eRS_StencilFunc, eCmp_Always);
}

}  // namespace
