// labels: primitives gl
// links: EGL
// The 2D shapes by the pixels they light on a real offscreen context, the circle table, the
// limits of user primitives and the one way a script value becomes their texture.
#include <cmath>

#include "runner/core/value.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_value.h"
#include "tests/gfx/draw_fixture.h"

namespace {

using Primitives = DrawWindow;

TEST_F(Primitives, FilledRectangleCoversBothCorners)
{
    // The extra pixel goes to the second corner before the corners are sorted, so the reversed
    // order spans 11 to 20.01: nine pixels each way.
    const float corners[2][5] = {{10, 10, 20, 20, 121}, {20, 20, 10, 10, 81}};
    // The square lit from 10 to 20 inclusive is 11 x 11, so 121; the reversed order lights 9 x 9,
    // so 81.
    for (const auto& c : corners) {
        GR_Draw_Clear(0);
        VXKVL_draw_rectangle(c[0], c[1], c[2], c[3], false);
        EXPECT_EQ(LitCount(), int(c[4])) << c[0];
    }
    // Given as (10, 10)-(20, 20), exactly the square from pixel 10 to pixel 20.
    GR_Draw_Clear(0);
    VXKVL_draw_rectangle(10, 10, 20, 20, false);
    EXPECT_TRUE(Lit(10, 10) && Lit(20, 20) && Lit(10, 20) && Lit(20, 10));
    // One pixel just outside each side: left, right, below and above.
    EXPECT_FALSE(Lit(9, 10) || Lit(21, 15) || Lit(15, 21) || Lit(15, 9));
}

TEST_F(Primitives, OutlineLightsItsBorderAndCornersOnly)
{
    // Nothing is cleared here first, so the exact count at the end holds only if the fixture's
    // window starts with no pixel lit.
    VXKVL_draw_rectangle(10, 10, 20, 20, true);
    for (int i = 10; i <= 20; ++i) {
        EXPECT_TRUE(Lit(i, 10)) << "top " << i;
        EXPECT_TRUE(Lit(i, 20)) << "bottom " << i;
        EXPECT_TRUE(Lit(10, i)) << "left " << i;
        EXPECT_TRUE(Lit(20, i)) << "right " << i;
    }
    EXPECT_FALSE(Lit(15, 15));
    EXPECT_FALSE(Lit(11, 11));
    // Four sides of 11 pixels share four corners: 44 - 4 = 40. With the loop above, this count
    // proves that nothing else is lit, inside or out.
    EXPECT_EQ(LitCount(), 40);
}

TEST_F(Primitives, PointLightsOnePixelInTheDrawColourAndAlpha)
{
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_point(5, 7);
    EXPECT_EQ(LitCount(), 1);
    EXPECT_EQ(At(5, 7), 0xFF0000FFu);
    VXKVL_draw_set_alpha(0.5f);
    // Half of 255 is 127.5, cut down to 127, not rounded up; it then sits as 0x7F in the top byte
    // of the packed colour, over the unchanged 0x0000FF.
    EXPECT_EQ(Draw_Alpha, 127);
    EXPECT_EQ(Draw_Color, 0x7F0000FFu);
}

TEST_F(Primitives, ShapesStayInsideTheirBox)
{
    struct Case {
        const char* name;
        void (*draw)();
    };
    // The shapes are all centred on (16, 16) and reach from 8 to 24 at the widest, well short of
    // the lines checked at 2 and 29.
    const Case cases[] = {
        {"filled circle", [] { GR_Draw_Circle(16, 16, 6, false); }},
        {"ellipse outline", [] { GR_Draw_Ellipse(10, 12, 22, 20, true); }},
        {"round rectangle", [] { GR_Draw_RoundRect(8, 8, 24, 24, 6, 6, false); }},
        {"thick line", [] { GR_Draw_Line_Width(8, 16, 24, 16, 4); }},
        {"button", [] { GR_Draw_Button(8, 8, 24, 24, true); }},
        {"health bar", [] { GR_Draw_Healthbar(8, 8, 24, 24, 75, 0x202020, 0xFF, 0xFF00, 0xFF0000, 1, true, true); }},
    };
    for (const Case& c : cases) {
        GR_Draw_Clear(0);
        c.draw();
        // An outline need not light its own centre, so the ellipse is let off this check.
        EXPECT_TRUE(Lit(16, 16) || std::string(c.name) == "ellipse outline") << c.name;
        for (int i = 0; i < kSize; ++i) {
            EXPECT_FALSE(Lit(i, 2) || Lit(2, i) || Lit(i, 29) || Lit(29, i)) << c.name << " leaks at " << i;
        }
    }
}

TEST_F(Primitives, HealthBarFillsFromTheRightInTheMergedColour)
{
    // 75 in direction 1: the right three quarters, halfway from the middle to the top colour.
    GR_Draw_Healthbar(0, 0, 16, 3, 75, 0, 0x0000FF, 0x00FF00, 0xFF0000, 1, false, false);
    // Three quarters of a bar 16 wide is 12, so the fill starts at x = 4 and pixel 3 is the last
    // dark one.
    EXPECT_FALSE(Lit(3, 1));
    uint32_t c = At(10, 1);
    EXPECT_EQ(c & 0xFF, 0u);
    // 75 lies midway between 50 (0x00FF00) and 100 (0xFF0000), so both channels come to 127.5; the
    // tolerance of 1 accepts either rounding.
    EXPECT_NEAR(double((c >> 8) & 0xFF), 128, 1);
    EXPECT_NEAR(double((c >> 16) & 0xFF), 128, 1);
}

TEST(CircleTable, PrecisionIsAMultipleOfFourFromFourToSixtyFour)
{
    // Asked for and kept: values are cut down to a multiple of four (30 gives 28), then held
    // within 4 and 64 (-9 gives 4, 100 gives 64).
    const int cases[][2] = {{3, 4}, {5, 4}, {7, 4}, {8, 8}, {30, 28}, {64, 64}, {100, 64}, {-9, 4}};
    for (const auto& c : cases) {
        GR_Draw_Circle_Precision(c[0]);
        EXPECT_EQ(GR_Draw_Get_Circle_Precision(), c[1]) << c[0];
        // The table closes the circle: the last entry is the first again.
        EXPECT_NEAR(g_circle_cos[c[1]], 1.0f, 1e-6f);
        EXPECT_NEAR(g_circle_sin[c[1]], 0.0f, 1e-6f);
        // A multiple of four puts an entry exactly on the quarter turn, where the sine is 1.
        EXPECT_NEAR(g_circle_sin[c[1] / 4], 1.0f, 1e-6f);
    }
    // The table is global and the last case left it at 4, so the default is put back for whatever
    // draws next in this process.
    INITIALIZE_Graphics_Draw();
    EXPECT_EQ(GR_Draw_Get_Circle_Precision(), 24);
}

TEST_F(Primitives, UserPrimitiveKeepsAtMostItsLimitAndDrawsWholePrimitives)
{
    RValue none = MakeReal(-1);
    GR_Draw_Primitive_Begin(ePrim_TriangleList, &none);
    // Ten vertices past the limit are dropped without an error. This primitive is never ended: the
    // next Begin has to discard it, or the first case below would not count 4.
    for (int i = 0; i < kMaxPrimVerts + 10; ++i) GR_Draw_Vertex(float(i % 32), 1);
    EXPECT_EQ(g_NumPrims, kMaxPrimVerts);

    struct Case {
        int type, vertices, batched;
    };
    // Four vertices of a triangle list are one triangle, yet all four go to the batch.
    const Case cases[] = {{ePrim_TriangleList, 4, 4},
                          {ePrim_TriangleList, 2, 0},
                          {ePrim_LineStrip, 1, 0},
                          {ePrim_PointList, 1, 1},
                          {9, 6, 0},
                          {ePrim_TriangleFan, 3, 3}};
    for (const Case& c : cases) {
        // An empty batch makes g_CurrentVertexCount the count of this case alone; a case that
        // draws nothing leaves it at 0.
        Graphics::Flush();
        GR_Draw_Primitive_Begin(c.type, &none);
        for (int i = 0; i < c.vertices; ++i) GR_Draw_Vertex(float(i), float(i));
        GR_Draw_Primitive_End();
        EXPECT_EQ(g_CurrentVertexCount, c.batched) << c.type << " with " << c.vertices;
    }
}

TEST_F(Primitives, HostileTextureValuesRaiseTheErrorAndDrawNothing)
{
    int id = GR_Texture_Create_Empty(4, 4, false, false, 4);
    ASSERT_GE(id, 0);
    VXTPageEntry entry{};
    entry.tp = int16_t(id);
    RValue unknownEntry = MakeReal(0);
    unknownEntry.kind = VALUE_PTR;
    unknownEntry.ptr = &entry;  // a real entry, but not one the runner handed out
    RValue wild = MakeReal(0);
    wild.kind = VALUE_PTR;
    // An address that holds no entry: it has to be refused by looking it up, since reading through
    // it could crash the test.
    wild.ptr = reinterpret_cast<void*>(uintptr_t(0x20000));
    // In order: an id just past the texture made above, a far larger one, two values that no int
    // can hold, and a negative other than the -1 that stands for no texture.
    const RValue bad[] = {
        MakeReal(id + 1), MakeReal(20000), MakeReal(1e300), MakeReal(std::nan("")), MakeReal(-2), unknownEntry, wild};
    for (const RValue& v : bad) {
        EXPECT_EQ(ErrorOf([&] { GR_Draw_Primitive_Begin(ePrim_PointList, &v); }), "Illegal texture supplied.") << v.val;
        EXPECT_EQ(GR_Texture_Resolve(&v).kind, TextureArg::Illegal);
    }

    RValue good = MakeReal(id);
    EXPECT_EQ(GR_Texture_Resolve(&good).kind, TextureArg::Id);
    // Registering is all that changes: the same pointer is now accepted and yields the texture id
    // from its tp, and is refused again once unregistered. The entry lives on the stack, so it
    // must be unregistered before the test returns.
    GR_TPE_Register(&entry);
    TextureRef ref = GR_Texture_Resolve(&unknownEntry);
    EXPECT_EQ(ref.kind, TextureArg::Entry);
    EXPECT_EQ(ref.id, id);
    GR_TPE_Unregister(&entry);
    EXPECT_EQ(GR_Texture_Resolve(&unknownEntry).kind, TextureArg::Illegal);
}

TEST_F(Primitives, PageEntryMapsUserCoordinatesIntoItsRectangle)
{
    int id = GR_Texture_Create_Empty(16, 8, false, false, 4);
    VXTPageEntry entry{};
    entry.x = 4, entry.y = 2, entry.cropWidth = 8, entry.cropHeight = 4, entry.tp = int16_t(id);
    GR_TPE_Register(&entry);
    RValue v = MakeReal(0);
    v.kind = VALUE_PTR;
    v.ptr = &entry;
    // Empties the batch so that the vertex drawn next is the first in SrcVerts, where it is read
    // before anything flushes it.
    Graphics::Flush();
    GR_Draw_Primitive_Begin(ePrim_PointList, &v);
    GR_Draw_Vertex_Texture(1, 1, 0.5f, 1.0f);
    GR_Draw_Primitive_End();
    const auto* out = reinterpret_cast<const SVertexTex*>(SrcVerts);
    // The coordinates run over the entry's crop, then are divided by the texture's 16 x 8: u = (4
    // + 4) / 16 = 0.5 and v = (2 + 4) / 8 = 0.75.
    EXPECT_FLOAT_EQ(out[0].u, (4 + 0.5f * 8) / 16);
    EXPECT_FLOAT_EQ(out[0].v, (2 + 1.0f * 4) / 8);
    GR_TPE_Unregister(&entry);
}

}  // namespace
