// labels: gfx_frame gl
// links: EGL
// The drawing core's resources over a context's life on a real offscreen context: let go, every
// texture and surface is without its GPU copy and every program marked; made again in a context,
// they draw as before; and where no new context came, the core draws nothing and calls no GL.
#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context_resources.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kLossView = 16;

void* EglLookUp(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

class ContextResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kLossView, kLossView)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        InitTextureResources();
        g_DeviceWidth = g_DeviceHeight = kLossView;
        g_GraphicsInitialised = true;
    }
    void TearDown() override
    {
        GR_Surface_FreeAll();
        GR_Texture_End();
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }
    // A red rectangle over the window, seen from the window's middle.
    uint32_t DrawnRed()
    {
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, kLossView, kLossView);
        GR_D3D_Set_View_Area(0, 0, kLossView, kLossView, 0);
        Graphics::Clear(0, 1.0f, 0, 3);
        GR_Draw_Rectangle_Ext(0, 0, kLossView, kLossView, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, false);
        Graphics::Flush();
        return m_gl.Pixel(kLossView / 2, kLossView / 2);
    }
    OffscreenGL m_gl;
};

TEST_F(ContextResources, LetGoTheyAreMarkedAndMadeAgainTheyDraw)
{
    const int surface = GR_Surface_Create(8, 8, -1);
    Texture* target = GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
    VXKVL_surface_reset_target();
    EXPECT_GT(target->framebuffer, 0);
    EXPECT_EQ(DrawnRed(), 0xFF0000FFu);

    InvalidateOGLResources();
    EXPECT_EQ(target->glName, kNoGLName);
    EXPECT_EQ(target->framebuffer, -1);
    for (int i = 0; i < g_ShaderCount; ++i)
        if (g_Shaders[i]) EXPECT_EQ(g_Shaders[i]->program, -1) << "program " << i;

    Graphics::ContextRemade();
    EXPECT_EQ(DrawnRed(), 0xFF0000FFu);
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
    VXKVL_surface_reset_target();
    EXPECT_GT(target->framebuffer, 0) << "the surface's framebuffer is made again at its next use";
}

TEST_F(ContextResources, WithoutANewContextNothingReachesGL)
{
    EXPECT_EQ(DrawnRed(), 0xFF0000FFu);
    InvalidateOGLResources();
    GL_ClearFunctions();
    Graphics::ContextGone();
    // Every GL entry point is null now: a draw that reached GL would crash.
    GR_Draw_Rectangle_Ext(0, 0, kLossView, kLossView, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, false);
    Graphics::Flush();
    EXPECT_FALSE(g_GraphicsInitialised);
    EXPECT_EQ(g_UsingGL2, -1);
    ASSERT_TRUE(GL_LoadFunctions(EglLookUp));
    g_UsingGL2 = 1;
    g_GraphicsInitialised = true;
}

}  // namespace
