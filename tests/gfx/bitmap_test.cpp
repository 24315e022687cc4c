// labels: textures
// CPU bitmaps made from a colour or a gradient (RGBA bytes, red first), their alpha, the stream
// form with a pixel block shorter than its size says, and the vertices of a page entry tiled
// across the visible room.
#include <gtest/gtest.h>

#include <vector>

#include "runner/core/console.h"
#include "runner/core/stream.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_tiled.h"

namespace {

std::vector<int> Reds(const CBitmap32& b, bool alongRow)
{
    std::vector<int> out;
    int n = alongRow ? b.GetWidth() : b.GetHeight();
    for (int i = 0; i < n; ++i) {
        int x = alongRow ? i : 0, y = alongRow ? 0 : i;
        out.push_back(b.Pixels()[(size_t(y) * size_t(b.GetWidth()) + size_t(x)) * 4]);
    }
    return out;
}

TEST(Bitmap, ColourIsStoredRedFirstAndOpaque)
{
    CBitmap32 red(2, 2, 0x0000FFu);
    ASSERT_TRUE(red.IsValid());
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = red.Pixels() + i * 4;
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
    // Alpha bits of the argument are ignored; sizes below one become one.
    CBitmap32 tiny(0, -5, 0x80123456u);
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(tiny.GetHeight(), 1);
    EXPECT_EQ(tiny.Pixels()[0], 0x56);
    EXPECT_EQ(tiny.Pixels()[2], 0x12);
    EXPECT_EQ(tiny.Pixels()[3], 255);
    tiny.SetAlpha(0x1FF);
    EXPECT_EQ(tiny.Pixels()[3], 0xFF);
    tiny.SetAlpha(0x40);
    EXPECT_EQ(tiny.Pixels()[3], 0x40);
    tiny.__Free();
    EXPECT_FALSE(tiny.IsValid());
    EXPECT_EQ(tiny.ByteLength(), 0u);
}

TEST(Bitmap, GradientKinds)
{
    struct Case {
        const char* what;
        int w, h, kind;
        bool alongRow;
        std::vector<int> reds;
    } cases[] = {
        {"horizontal", 4, 1, 0, true, {0, 64, 128, 191}},
        {"vertical", 1, 4, 1, false, {0, 64, 128, 191}},
        {"double horizontal", 6, 1, 4, true, {0, 85, 170, 170, 85, 0}},
        {"double vertical", 1, 4, 5, false, {0, 128, 128, 0}},
        {"rectangle", 5, 5, 2, true, {0, 0, 0, 0, 0}},
        {"unknown kind", 3, 1, 9, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CBitmap32 g(c.w, c.h, 0x000000u, 0xFFFFFFu, c.kind);
        EXPECT_EQ(Reds(g, c.alongRow), c.reds) << c.what;
        EXPECT_EQ(g.Pixels()[3], 255) << c.what;
    }
    // The rectangle's centre is as far from every edge as can be: 2 / 2.5 of the way.
    CBitmap32 r(5, 5, 0x000000u, 0x0000FFu, 2);
    EXPECT_EQ(r.Pixels()[(2 * 5 + 2) * 4], 204);
    EXPECT_EQ(r.Pixels()[(2 * 5 + 2) * 4 + 2], 0);
    // An ellipse starts in the first colour at the corners and reaches the last step inside.
    CBitmap32 e(8, 8, 0x0000FFu, 0xFF0000u, 3);
    EXPECT_EQ(e.Pixels()[0], 255);
    EXPECT_EQ(e.Pixels()[2], 0);
    const uint8_t* centre = e.Pixels() + (4 * 8 + 4) * 4;
    EXPECT_EQ(centre[0], 64);  // t = 3 / 4
    EXPECT_EQ(centre[2], 191);
}

TEST(Bitmap, StreamPixelBlockShorterThanItsSizeIsRefused)
{
    CStream s(0);
    s.WriteInteger(800);
    s.WriteInteger(4);
    s.WriteInteger(4);
    std::vector<uint8_t> bytes(4 * 4 * 4 - 1, 7);
    s.WriteInteger(int(bytes.size()));
    s.Write(bytes.data(), int64_t(bytes.size()));
    s.Seek(0, 0);
    CBitmap32 b(&s);
    EXPECT_FALSE(b.IsValid());
}

// A page entry tiled along x over the room extents 0 to 640: the first tile starts a whole tile
// before the room's edge at the position's phase, and the span covers the room twice over the
// last partial tile.
TEST(PageEntryTiling, QuadsCoverTheVisibleRoom)
{
    g_fInhibitDefaultOutput = true;
    int page = GR_Texture_Create_Empty(256, 256, false, false, 0);
    VXTPageEntry e{0, 0, 100, 50, 0, 0, 100, 50, 100, 50, int16_t(page)};
    g_roomExtents[0] = 0, g_roomExtents[1] = 0, g_roomExtents[2] = 640, g_roomExtents[3] = 480;
    struct Case {
        const char* what;
        bool h, v;
        float x, y, xs;
        int quads;
        float firstLeft, firstTop;
    } cases[] = {
        {"across", true, false, 30, 7, 1, 9, -70, 7},
        {"down", false, true, 30, 7, 1, 12, 30, -43},
        {"both, scaled", true, true, 30, 7, 2, 6 * 12, -170, -43},
        {"neither", false, false, 30, 7, 1, 1, 30, 7},
    };
    for (const Case& c : cases) {
        Graphics::ResetVBuffers();
        ASSERT_TRUE(GR_Texture_Draw_Tiled(&e, 0, 0, c.x, c.y, c.xs, 1, c.h, c.v, 0, 0, 0, 0, 0xFFFFFF, 1)) << c.what;
        ASSERT_EQ(g_CurrentVertexCount, c.quads * 6) << c.what;
        const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
        // A tiled quad starts at its bottom-left corner; a plain draw at its top-left.
        int topLeft = c.h || c.v ? 1 : 0;
        EXPECT_FLOAT_EQ(v[topLeft].x, c.firstLeft) << c.what;
        EXPECT_FLOAT_EQ(v[topLeft].y, c.firstTop) << c.what;
        EXPECT_FLOAT_EQ(v[topLeft].u, 0) << c.what;
        EXPECT_FLOAT_EQ(v[topLeft].v, 0) << c.what;
    }
    // Tiles follow one another along the row.
    Graphics::ResetVBuffers();
    GR_Texture_Draw_Tiled(&e, 0, 0, 30, 7, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1);
    const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    EXPECT_FLOAT_EQ(v[6 * 8 + 1].x, 730);
    EXPECT_FLOAT_EQ(v[6 * 8 + 2].x, 830);
    EXPECT_FLOAT_EQ(v[0].y, 57);
    // A scale too small to tile draws nothing.
    Graphics::ResetVBuffers();
    EXPECT_FALSE(GR_Texture_Draw_Tiled(&e, 0, 0, 30, 7, 0.00001f, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(g_CurrentVertexCount, 0);
    GR_Texture_End();
    g_fInhibitDefaultOutput = false;
}

}  // namespace
