// labels: gfx_frame gl
// The matrix type and the current transform on the recording fake: builders against values
// worked by hand, the rotation forms agreeing, the products kept by SetMatrix, the 3D layer's
// world operations and stack, and the scissor rule of the clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/scene.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "tests/gfx/gl_fake.h"

namespace {

// Default tolerance for values near 1. Checks on larger numbers pass a looser one, and exact
// checks pass 0.
constexpr float kEps = 1e-5f;

vxMatrix Identity()
{
    vxMatrix m;
    m.SetIdentity();
    return m;
}

// With eps 0 the two matrices must be equal element by element, which the tests use for "left
// alone" and "same result" checks.
void ExpectNear(const vxMatrix& got, const vxMatrix& want, const std::string& what, float eps = kEps)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], eps) << what << " element " << i;
}

// Elements not listed are zero, so a case names just its non-zero ones. An empty list gives the
// zero matrix, used below as the singular case.
vxMatrix FromList(std::initializer_list<std::pair<int, float>> entries)
{
    vxMatrix m;
    std::memset(m.m, 0, sizeof m.m);
    for (auto& e : entries) m[e.first] = e.second;
    return m;
}

// Treats p as a row vector with w = 1, the translation sitting in elements 12 to 14. The resulting
// w is neither computed nor divided by, so this suits affine and orthographic matrices, not
// perspective ones.
vxVector3 Apply(const vxMatrix& m, vxVector3 p)
{
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

vxMatrix Current(eMatrix slot)
{
    vxMatrix m;
    Graphics::GetMatrix(slot, m.m);
    return m;
}

// An arbitrary invertible matrix with no symmetry to hide a transposed index.
vxMatrix Skewed(float k)
{
    vxMatrix m;
    // With k = 1, element 1 is 10 and element 4 is 31 % 11 = 9, so swapping row and column shows.
    // The diagonal gets 4 more, whatever k is.
    for (int i = 0; i < 16; ++i) m[i] = float((i * 7 + 3) % 11) * k + (i % 5 == 0 ? 4.0f : 0.0f);
    return m;
}

}  // namespace

TEST(Matrix, BuildersMatchHandValues)
{
    struct Case {
        const char* name;
        vxMatrix got;
        vxMatrix want;
    };
    vxMatrix ortho, persp, fov, look, lookOff;
    // Width 4 and height 2 give scales 2/4 and 2/2. Planes 1 and 3 give z scale 1/(3 - 1) = 0.5
    // and offset -0.5, so z 1 maps to 0 and z 3 to 1.
    vxMatrix::OrthoLH(&ortho, 4, 2, 1, 3);
    vxMatrix::PerspectiveLH(&persp, 2, 4, 1, 3);
    // The angle is in radians here, while the rotation builders take degrees. It spans the height:
    // cot(45 degrees) = 1 goes to element 5, and element 0 is that divided by the aspect, 1/2.
    vxMatrix::PerspectiveFovLH(&fov, 3.14159265f / 2, 2, 1, 3);
    // The up vector has length 3 on purpose: the expected axes are still of unit length.
    vxVector3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 3, 0};
    vxMatrix::LookAtLH(&look, &eye, &at, &up);
    // Looking down +x from (1, 2, 3) with z up: left-handed, the camera's x axis is +y of the world.
    vxVector3 eye2{1, 2, 3}, at2{5, 2, 3}, up2{0, 0, 1};
    // The camera axes stand in the columns: x is (0, 1, 0) at element 4, y is (0, 0, 1) at 9, z is
    // (1, 0, 0) at 2. The last row holds minus the eye's dot product with each axis: -2, -3, -1.
    vxMatrix::LookAtLH(&lookOff, &eye2, &at2, &up2);
    const Case cases[] = {
        {"ortho", ortho, FromList({{0, 0.5f}, {5, 1.0f}, {10, 0.5f}, {14, -0.5f}, {15, 1.0f}})},
        {"perspective", persp, FromList({{0, 1.0f}, {5, 0.5f}, {10, 1.5f}, {11, 1.0f}, {14, -1.5f}})},
        {"perspective fov", fov, FromList({{0, 0.5f}, {5, 1.0f}, {10, 1.5f}, {11, 1.0f}, {14, -1.5f}})},
        {"look at", look, FromList({{0, 1}, {5, 1}, {10, 1}, {14, 5}, {15, 1}})},
        {"look at off axis", lookOff, FromList({{2, 1}, {4, 1}, {9, 1}, {12, -2}, {13, -3}, {14, -1}, {15, 1}})},
    };
    for (const Case& c : cases) ExpectNear(c.got, c.want, c.name);
}

TEST(Matrix, DegenerateProjectionsGiveTheIdentity)
{
    struct Case {
        const char* name;
        // One signature fits the three builders; a and b are width and height for the first two,
        // angle and aspect for the fov form.
        void (*build)(vxMatrix*, float, float, float, float);
        float a, b, zn, zf;
    };
    const Case cases[] = {
        {"ortho zero width", vxMatrix::OrthoLH, 0, 2, 1, 3},
        {"ortho equal planes", vxMatrix::OrthoLH, 4, 2, 3, 3},
        {"perspective zero height", vxMatrix::PerspectiveLH, 2, 0, 1, 3},
        {"fov zero angle", vxMatrix::PerspectiveFovLH, 0, 1, 1, 3},
        {"fov zero aspect", vxMatrix::PerspectiveFovLH, 1, 0, 1, 3},
    };
    for (const Case& c : cases) {
        // Starts from a matrix that is not the identity, so a builder that returned without
        // writing would fail the check.
        vxMatrix m = Skewed(1);
        c.build(&m, c.a, c.b, c.zn, c.zf);
        ExpectNear(m, Identity(), c.name, 0);
    }
}

TEST(Matrix, RotationFormsAgree)
{
    vxMatrix z90;
    vxMatrix::SetZRotation(&z90, 90);
    // Positive angles take +x to -y, so element 1 of the z rotation is -1 at 90 degrees.
    vxVector3 p = Apply(z90, {1, 0, 0});
    EXPECT_NEAR(p.x, 0, kEps);
    EXPECT_NEAR(p.y, -1, kEps);
    EXPECT_NEAR(p.z, 0, kEps);

    struct Case {
        const char* name;
        void (*build)(vxMatrix*, float);
        // The lengths 3, 0.5 and 2 are not 1, so the comparison also covers the normalising.
        vxVector3 axis;
    };
    const Case cases[] = {
        {"x", vxMatrix::SetXRotation, {3, 0, 0}},
        {"y", vxMatrix::SetYRotation, {0, 0.5f, 0}},
        {"z", vxMatrix::SetZRotation, {0, 0, 2}},
    };
    for (const Case& c : cases)
        for (float angle : {30.0f, 90.0f, -145.0f}) {
            vxMatrix fixed, byAxis;
            c.build(&fixed, angle);
            // A copy, because the builder writes the normalised axis back through the pointer and
            // the case is const.
            vxVector3 axis = c.axis;
            // The axis form turns the other way from the fixed-axis forms, hence the negated
            // angle.
            vxMatrix::CreateRotationAxis(&byAxis, &axis, -angle);
            ExpectNear(byAxis, fixed, std::string(c.name) + " " + std::to_string(angle));
            EXPECT_NEAR(std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z), 1.0f, kEps)
                << "axis normalised in place";
        }
}

TEST(Matrix, ProductsTransposeAndInverse)
{
    vxMatrix a = Skewed(1), b = Skewed(-0.5f), out;
    vxMatrix::Multiply(&out, &a, &b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Row r of a times column c of b, worked out independently of Multiply.
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[4 * r + k] * b[4 * k + c];
            EXPECT_FLOAT_EQ(out[4 * r + c], s);
        }
    // The member form may write over either operand.
    vxMatrix inA = a, inB = b;
    // Writing elements straight into the destination would spoil operand values still to be read,
    // so the result must match the separate-output product exactly.
    inA.Multiply(&inA, &b);
    ExpectNear(inA, out, "result over first operand", 0);
    inB.Multiply(&a, &inB);
    ExpectNear(inB, out, "result over second operand", 0);

    // a x b applies a first.
    vxMatrix t = Identity(), s = Identity(), ts;
    t[12] = 3;
    s[0] = 2;
    vxMatrix::Multiply(&ts, &t, &s);
    // Translate then scale gives (1 + 3) * 2 = 8; the other order would give 1 * 2 + 3 = 5.
    EXPECT_FLOAT_EQ(Apply(ts, {1, 0, 0}).x, 8.0f);

    vxMatrix tr;
    vxMatrix::Transpose(&tr, &a);
    EXPECT_EQ(tr[1], a[4]);
    EXPECT_EQ(tr[14], a[11]);

    vxMatrix inv = a, check;
    // Invert works in place, so a is kept for the product check. The looser tolerance there allows
    // for rounding in the inverse.
    ASSERT_TRUE(inv.Invert());
    vxMatrix::Multiply(&check, &a, &inv);
    ExpectNear(check, Identity(), "a x inverse", 1e-4f);

    vxMatrix zero = FromList({});
    EXPECT_FALSE(zero.Invert());
    ExpectNear(zero, FromList({}), "singular matrix left alone", 0);
}

// The code under test keeps its state in globals, so the fixture sets a known state before a test
// and undoes it afterwards.
class Transform : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_UsingGL2 = 1;
        g_RenderTargetActive = 1;
        g_States.Reset();
        g_States.Force();
        // Matrix changes, clears and frame starts are ignored while this is false.
        g_GraphicsInitialised = true;
        // Written directly to the slots; with all of them the identity, the two product slots
        // agree with their factors from the start.
        for (vxMatrix& m : m_CurrentMatrix) m.SetIdentity();
        GR_3D_Transform_Stack_Clear();
        // Comes last so that calls recorded during set-up do not count in a test.
        g_fake.Clear();
    }
    void TearDown() override
    {
        // Sends any vertices a test left pending while the graphics still count as up and before
        // their storage goes.
        Graphics::Flush();
        VertexBatch_FreeStorage();
        g_GraphicsInitialised = false;
        g_bManualClear = false;
        g_States.Reset();
        g_UsingGL2 = -1;
        std::memset(m_CurrentMatrix, 0, sizeof m_CurrentMatrix);
    }
};

TEST_F(Transform, SetMatrixRecomputesTheProducts)
{
    vxMatrix view = Skewed(0.25f), proj = Skewed(-1), world = Skewed(0.5f);
    int id = g_MatrixSetID;
    Graphics::SetMatrix(eMatrix_World, world.m);
    Graphics::SetMatrix(eMatrix_View, view.m);
    EXPECT_EQ(g_MatrixSetID, id + 2);
    vxMatrix wv, wvp;
    vxMatrix::Multiply(&wv, &world, &view);
    // Products of entries around 10 reach the hundreds, so the tolerance grows with the number of
    // factors.
    ExpectNear(Current(eMatrix_WorldView), wv, "world-view after view", 1e-3f);
    ExpectNear(Current(eMatrix_WorldViewProjection), wv, "projection still identity", 1e-3f);

    // A projection change leaves world-view alone and redoes only the full product.
    Graphics::SetMatrix(eMatrix_Projection, proj.m);
    vxMatrix::Multiply(&wvp, &wv, &proj);
    ExpectNear(Current(eMatrix_WorldView), wv, "world-view after projection", 1e-3f);
    ExpectNear(Current(eMatrix_WorldViewProjection), wvp, "wvp after projection", 1e-2f);

    // Writing a product slot directly does not stick.
    vxMatrix junk = Skewed(9);
    Graphics::SetMatrix(eMatrix_WorldView, junk.m);
    Graphics::SetMatrix(eMatrix_WorldViewProjection, junk.m);
    ExpectNear(Current(eMatrix_WorldView), wv, "world-view rewritten", 1e-3f);
    ExpectNear(Current(eMatrix_WorldViewProjection), wvp, "wvp rewritten", 1e-2f);
    // The two overwritten product writes still moved the stamp: two calls, then the projection,
    // then these two make five.
    EXPECT_EQ(g_MatrixSetID, id + 5);

    // One call for all three: one stamp.
    Graphics::SetMatrices(Identity().m, Identity().m, Identity().m);
    EXPECT_EQ(g_MatrixSetID, id + 6);
    ExpectNear(Current(eMatrix_WorldViewProjection), Identity(), "all identity");
    Graphics::SetMatrices(nullptr, nullptr, proj.m);
    // World and view are the identity by now, so the full product is the projection itself.
    ExpectNear(Current(eMatrix_WorldViewProjection), proj, "projection only");
    ExpectNear(Current(eMatrix_View), Identity(), "view untouched by null");
}

TEST_F(Transform, NothingChangesBeforeInitialisation)
{
    g_GraphicsInitialised = false;
    int id = g_MatrixSetID;
    vxMatrix m = Skewed(2);
    Graphics::SetMatrix(eMatrix_View, m.m);
    Graphics::SetMatrices(m.m, m.m, m.m);
    Graphics::Clear(0xFF0000FF, 0, 0, eClear_Colour);
    EXPECT_EQ(g_MatrixSetID, id);
    ExpectNear(Current(eMatrix_View), Identity(), "view", 0);
    EXPECT_EQ(g_fake.Count("Clear"), 0u);
}

TEST_F(Transform, ProjectionChangeSendsTheCullModeAgain)
{
    Graphics::SetRenderState(eRS_CullMode, eCull_CW);
    Graphics::Flush();
    g_fake.Clear();
    vxMatrix flipped = Identity();
    flipped[5] = -1;
    g_RenderTargetActive = -1;
    // No render state is set after the log is cleared, so a FrontFace call must come from the
    // projection change.
    Graphics::SetMatrix(eMatrix_Projection, flipped.m);
    Graphics::Flush();
    EXPECT_GT(g_fake.Count("FrontFace"), 0u) << "winding follows the new target";
}

TEST_F(Transform, WorldOperations)
{
    GR_3D_Transform_Set_Scaling(2, 2, 2);
    GR_3D_Transform_Add_Translation(5, 6, 7);
    float x = 1, y = 0, z = 0;
    // The vertex is changed in place: (1 * 2 + 5, 0 + 6, 0 + 7). Translating before scaling would
    // give x = 12.
    GR_3D_TransformVertex(x, y, z);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FLOAT_EQ(y, 6);
    EXPECT_FLOAT_EQ(z, 7);

    // Here both forms take the same sign of angle, unlike the matrix builders compared above.
    GR_3D_Transform_Set_Rotation_Axis(0, 0, 1, 90);
    vxMatrix byAxis = Current(eMatrix_World);
    GR_3D_Transform_Set_Rotation_Z(90);
    ExpectNear(byAxis, Current(eMatrix_World), "axis and z rotation");

    GR_3D_Transform_Set_Translation(1, 0, 0);
    // The origin moves to (1, 0, 0) and then turns to (0, -1, 0). Rotating first would leave it at
    // (1, 0, 0).
    GR_3D_Transform_Add_Rotation_Z(90);
    x = 0, y = 0, z = 0;
    GR_3D_TransformVertex(x, y, z);
    EXPECT_NEAR(x, 0, kEps);
    EXPECT_NEAR(y, -1, kEps) << "the added rotation comes after the translation";
}

TEST_F(Transform, OrthoProjectionMapsTheRoomRectangleToClipSpace)
{
    struct Case {
        int target;
        float topY;  // clip y of the room's top edge
    };
    for (Case c : {Case{1, 1.0f}, Case{-1, -1.0f}}) {
        g_RenderTargetActive = c.target;
        GR_3D_Projection_Ortho(100, 50, 200, 100, 0);
        // World is the identity from SetUp, so this product is view times projection. The corners
        // are x 100 to 100 + 200 and y 50 to 50 + 100; target -1 flips y.
        const vxMatrix& wvp = m_CurrentMatrix[eMatrix_WorldViewProjection];
        vxVector3 tl = Apply(wvp, {100, 50, 0}), br = Apply(wvp, {300, 150, 0});
        EXPECT_NEAR(tl.x, -1, kEps) << c.target;
        EXPECT_NEAR(tl.y, c.topY, kEps) << c.target;
        EXPECT_NEAR(br.x, 1, kEps) << c.target;
        EXPECT_NEAR(br.y, -c.topY, kEps) << c.target;
    }
}

TEST_F(Transform, WorldStackLimitsAndRestores)
{
    EXPECT_TRUE(GR_3D_Transform_Stack_Empty());
    EXPECT_FALSE(GR_3D_Transform_Stack_Pop());
    EXPECT_FALSE(GR_3D_Transform_Stack_Top());
    EXPECT_FALSE(GR_3D_Transform_Stack_Discard());
    // The bound is inclusive: MAXMSTACK + 1 pushes succeed, and the next one fails.
    for (int i = 0; i <= MAXMSTACK; ++i) {
        GR_3D_Transform_Set_Translation(float(i), 0, 0);
        ASSERT_TRUE(GR_3D_Transform_Stack_Push()) << "push " << i + 1;
    }
    GR_3D_Transform_Set_Translation(999, 0, 0);
    EXPECT_FALSE(GR_3D_Transform_Stack_Push()) << "push 52";
    // Top reloads the last pushed matrix over the 999 translation and keeps it on the stack.
    // Discard then drops that entry, so Pop restores the one below, MAXMSTACK - 1.
    EXPECT_TRUE(GR_3D_Transform_Stack_Top());
    EXPECT_FLOAT_EQ(Current(eMatrix_World)[12], float(MAXMSTACK));
    EXPECT_TRUE(GR_3D_Transform_Stack_Discard());
    EXPECT_TRUE(GR_3D_Transform_Stack_Pop());
    EXPECT_FLOAT_EQ(Current(eMatrix_World)[12], float(MAXMSTACK - 1));
    GR_3D_Transform_Stack_Clear();
    EXPECT_TRUE(GR_3D_Transform_Stack_Empty());
}

TEST(Depth, LimitedToTheDepthRange)
{
    // Values beyond 16000 either way are clamped, and the limit itself passes unchanged.
    const std::pair<float, float> cases[] = {{20000, 16000}, {-20000, -16000}, {123.5f, 123.5f}, {16000, 16000}};
    for (auto c : cases) {
        GR_3D_Set_Depth(c.first);
        EXPECT_EQ(GR_Depth, c.second) << c.first;
    }
    GR_3D_Set_Depth(0);
}

TEST_F(Transform, ClearTurnsScissorOffOnlyForTheWholeTarget)
{
    struct Case {
        const char* name;
        int x, y, w, h;
        bool scissorOff;
    };
    // The scissor test goes off when the viewport starts at 0,0 and its size matches the buffer's,
    // in either orientation. Otherwise it stays on, limiting the clear to the viewport.
    g_CurrFBOWidth = 64;
    g_CurrFBOHeight = 32;
    const Case cases[] = {
        {"whole target", 0, 0, 64, 32, true},
        {"swapped orientation", 0, 0, 32, 64, true},
        {"smaller viewport", 0, 0, 32, 32, false},
        {"offset viewport", 1, 0, 64, 32, false},
    };
    const std::string off = "Disable " + std::to_string(GL_SCISSOR_TEST);
    const std::string on = "Enable " + std::to_string(GL_SCISSOR_TEST);
    for (const Case& c : cases) {
        old_view_port_x = c.x, old_view_port_y = c.y, old_view_port_w = c.w, old_view_port_h = c.h;
        g_fake.Clear();
        Graphics::Clear(0, 0.5f, 0, eClear_Colour | eClear_DepthStencil);
        EXPECT_EQ(g_fake.Count("Clear"), 4u) << c.name << ": colour, depth, stencil values and the clear";
        EXPECT_EQ(g_fake.Count(off), c.scissorOff ? 1u : 0u) << c.name;
        if (c.scissorOff) {
            // Guards the next line: back() on an empty vector is undefined.
            ASSERT_FALSE(g_fake.calls.empty());
            EXPECT_EQ(g_fake.calls.back(), on) << c.name << ": scissor test back on last";
        }
    }
    g_fake.Clear();
    Graphics::Clear(0, 0, 0, 0);
    EXPECT_EQ(g_fake.Count("Clear"), 0u) << "no flags, no clear";
    // TearDown does not reset these sizes, so the test does it itself.
    old_view_port_w = old_view_port_h = 0;
    g_CurrFBOWidth = g_CurrFBOHeight = 0;
}

TEST_F(Transform, FramesOpenOneSceneAndAskForPresentOnlyWhenTold)
{
    // The counter runs on across tests, so the check is relative to its value here.
    int begun = g_SceneBegin;
    GR_D3D_Start_Frame();
    GR_D3D_Start_Frame();  // a second begin inside a scene is ignored
    EXPECT_EQ(g_SceneBegin, begun + 1);
    EXPECT_TRUE(g_SceneOpen);
    void* v = Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutColour, 3);
    // The layout constant is also the vertex size in bytes, so this fills exactly the three
    // vertices.
    std::memset(v, 0, 3 * kLayoutColour);
    ASSERT_EQ(g_CurrentVertexCount, 3);
    GR_D3D_Finish_Frame(false);
    EXPECT_EQ(g_CurrentVertexCount, 0) << "the last batch is sent when the scene ends";
    EXPECT_FALSE(g_SceneOpen);
    EXPECT_FALSE(g_fFlip);

    GR_D3D_Start_Frame();
    GR_D3D_Finish_Frame(true);
    EXPECT_TRUE(g_fFlip);
    GR_D3D_Start_Frame();
    EXPECT_FALSE(g_fFlip) << "a new scene starts unpresented";
    // Closes the scene, so the check after the next start sees g_SceneOpen false unless that start
    // opens one.
    GR_D3D_Finish_Frame(false);

    g_GraphicsInitialised = false;
    GR_D3D_Start_Frame();
    EXPECT_FALSE(g_SceneOpen) << "nothing before the graphics are up";
}
