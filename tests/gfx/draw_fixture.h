#pragma once
// A small offscreen window set up as the runner sets the window for 2D drawing: viewport and
// view over the whole target, the circle table made, an empty texture table. Pixels are read
// in room coordinates (y down).
#include <gtest/gtest.h>

#include <string>

#include "runner/core/error.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

class DrawWindow : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = g_DeviceHeight = kSize;
        g_RenderBufferStackInitialised = false;
        g_RenderBufferTop = 0;
        g_RenderTargetActive = 1;
        g_GraphicsInitialised = true;
        GR_Texture_Init();
        INITIALIZE_Graphics_Draw();
        GR_D3D_Set_View_Port(0, 0, kSize, kSize);
        GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
        VXKVL_draw_set_alpha(1);
        VXKVL_draw_set_colour(0xFFFFFF);
        GR_Draw_Clear(0);
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        GR_Draw_Finish();
        GR_Texture_Init();
        g_GraphicsInitialised = false;
        g_RenderBufferStackInitialised = false;
        g_RenderBufferTop = 0;
        g_RenderTargetActive = 1;
        g_DeviceWidth = g_DeviceHeight = 0;
        g_States.Reset();
        m_gl.Destroy();
    }

    // The window pixel at room (x, y), as 0xAABBGGRR.
    uint32_t At(int x, int y)
    {
        Graphics::Flush();
        return m_gl.Pixel(x, kSize - 1 - y);
    }
    bool Lit(int x, int y) { return (At(x, y) & 0xFFFFFF) != 0; }
    int LitCount()
    {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += Lit(x, y);
        return n;
    }

    OffscreenGL m_gl;
};

// The message of the runner error `f` raises, or "" when it raises none.
template <typename F>
std::string ErrorOf(F f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}
