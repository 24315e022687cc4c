// labels: gfx gl
// links: EGL
// The 3D builder: pieces handed on at the type's limit, strips, fans and line strips carried on
// into the next piece with their winding, colours marked by where they came from, page-entry
// coordinates mapped onto the page, the curved shapes' step limits; and the six shapes drawn on a
// real offscreen context with depth and a light, compared with the stored picture.
#include <gtest/gtest.h>

#include <vector>

#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/graphics_recorder.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/gfx/lights.h"
#include "runner/gfx/prim_3d.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"
#include "tests/gfx/gl_context.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace {

// Collects every piece the builder hands on, as it was handed.
struct Pieces {
    Pieces() { g_pRecorder = &recorder; }
    ~Pieces() { g_pRecorder = nullptr; }
    GraphicsRecorder recorder;
};

bool Same(const SVertexNormal_Float& a, const SVertexNormal_Float& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.colour == b.colour;
}

TEST(Builder3D, LongStripsFansAndLineStripsContinueInTheNextPiece)
{
    struct Case {
        int kind, count, expectTriangles, expectLines;
    };
    // A strip of n gives n - 2 triangles whole; the second piece repeats two vertices and
    // adds none, so the count is the same as one long strip's.
    const Case cases[] = {
        {ePrim_TriangleStrip, 1500, 1498, 0},
        {ePrim_TriangleFan, 1500, 1498, 0},
        {ePrim_LineStrip, 2500, 0, 2499},
        {ePrim_TriangleList, 2997, 999, 0},
    };
    for (const Case& c : cases) {
        Pieces p;
        GR_3D_Primitive_Begin(c.kind, -1);
        for (int i = 0; i < c.count; ++i) GR_3D_Vertex(float(i), float(i % 2), 0);
        GR_3D_Primitive_End();
        EXPECT_EQ(p.recorder.m_triangleCount, c.expectTriangles * 3) << c.kind;
        EXPECT_EQ(p.recorder.m_lineCount, c.expectLines * 2) << c.kind;
    }
}

TEST(Builder3D, AStripKeepsItsWindingAcrossPieces)
{
    Pieces p;
    GR_3D_Primitive_Begin(ePrim_TriangleStrip, -1);
    std::vector<SVertexNormal_Float> given;
    for (int i = 0; i < 1500; ++i) {
        GR_3D_Vertex(float(i), float(i % 2), 0);
        given.push_back(g_prim_v[prim_numb - 1]);
    }
    GR_3D_Primitive_End();
    // Triangle k of one long strip, turned round on odd k, is triangle k of the recording.
    ASSERT_EQ(p.recorder.m_triangleCount, 1498 * 3);
    for (int k = 0; k < 1498; ++k) {
        const SVertexNormal_Float* t = p.recorder.m_triangles + k * 3;
        const int a = k % 2 == 0 ? k : k + 2, c = k % 2 == 0 ? k + 2 : k;
        ASSERT_TRUE(Same(t[0], given[a]) && Same(t[1], given[k + 1]) && Same(t[2], given[c])) << "triangle " << k;
    }
}

TEST(Builder3D, AFanGoesOnFromItsCentreAndItsLastVertex)
{
    Pieces p;
    GR_3D_Primitive_Begin(ePrim_TriangleFan, -1);
    for (int i = 0; i < 1500; ++i) GR_3D_Vertex(float(i), 0, 0);
    GR_3D_Primitive_End();
    // The first triangle of the second piece: the centre, the 1000th vertex and the 1001st.
    const SVertexNormal_Float* t = p.recorder.m_triangles + 998 * 3;
    EXPECT_EQ(t[0].x, 0);
    EXPECT_EQ(t[1].x, 999);
    EXPECT_EQ(t[2].x, 1000);
}

TEST(Builder3D, ColoursRecordWhetherTheyWereGiven)
{
    Pieces p;
    Draw_Color = 0xFF0000FF;
    GR_3D_Primitive_Begin(ePrim_PointList, -1);
    GR_3D_Vertex(0, 0, 0);
    GR_3D_Vertex_Color(0, 0, 0, 0x0000FE, 1);
    GR_3D_Vertex_N_Texture_Color(0, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0x123456, 0.5f);
    GR_3D_Primitive_End();
    ASSERT_EQ(p.recorder.m_pointCount, 3);
    EXPECT_EQ(p.recorder.m_points[0].colour, 0xFF0000FEu);
    EXPECT_EQ(p.recorder.m_points[1].colour, 0xFF0000FFu);
    EXPECT_EQ(p.recorder.m_points[2].colour, 0x7F123457u);
    EXPECT_EQ(p.recorder.m_points[2].nz, 1);
    Draw_Color = 0xFFFFFFFF;
}

TEST(Builder3D, KindsOutsideTheTableDrawNothing)
{
    Pieces p;
    GR_3D_Primitive_Begin(9, -1);
    for (int i = 0; i < 2000; ++i) GR_3D_Vertex(0, 0, 0);
    GR_3D_Primitive_End();
    EXPECT_EQ(p.recorder.m_pointCount + p.recorder.m_lineCount + p.recorder.m_triangleCount, 0);
}

TEST(Builder3D, CurvedShapesKeepTheirStepsInRange)
{
    struct Case {
        int steps, sideTriangles;
    };
    // The open cylinder's side: a strip of 2 (n + 1) vertices, 2n triangles.
    const Case cylinders[] = {{2, 6}, {3, 6}, {24, 48}, {500, 256}};
    for (const Case& c : cylinders) {
        Pieces p;
        GR_3D_Draw_Cylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, false, c.steps);
        EXPECT_EQ(p.recorder.m_triangleCount, c.sideTriangles * 3) << c.steps;
    }
    // An ellipsoid of n steps has max(2, (n + 1) / 2) bands of 2n triangles each.
    const Case ellipsoids[] = {{3, 2 * 6}, {4, 2 * 8}, {128, 64 * 256}};
    for (const Case& c : ellipsoids) {
        Pieces p;
        GR_3D_Draw_Ellipsoid(0, 0, 0, 1, 1, 1, -1, 1, 1, c.steps);
        EXPECT_EQ(p.recorder.m_triangleCount, c.sideTriangles * 3) << c.steps;
    }
}

TEST(Builder3D, AWallOrFloorOfNoLengthDrawsNothing)
{
    Pieces p;
    GR_3D_Draw_Wall(3, 4, 0, 3, 4, 10, -1, 1, 1);
    GR_3D_Draw_Floor(3, 0, 5, 3, 8, 5, -1, 1, 1);
    EXPECT_EQ(p.recorder.m_triangleCount, 0);
    GR_3D_Draw_Wall(0, 0, 0, 4, 0, 10, -1, 1, 1);
    ASSERT_EQ(p.recorder.m_triangleCount, 6);
    // Facing away from +y for a wall running along +x.
    EXPECT_EQ(p.recorder.m_triangles[0].ny, -1);
}

constexpr int kShapesSize = 96;

class Shapes3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kShapesSize, kShapesSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        g_DeviceWidth = g_DeviceHeight = kShapesSize;
        g_GraphicsInitialised = true;
        GR_Texture_Init();
    }
    void TearDown() override
    {
        if (g_UsingGL2 != 1) return;
        Graphics::Flush();
        for (int i = 0; i < kMaxLights; ++i) GR_3D_Light_Enable(i, false);
        GR_TPE_Clear();
        GR_Texture_Init();
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        g_States.Reset();
        m_gl.Destroy();
    }

    std::vector<uint8_t> TopDown()
    {
        Graphics::Flush();
        return m_gl.TopDownPixels();
    }

    OffscreenGL m_gl;
};

TEST_F(Shapes3D, APageEntryMapsCoordinatesOntoItsPage)
{
    const std::vector<uint8_t> white(256 * 64 * 4, 255);
    const int id = GR_Texture_Create_And_Fill(256, 64, white.data(), uint32_t(white.size()));
    VXTPageEntry e = {64, 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(id)};
    GR_TPE_Register(&e);
    Pieces p;
    GR_3D_Primitive_Begin(ePrim_PointList, reinterpret_cast<intptr_t>(&e));
    GR_3D_Vertex_Texture(0, 0, 0, 0.5f, 1);
    GR_3D_Primitive_End();
    ASSERT_EQ(p.recorder.m_pointCount, 1);
    EXPECT_FLOAT_EQ(p.recorder.m_points[0].u, 0.3125f);
    EXPECT_FLOAT_EQ(p.recorder.m_points[0].v, 0.5f);
    // An address that is no entry the runner handed out draws untextured, coordinates as given.
    VXTPageEntry stray = e;
    GR_3D_Primitive_Begin(ePrim_PointList, reinterpret_cast<intptr_t>(&stray));
    EXPECT_EQ(prim_tex, -1);
    GR_TPE_Unregister(&e);
}

TEST_F(Shapes3D, TheSixShapesDrawnWithDepthAndALight)
{
    m_gl.Clear(0.1f, 0.1f, 0.2f, 1);
    GR_D3D_Set_Texture_Repeat(false);
    vxMatrix world, view, projection;
    world.SetIdentity();
    const vxVector3 eye = {0, -90, 70}, at = {0, 0, 0}, up = {0, 0, 1};
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    vxMatrix::PerspectiveFovLH(&projection, 45 * kDegToRad, 1, 1, 1000);
    Graphics::SetMatrices(world.m, view.m, projection.m);
    g_States.SetRenderState(eRS_ZEnable, 1);
    g_States.SetRenderState(eRS_ZWriteEnable, 1);
    g_States.SetRenderState(eRS_ZFunc, 4);
    g_States.SetRenderState(eRS_CullMode, eCull_None);
    g_States.SetRenderState(eRS_Lighting, 1);
    GR_3D_Set_Ambient(0xFF404040);
    GR_3D_Light_Define_Direction(0, -0.4f, 0.6f, -0.7f, 0xFFFFFFFF);
    GR_3D_Light_Enable(0, true);

    const uint32_t palette[] = {0xFF3030E0, 0xFF30E030, 0xFFE03030, 0xFF30E0E0, 0xFFE0E030, 0xFFE030E0};
    Draw_Color = palette[0];
    GR_3D_Draw_Block(-40, -10, 0, -20, 10, 20, -1, 1, 1);
    Draw_Color = palette[1];
    GR_3D_Draw_Cylinder(-10, -10, 0, 10, 10, 24, -1, 1, 1, true, 16);
    Draw_Color = palette[2];
    GR_3D_Draw_Cone(20, -10, 0, 40, 10, 26, -1, 1, 1, true, 16);
    Draw_Color = palette[3];
    GR_3D_Draw_Ellipsoid(-30, 20, 0, -10, 40, 20, -1, 1, 1, 16);
    Draw_Color = palette[4];
    GR_3D_Draw_Wall(0, 35, 0, 30, 25, 18, -1, 1, 1);
    Draw_Color = palette[5];
    GR_3D_Draw_Floor(-45, -40, -1, 45, 45, -1, -1, 1, 1);
    Draw_Color = 0xFFFFFFFF;

    const std::vector<uint8_t> got = TopDown();
    const int off = saved_pictures::CompareWithStored(
        got, kShapesSize, kShapesSize, std::string(VX_GFX_PICTURES) + "/shapes_3d.png", [](int, int) { return false; });
    EXPECT_EQ(off, 0) << "channels away from the stored picture (see shapes_3d.got.png in the temporary folder)";
    // Texture repeat is back as it was after every shape.
    EXPECT_FALSE(GR_D3D_Get_Texture_Repeat());
}

}  // namespace
