// labels: draw gl
// links: EGL vx_gamedata_writer
// The immediate vector shape on a real offscreen context: a mask drawn by one call holds the
// shapes of the next calls inside it until a shape deeper than the mask reaches is drawn, or id -2
// ends it and puts the stencil and write states back; id -1 and an id no shape has draw nothing;
// a mask whose sprite goes is dropped with it.
#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "tests/draw/room_view.h"
#include "tests/gfx/gl_context.h"
#include "tools/gamedata/vector_sprite_writer.h"

namespace {

constexpr int kShapeView = 64;
constexpr uint32_t kShapeRed = 0x0000FF, kShapeBlue = 0xFF0000, kShapeBlack = 0x000000;

// Shape 1 a red square, 2 a smaller square inside it (the mask), 3 a blue square.
const char* const kShapes = R"(
shape
fill solid 255 0 0 255
polygon 0 0 0 40 0 40 40 0 40
shape
fill solid 255 255 255 255
polygon 0 10 10 30 10 30 30 10 30
shape
fill solid 0 0 255 255
polygon 0 0 0 40 0 40 40 0 40
frame
place 0 1 0 0
)";

class VectorShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kShapeView, kShapeView)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        RoomView_Up(kShapeView);
        const gamedata::VectorSprite v = gamedata::VectorSpriteFromText(kShapes);
        ASSERT_TRUE(m_sprite.BuildSWFData(v.data.data(), v.data.data() + v.data.size(), 0, 0));
        Graphics::Clear(0, 1.0f, 0, 3);
    }
    void TearDown() override
    {
        m_sprite.Clear();
        RoomView_Down();
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }
    void Shape(int id, int depth, int clip, float x)
    {
        m_sprite.DrawShape(id, depth, clip, x, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1);
    }
    // The pixel at room (x, y) as 0xBBGGRR, each channel rounded to 0 or 255: the fills' alpha
    // of 254 over black leaves 253.
    uint32_t Room(int x, int y)
    {
        Graphics::Flush();
        const uint32_t p = m_gl.Pixel(x, kShapeView - 1 - y);
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k)
            if (((p >> (8 * k)) & 0xFF) >= 128) out |= 0xFFu << (8 * k);
        return out;
    }
    CSprite m_sprite;
    OffscreenGL m_gl;
};

TEST_F(VectorShape, AMaskHoldsTheNextShapesUntilADeeperOneEndsIt)
{
    Shape(2, 1, 5, 0);  // the mask writes no colour
    EXPECT_EQ(Room(20, 20), kShapeBlack);
    Shape(1, 2, 0, 0);
    EXPECT_EQ(Room(20, 20), kShapeRed);
    EXPECT_EQ(Room(5, 5), kShapeBlack) << "drawn outside the mask";
    Shape(3, 6, 0, 24);  // deeper than the mask reaches: drawn whole
    EXPECT_EQ(Room(50, 5), kShapeBlue);
    EXPECT_EQ(Room(26, 20), kShapeBlue);
    EXPECT_EQ(Room(5, 5), kShapeBlack);
    EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
}

TEST_F(VectorShape, IdMinusTwoEndsTheMasksAndPutsTheStatesBack)
{
    const uint32_t colourWrite = g_States.GetRenderState(eRS_ColorWriteEnable);
    Shape(2, 1, 5, 0);
    Shape(-1, 2, 0, 0);  // nothing, the mask stays
    Shape(99, 2, 0, 0);  // no shape has the id
    EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 1u);
    Shape(-2, 0, 0, 0);
    EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
    EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), colourWrite);
    Shape(1, 2, 0, 0);
    EXPECT_EQ(Room(5, 5), kShapeRed) << "the mask was not ended";
    EXPECT_EQ(Room(20, 20), kShapeRed);
    Shape(-2, 0, 0, 0);  // with no mask: nothing
    EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
    // The sprite's data goes while its mask is in force: the mask is dropped with it.
    Shape(2, 1, 5, 0);
    m_sprite.Clear();
    EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
    Shape(-2, 0, 0, 0);
}

}  // namespace
