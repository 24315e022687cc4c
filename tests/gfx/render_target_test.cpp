// labels: gfx_frame gl
// links: EGL
// The render-buffer stack on the recording fake (its limit, leaving it, the target flag), and
// render targets on a real offscreen context: a quad lands upright in the window and in a target,
// and a stencil test works inside a target.
#include <gtest/gtest.h>

#include <vector>

#include "runner/gfx/image_readers.h"

#include <cstring>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/display.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/gl_fake.h"
#include "tests/gfx/colours.h"

namespace {

constexpr int kTargetSize = 32;
constexpr uint32_t kClear = 0x00000000u;

void ResetStack()
{
    g_RenderBufferStackInitialised = false;
    g_RenderBufferTop = 0;
    g_RenderTargetActive = 1;
}

// A rectangle of the room in room units (y down), as two triangles at depth 0.
void RoomRect(float x1, float y1, float x2, float y2, uint32_t colour)
{
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutColour, 6));
    const float c[6][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 6; ++i) v[i] = SVertex{c[i][0], c[i][1], 0, colour};
}

}  // namespace

class RenderBufferStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_DeviceWidth = 640;
        g_DeviceHeight = 480;
        ResetStack();
    }
    void TearDown() override
    {
        ResetStack();
        Graphics::Flush();
        VertexBatch_FreeStorage();
        g_DeviceWidth = g_DeviceHeight = 0;
    }
};

TEST_F(RenderBufferStack, PushStopsAtTheLastEntryAndLeavesTheStackAlone)
{
    bindFBO(7, 16, 8);
    for (int i = 1; i < kRenderBufferStackSize; ++i) ASSERT_TRUE(Graphics::SaveRenderTarget()) << "push " << i;
    EXPECT_EQ(countRenderBufferStack(), kRenderBufferStackSize - 1);
    EXPECT_FALSE(pushRenderBufferStack());
    EXPECT_FALSE(Graphics::SaveRenderTarget());
    EXPECT_EQ(countRenderBufferStack(), kRenderBufferStackSize - 1);
    EXPECT_EQ(topRenderBufferStack().framebuffer, 7) << "every pushed level copies the one below";
    EXPECT_EQ(topRenderBufferStack().width, 16);
}

TEST_F(RenderBufferStack, RestoreLeavesTheTargetAndResetsTheFlag)
{
    EXPECT_FALSE(Graphics::RestoreRenderTarget()) << "nothing pushed";
    EXPECT_EQ(g_fake.Count("BindFramebufferEXT"), 0u);
    EXPECT_EQ(topRenderBufferStack().width, -1) << "empty entry when nothing is pushed";

    // The view's own level, then a surface on top of it.
    ASSERT_TRUE(pushRenderBufferStack());
    ASSERT_TRUE(pushRenderBufferStack());
    bindFBO(5, 64, 32);
    g_RenderTargetActive = -1;
    EXPECT_EQ(g_CurrFBOWidth, 64);

    ASSERT_TRUE(Graphics::RestoreRenderTarget());
    EXPECT_EQ(g_CurrentFrameBuffer, 0);
    EXPECT_EQ(g_CurrFBOWidth, 640) << "the size of the level below comes back";
    EXPECT_EQ(g_CurrFBOHeight, 480);
    EXPECT_EQ(g_RenderTargetActive, 1) << "the level below was drawn y upwards when it was left";
}

TEST_F(RenderBufferStack, DrawBuffersFollowTheBoundFramebuffer)
{
    bindFBO(0, 640, 480);
    EXPECT_EQ(g_fake.Count("DrawBuffer"), 1u) << "the window draws to its default buffer";
    g_fake.Clear();
    bindFBO(3, 32, 32);
    EXPECT_EQ(g_fake.Count("DrawBuffers"), 1u);
}

class RenderTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kTargetSize, kTargetSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = g_DeviceHeight = kTargetSize;
        ResetStack();
        g_GraphicsInitialised = true;
        old_view_port_x = old_view_port_y = 0;
        old_view_port_w = old_view_port_h = kTargetSize;
        m_gl.Clear(0, 0, 0, 0);
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        ResetStack();
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        old_view_port_w = old_view_port_h = 0;
        g_States.Reset();
        m_gl.Destroy();
    }

    // The room's top half in red, through the projection a 2D view uses for the current target.
    void DrawTopHalf()
    {
        GR_3D_Projection_Ortho(0, 0, kTargetSize, kTargetSize, 0);
        RoomRect(0, 0, kTargetSize, kTargetSize / 2, kRed);
        Graphics::Flush();
    }

    OffscreenGL m_gl;
};

TEST_F(RenderTarget, QuadIsUprightInTheWindowAndInATarget)
{
    GLRenderTarget target(kTargetSize, kTargetSize);
    ASSERT_TRUE(target.isOk());
    EXPECT_FLOAT_EQ(target.aspectWbyH(), 1.0f);

    DrawTopHalf();
    // The window's rows count from the bottom: the room's top is the last row.
    EXPECT_EQ(m_gl.Pixel(4, kTargetSize - 1), kRed);
    EXPECT_EQ(m_gl.Pixel(4, 0), kClear);
    // Saved as a file, the picture reads top row first, as it is seen.
    static std::vector<uint8_t> s_file;
    g_WriteSaveFile = [](const char*, const void* data, int n) {
        s_file.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        return true;
    };
    ASSERT_TRUE(target.saveToPNGNamed("view.png"));
    g_WriteSaveFile = nullptr;
    int w = 0, h = 0;
    const uint8_t* png = ReadPNGFile(s_file.data(), int(s_file.size()), &w, &h, false);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w, kTargetSize);
    auto word = [&](int x, int y) {
        const uint8_t* p = png + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(word(4, 0), kRed);
    EXPECT_EQ(word(4, h - 1), kClear);
    FreePNGFile();

    ASSERT_TRUE(Graphics::SaveRenderTarget());
    bindFBO(int(target.renderBuffer()), kTargetSize, kTargetSize);
    g_RenderTargetActive = -1;
    m_gl.Clear(0, 0, 0, 0);
    DrawTopHalf();
    // A target is sampled as a texture whose first row is the image's top, so the room's top
    // must land in row 0.
    EXPECT_EQ(m_gl.Pixel(4, 0), kRed);
    EXPECT_EQ(m_gl.Pixel(4, kTargetSize - 1), kClear);

    ASSERT_TRUE(Graphics::RestoreRenderTarget());
    EXPECT_EQ(g_RenderTargetActive, 1);
    EXPECT_EQ(m_gl.Pixel(4, kTargetSize - 1), kRed) << "the window was left as it was";
}

TEST_F(RenderTarget, StencilTestWorksInsideATarget)
{
    GLRenderTarget target(kTargetSize, kTargetSize);
    ASSERT_TRUE(target.isOk());
    ASSERT_TRUE(Graphics::SaveRenderTarget());
    bindFBO(int(target.renderBuffer()), kTargetSize, kTargetSize);
    g_RenderTargetActive = -1;
    GR_3D_Projection_Ortho(0, 0, kTargetSize, kTargetSize, 0);
    g_CurrFBOWidth = g_CurrFBOHeight = kTargetSize;
    Graphics::Clear(0, 1, 0, eClear_Colour | eClear_DepthStencil);

    // Mark the left half in stencil only.
    g_States.SetRenderState(eRS_StencilEnable, 1);
    g_States.SetRenderState(eRS_StencilFunc, 8);  // always
    g_States.SetRenderState(eRS_StencilRef, 1);
    g_States.SetRenderState(eRS_StencilMask, 0xFF);
    g_States.SetRenderState(eRS_StencilWriteMask, 0xFF);
    g_States.SetRenderState(eRS_StencilPass, 3);  // replace
    g_States.SetRenderState(eRS_ColorWriteEnable, 0);
    RoomRect(0, 0, kTargetSize / 2, kTargetSize, kRed);
    Graphics::Flush();

    // Then cover everything where the stencil holds the mark.
    g_States.SetRenderState(eRS_ColorWriteEnable, 15);
    g_States.SetRenderState(eRS_StencilFunc, 3);  // equal
    g_States.SetRenderState(eRS_StencilPass, 1);  // keep
    RoomRect(0, 0, kTargetSize, kTargetSize, kGreen);
    Graphics::Flush();

    EXPECT_EQ(m_gl.Pixel(2, 2), kGreen);
    EXPECT_EQ(m_gl.Pixel(kTargetSize - 3, 2), kClear);
    g_States.SetRenderState(eRS_StencilEnable, 0);
    ASSERT_TRUE(Graphics::RestoreRenderTarget());
}
