// labels: gfx_frame gl
// links: EGL
// The frame layer: the room rectangle a view area covers (plain and before the world matrix),
// and pixels grabbed from the window on a real offscreen context, top row first and clamped to
// the window.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/display.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/colours.h"

namespace {

constexpr int kFrameSize = 32;

uint32_t PixelAt(const uint8_t* block, int w, int x, int y)
{
    uint32_t p;
    std::memcpy(&p, block + (size_t(y) * size_t(w) + size_t(x)) * 4, 4);
    return p;
}

}  // namespace

TEST(ViewExtents, TableOfAreas)
{
    struct Case {
        const char* name;
        float x, y, w, h, angle;
        int want[4];
        int tolerance;  // rotated boxes meet single-precision sines
    };
    const Case cases[] = {
        {"fractional origin", 10.5f, 20, 100, 50, 0, {9, 19, 111, 70}, 0},
        {"negative origin truncates toward zero", -5.5f, -3, 10, 10, 0, {-6, -3, 5, 7}, 0},
        {"tiny angle counts as none", 0, 0, 64, 32, 0.0005f, {0, 0, 64, 32}, 0},
        {"quarter turn swaps the sides", 0, 0, 200, 100, 90, {50, -50, 150, 150}, 1},
        {"half turn keeps the box", 0, 0, 200, 100, 180, {0, 0, 200, 100}, 1},
        {"eighth turn", 0, 0, 100, 100, 45, {-20, -20, 120, 120}, 1},
    };
    for (const Case& c : cases) {
        SetViewExtents(c.x, c.y, c.w, c.h, c.angle);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(g_roomExtents[i], c.want[i], c.tolerance) << c.name << " side " << i;
    }
}

TEST(ViewExtents, TransformedExtentsUndoTheWorldMatrix)
{
    struct Case {
        const char* name;
        vxMatrix world;
        int want[4];
    };
    vxMatrix shift, scale, turn;
    shift.SetIdentity();
    shift[12] = 10, shift[13] = 20;
    scale.SetIdentity();
    scale[0] = scale[5] = 2;
    vxMatrix::SetZRotation(&turn, 90);
    const Case cases[] = {
        {"translation", shift, {-10, -20, 90, 30}},
        {"scale", scale, {0, 0, 50, 25}},
        {"quarter turn", turn, {-50, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        const int room[4] = {0, 0, 100, 50};
        std::memcpy(g_roomExtents, room, sizeof room);
        m_CurrentMatrix[eMatrix_World] = c.world;
        DirtyRoomExtents();
        UpdateTransRoomExtents();
        EXPECT_FALSE(g_transRoomExtentsDirty);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(g_transRoomExtents[i], c.want[i], 1) << c.name << " side " << i;
    }
    // Not stale: the last result stays even though the world changed behind its back.
    m_CurrentMatrix[eMatrix_World] = shift;
    UpdateTransRoomExtents();
    EXPECT_NEAR(g_transRoomExtents[0], -50, 1);
    std::memset(m_CurrentMatrix, 0, sizeof m_CurrentMatrix);
}

class Grab : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kFrameSize, kFrameSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = g_DeviceHeight = kFrameSize;
        g_GraphicsInitialised = true;
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, kFrameSize, kFrameSize);
        GR_D3D_Set_View_Area(0, 0, kFrameSize, kFrameSize, 0);
        m_gl.Clear(0, 0, 0, 0);
        // The room's top quarter in red.
        auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutColour, 6));
        const float q = kFrameSize / 4.0f;
        const float c[6][2] = {{0, 0}, {kFrameSize, 0}, {kFrameSize, q}, {0, 0}, {kFrameSize, q}, {0, q}};
        for (int i = 0; i < 6; ++i) v[i] = SVertex{c[i][0], c[i][1], 0, kRed};
        Graphics::Flush();
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        old_view_port_w = old_view_port_h = 0;
        m_gl.Destroy();
    }
    OffscreenGL m_gl;
};

TEST_F(Grab, BackBufferGrabReturnsTheTopRowFirst)
{
    int w = 4, h = kFrameSize;
    uint8_t* block = Graphics::GrabScreenRect(0, 0, 2, 0, &w, &h);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(PixelAt(block, w, 0, 0), kRed);
    EXPECT_EQ(PixelAt(block, w, 3, kFrameSize / 4 - 1), kRed);
    EXPECT_EQ(PixelAt(block, w, 0, kFrameSize / 4), 0u);
    EXPECT_EQ(PixelAt(block, w, 0, kFrameSize - 1), 0u);
    MemoryManager::Free(block);

    // A rectangle lower down: y counts from the window's top.
    w = 1, h = 2;
    block = Graphics::GrabScreenRect(0, 0, 0, kFrameSize / 4 - 1, &w, &h);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(PixelAt(block, 1, 0, 0), kRed);
    EXPECT_EQ(PixelAt(block, 1, 0, 1), 0u);
    MemoryManager::Free(block);
}

TEST_F(Grab, ScreenshotIsClampedToTheWindowNotTheRoom)
{
    // A room far larger than the window: clamping by it would read past the framebuffer.
    SetViewExtents(0, 0, 1000, 1000, 0);
    struct Case {
        const char* name;
        int x, y, w, h;
        int wantW, wantH;
        bool null;
    };
    const Case cases[] = {
        {"negative origin", -10, -10, 50, 50, kFrameSize, kFrameSize, false},
        {"overhanging right", 20, 0, 50, 8, kFrameSize - 20, 8, false},
        {"inside", 1, 1, 4, 4, 4, 4, false},
        {"past the edge", kFrameSize, 0, 5, 5, 0, 0, true},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        uint8_t* block = GR_D3D_Screenshot_Part(c.x, c.y, &w, &h);
        EXPECT_EQ(block == nullptr, c.null) << c.name;
        if (!block) continue;
        EXPECT_EQ(w, c.wantW) << c.name;
        EXPECT_EQ(h, c.wantH) << c.name;
        MemoryManager::Free(block);
    }
}

class ClearOnContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kFrameSize, kFrameSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = g_DeviceHeight = kFrameSize;
        g_GraphicsInitialised = true;
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, kFrameSize, kFrameSize);
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        g_bManualClear = false;
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        old_view_port_w = old_view_port_h = 0;
        g_States.Reset();
        m_gl.Destroy();
    }

    // A quad over the whole target in clip space at depth z, drawn only where it is nearer.
    uint32_t DrawAt(float z)
    {
        // Colour only: the depth is what the clear under test left.
        g_GL.ClearColor(0, 0, 0, 0);
        g_GL.Clear(GL_COLOR_BUFFER_BIT);
        g_States.SetRenderState(eRS_ZEnable, 1);
        g_States.SetRenderState(eRS_ZFunc, 2);  // less
        g_States.SetRenderState(eRS_ZWriteEnable, 0);
        auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, 4));
        const float c[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int i = 0; i < 4; ++i) v[i] = SVertex{c[i][0], c[i][1], z, kRed};
        Graphics::Flush();
        g_States.SetRenderState(eRS_ZEnable, 0);
        g_States.Flush();
        return m_gl.Pixel(kFrameSize / 2, kFrameSize / 2);
    }

    OffscreenGL m_gl;
};

TEST_F(ClearOnContext, DepthComesFromTheQuadOnlyOnTheManualPath)
{
    struct Case {
        const char* name;
        bool manual;
        float nearer, farther;  // clip z just in front of and behind the cleared depth
    };
    // The manual quad lies at clip z 0 (window depth 0.5); the GL clear always writes the far plane.
    const Case cases[] = {
        {"manual", true, -0.2f, 0.2f},
        {"normal", false, 0.9f, 2.0f},
    };
    for (const Case& c : cases) {
        g_bManualClear = c.manual;
        m_gl.Clear(0, 0, 0, 0);
        Graphics::Clear(0xFF00FF00u, 0.0f, 0, eClear_Colour | eClear_DepthStencil);
        EXPECT_EQ(m_gl.Pixel(3, 3), 0xFF00FF00u) << c.name << ": colour cleared";
        for (vxMatrix& m : m_CurrentMatrix) m.SetIdentity();
        EXPECT_EQ(DrawAt(c.nearer), kRed) << c.name;
        EXPECT_EQ(DrawAt(c.farther), 0u) << c.name;
    }
}
