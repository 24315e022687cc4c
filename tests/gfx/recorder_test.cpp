// labels: gfx gl
// links: EGL
// The graphics recorder: pieces of every type normalised into its three lists, growth by
// doubling, re-colouring of only the vertices that took the drawing colour, the triangles cut
// into static buffers of at most 999999 vertices, and a recording drawn back at an offset on a
// real offscreen context.
#include <gtest/gtest.h>

#include <vector>

#include "runner/core/memory.h"

#include "runner/gfx/gl/graphics_recorder.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/gfx/prim_3d.h"
#include "tests/gfx/gl_context.h"

namespace {

using V = SVertexNormal_Float;

std::vector<V> Numbered(int n)
{
    std::vector<V> v(size_t(n), V{});
    for (int i = 0; i < n; ++i) v[size_t(i)].x = float(i);
    return v;
}

std::vector<int> Order(const V* v, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(int(v[i].x));
    return out;
}

TEST(GraphicsRecorder, PiecesOfEveryTypeBecomeListsOfTrianglesLinesAndPoints)
{
    struct Case {
        ePrimType kind;
        int count;
        std::vector<int> triangles, lines, points;
    };
    const Case cases[] = {
        {ePrim_TriangleStrip, 5, {0, 1, 2, 3, 2, 1, 2, 3, 4}, {}, {}},
        {ePrim_TriangleFan, 4, {0, 1, 2, 0, 2, 3}, {}, {}},
        {ePrim_LineStrip, 3, {}, {0, 1, 1, 2}, {}},
        {ePrim_TriangleList, 3, {0, 1, 2}, {}, {}},
        {ePrim_LineList, 4, {}, {0, 1, 2, 3}, {}},
        {ePrim_PointList, 2, {}, {}, {0, 1}},
        {ePrimType(9), 2, {}, {}, {0, 1}},
        // Too short to make a line or a triangle.
        {ePrim_LineStrip, 1, {}, {}, {}},
        {ePrim_TriangleStrip, 2, {}, {}, {}},
        {ePrim_TriangleFan, 2, {}, {}, {}},
    };
    for (const Case& c : cases) {
        GraphicsRecorder r;
        const std::vector<V> v = Numbered(c.count);
        r.AddPrims(c.kind, c.count, v.data());
        EXPECT_EQ(Order(r.m_triangles, r.m_triangleCount), c.triangles) << c.kind << " of " << c.count;
        EXPECT_EQ(Order(r.m_lines, r.m_lineCount), c.lines) << c.kind << " of " << c.count;
        EXPECT_EQ(Order(r.m_points, r.m_pointCount), c.points) << c.kind << " of " << c.count;
    }
}

TEST(GraphicsRecorder, ListsGrowByDoublingAndShrinkToTheirCount)
{
    V* a = nullptr;
    int capacity = 0, count = 0;
    a = GraphicsRecorder::ReAllocVerts(a, capacity, count, 3);
    EXPECT_EQ(capacity, 3);
    a = GraphicsRecorder::ReAllocVerts(a, capacity, count, 4);
    EXPECT_EQ(capacity, 12);
    EXPECT_EQ(count, 7);
    a = GraphicsRecorder::ReAllocVerts(a, capacity, count, 0);
    EXPECT_EQ(count, 7);
    a = GraphicsRecorder::ReAllocVerts(a, capacity, count, -1);
    EXPECT_EQ(capacity, 7);
    MemoryManager::Free(a);
}

TEST(GraphicsRecorder, ReColouringChangesOnlyWhatTookTheDrawingColour)
{
    GraphicsRecorder r;
    r.m_colour = 0xFFFFFFFE;
    std::vector<V> v = Numbered(3);
    v[0].colour = 0xFFFFFFFE;  // the drawing colour
    v[1].colour = 0xFFFFFFFF;  // given white
    v[2].colour = 0xFFFFFFFE;
    r.AddPrims(ePrim_TriangleList, 3, v.data());
    r.AddPrims(ePrim_LineList, 2, v.data());
    r.ChangeColour(0xFF0000FF);
    EXPECT_EQ(r.m_triangles[0].colour, 0xFF0000FEu);
    EXPECT_EQ(r.m_triangles[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(r.m_lines[0].colour, 0xFF0000FEu);
    r.ChangeColour(0xFFFF0000);
    EXPECT_EQ(r.m_triangles[2].colour, 0xFFFF0000u);
    EXPECT_EQ(r.m_triangles[1].colour, 0xFFFFFFFFu);
    // A recorder whose own colour was given is fixed.
    GraphicsRecorder fixed;
    fixed.m_colour = 0xFFFFFFFF;
    fixed.AddPrims(ePrim_PointList, 1, v.data() + 1);
    fixed.ChangeColour(0xFF00FF00);
    EXPECT_EQ(fixed.m_points[0].colour, 0xFFFFFFFFu);
}

TEST(GraphicsRecorder, TheBuilderFeedsAnInstalledRecorder)
{
    GraphicsRecorder r;
    g_pRecorder = &r;
    GR_3D_Draw_Block(0, 0, 0, 1, 1, 1, -1, 1, 1);
    g_pRecorder = nullptr;
    EXPECT_EQ(r.m_triangleCount, 36);
}

class RecorderGL : public ::testing::Test {
protected:
    static constexpr int kSize = 32;
    void SetUp() override
    {
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_GraphicsInitialised = true;
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        g_GraphicsInitialised = false;
        g_States.Reset();
        m_gl.Destroy();
    }
    OffscreenGL m_gl;
};

TEST_F(RecorderGL, TwoMillionTriangleVerticesMakeThreeBuffers)
{
    std::vector<V> v(2000001, V{});
    HWBufferSet* set = CreateVertexBuffer(v.data(), 2000000);
    ASSERT_EQ(set->count, 3);
    EXPECT_EQ(set->buffers[0].count, 999999);
    EXPECT_EQ(set->buffers[1].count, 999999);
    EXPECT_EQ(set->buffers[2].count, 2);
    GraphicsRecorder r;
    r.m_hwBuffers = set;  // the recorder owns it from here and lets it go with itself
}

TEST_F(RecorderGL, ARecordingDrawsAtItsOffsetAndAgainAfterReColouring)
{
    m_gl.Clear(0, 0, 0, 1);
    GraphicsRecorder r;
    r.m_colour = 0xFF00FF00;
    // A square of clip space from (-1, -1) to (0, 0), and a point beside it.
    const V tri[4] = {{-1, -1, 0, 0, 0, 1, 0xFF00FF00, 0, 0},
                      {0, -1, 0, 0, 0, 1, 0xFF00FF00, 0, 0},
                      {-1, 0, 0, 0, 0, 1, 0xFF00FF00, 0, 0},
                      {0, 0, 0, 0, 0, 1, 0xFF00FF00, 0, 0}};
    r.AddPrims(ePrim_TriangleStrip, 4, tri);
    r.Draw(1, 1, 0);  // moved to the top-right quarter
    EXPECT_EQ(m_gl.Pixel(24, 24), 0xFF00FF00u);
    EXPECT_EQ(m_gl.Pixel(8, 8), 0xFF000000u);
    ASSERT_NE(r.m_hwBuffers, nullptr);
    r.ChangeColour(0xFF0000FF);
    EXPECT_EQ(r.m_hwBuffers, nullptr);
    r.Draw(0, 0, 0);
    EXPECT_EQ(m_gl.Pixel(8, 8), 0xFF0000FEu);
    // The world matrix is back as it was.
    vxMatrix world;
    Graphics::GetMatrix(eMatrix_World, world.m);
    EXPECT_EQ(world[12], 0);
}

}  // namespace
