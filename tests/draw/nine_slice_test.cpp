// labels: draw_builtins sprites gl
// links: EGL
// Nine-slice sprites: the edge table of one axis, the cached cells of the tiled modes, facing
// kept under mirroring, and the grid drawn on a real context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "tests/gfx/draw_fixture.h"

namespace {

TEST(NineSliceAxis, BordersKeepTheirSizeAndTheCentreTakesTheRest)
{
    // A 48-pixel sprite with borders of 16 on both sides.
    struct Case {
        float size;
        std::vector<float> src, dst;
        float scale;
    };
    const std::vector<Case> cases = {
        {80, {0, 16, 32, 48}, {0, 16, 64, 80}, 3},  // centre stretched to 48
        {32, {0, 16, 32, 48}, {0, 16, 16, 32}, 0},  // the centre column has no width
        {24, {0, 16, 32, 40}, {0, 16, 16, 24}, 0},  // the right border shows its first 8 pixels
        {8, {0, 8, 24, 24}, {0, 8, 8, 8}, 0},  // only the first 8 pixels of the left border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        NineSliceAxis a = NineSlice_Axis(c.size, 16, 16, 48);
        EXPECT_EQ(std::vector<float>(a.src, a.src + 4), c.src);
        EXPECT_EQ(std::vector<float>(a.dst, a.dst + 4), c.dst);
        EXPECT_FLOAT_EQ(a.centreScale, c.scale);
    }
}

// w x h pixels, the 3 x 3 cells of borders b each a colour of its own.
std::vector<uint8_t> Grid(int w, int h, int b, const uint32_t (&colours)[9])
{
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int col = x < b ? 0 : x < w - b ? 1 : 2, row = y < b ? 0 : y < h - b ? 1 : 2;
            for (int k = 0; k < 4; ++k) px[size_t((y * w + x) * 4 + k)] = uint8_t(colours[row * 3 + col] >> (8 * k));
        }
    return px;
}

struct Quad {
    float xa, ya, xb, yb, ua, ub;
};

class NineSlice : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        g_fInhibitDefaultOutput = true;
        // Without the collector the sprite owns its nine-slice object and frees it.
        m_savedGC = g_fGarbageCollection;
        g_fGarbageCollection = false;
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        Sprite_Init();
    }
    void TearDown() override
    {
        if (g_UsingGL2 == 1) FINALIZE_Sprite_Main();
        g_fInhibitDefaultOutput = false;
        g_fGarbageCollection = m_savedGC;
        DrawWindow::TearDown();
    }
    bool m_savedGC = true;

    // A sprite of w x h in the grid colours with nine-slice borders b, enabled.
    CSprite* Sliced(int w, int h, int b, const uint32_t (&colours)[9])
    {
        std::vector<uint8_t> px = Grid(w, h, b, colours);
        CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), w, h, 1, false, false, 0, 0));
        auto* n = new CNineSliceData();
        n->m_left = n->m_top = n->m_right = n->m_bottom = b;
        n->m_enabled = true;
        s->Set_NineSliceData(n);
        return s;
    }

    // The cached quads, each read from its six vertices (the unreversed order).
    static std::vector<Quad> Quads(const CNineSliceData& n)
    {
        std::vector<Quad> out;
        for (int q = 0; q + 6 <= n.CacheVertexCount(); q += 6) {
            const float* p = &n.m_positions[size_t(q) * 2];
            const float* t = &n.m_uvs[size_t(q) * 2];
            out.push_back({p[0], p[1], p[10], p[11], t[0], t[10]});
        }
        return out;
    }
};

const uint32_t kPlain[9] = {0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                            0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0xFF0000FF};

TEST_F(NineSlice, RepeatCutsTheLastTileAndMirrorFlipsEveryOther)
{
    CSprite* s = Sliced(48, 48, 16, kPlain);
    CNineSliceData* n = s->m_nineSlice;
    const float u = GR_Texture_Get(s->GetTextureID(0))->uPerPixel;
    struct Case {
        int mode;
        std::vector<Quad> centre;  // the quads of the centre row's middle cell, left to right
    };
    const std::vector<Case> cases = {
        // Three tiles of 16 across 40 pixels, the last cut to 8 with half of the slice's u.
        {NINESLICE_REPEAT,
         {{16, 16, 32, 32, 16 * u, 32 * u}, {32, 16, 48, 32, 16 * u, 32 * u}, {48, 16, 56, 32, 16 * u, 24 * u}}},
        // The second tile is the first read backwards; the third starts over and is cut.
        {NINESLICE_MIRROR,
         {{16, 16, 32, 32, 16 * u, 32 * u}, {32, 16, 48, 32, 32 * u, 16 * u}, {48, 16, 56, 32, 16 * u, 24 * u}}},
        // One slice at its own size in the cell's top-left, the rest empty.
        {NINESLICE_SINGLE, {{16, 16, 32, 32, 16 * u, 32 * u}}},
        {NINESLICE_HIDE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        n->m_tileMode[NINESLICE_CENTRE] = c.mode;
        n->m_dirty = true;
        n->GenerateCacheData(72, 48, 0, s);
        std::vector<Quad> centre;
        for (const Quad& q : Quads(*n))
            if (q.xa >= 16 && q.xb <= 56 && q.ya >= 16 && q.yb <= 32) centre.push_back(q);
        ASSERT_EQ(centre.size(), c.centre.size());
        for (size_t i = 0; i < centre.size(); ++i) {
            EXPECT_FLOAT_EQ(centre[i].xa, c.centre[i].xa) << i;
            EXPECT_FLOAT_EQ(centre[i].xb, c.centre[i].xb) << i;
            EXPECT_FLOAT_EQ(centre[i].ua, c.centre[i].ua) << i;
            EXPECT_FLOAT_EQ(centre[i].ub, c.centre[i].ub) << i;
        }
        // The eight other cells stretch: one quad each.
        EXPECT_EQ(Quads(*n).size(), centre.size() + 8);
    }
}

TEST_F(NineSlice, MirroredSizesKeepEveryTriangleFacingTheSameWay)
{
    CSprite* s = Sliced(48, 48, 16, kPlain);
    CNineSliceData* n = s->m_nineSlice;
    n->m_tileMode[NINESLICE_TOP] = NINESLICE_REPEAT;
    struct Case {
        float w, h;
        float signX, signY;
    };
    for (const Case& c : {Case{72, 60, 1, 1}, Case{-72, 60, -1, 1}, Case{72, -60, 1, -1}, Case{-72, -60, -1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        n->GenerateCacheData(c.w, c.h, 0, s);
        ASSERT_GE(n->CacheVertexCount(), 27);
        float minX = 0, maxX = 0;
        for (int t = 0; t < n->CacheVertexCount(); t += 3) {
            const float* p = &n->m_positions[size_t(t) * 2];
            // Mirroring about the position turns a triangle over; reversing its order turns it back.
            const float cross = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
            EXPECT_GT(cross, 0) << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k) minX = std::min(minX, p[k * 2]), maxX = std::max(maxX, p[k * 2]);
        }
        EXPECT_FLOAT_EQ(c.signX > 0 ? maxX : -minX, 72);
    }
}

TEST_F(NineSlice, CornersKeepTheirSizeWhenStretchedAndHiddenCellsStayEmpty)
{
    // 6 x 6 with borders of 2: red corners, green edges, blue centre; drawn 20 x 12 at (4, 6).
    CSprite* s = Sliced(6, 6, 2, kPlain);
    struct Case {
        int centreMode;
        uint32_t centre;
    };
    for (const Case& c : {Case{NINESLICE_STRETCH, 0xFFFF0000}, Case{NINESLICE_HIDE, 0xFF000000}}) {
        SCOPED_TRACE(c.centreMode);
        s->m_nineSlice->m_tileMode[NINESLICE_CENTRE] = c.centreMode;
        s->m_nineSlice->m_dirty = true;
        GR_Draw_Clear(0xFF000000);
        s->DrawStretched(0, 4, 6, 20, 12, 0xFFFFFF, 1);
        EXPECT_EQ(At(4, 6), 0xFF0000FFu);  // top-left corner
        EXPECT_EQ(At(5, 7), 0xFF0000FFu);
        EXPECT_EQ(At(6, 6), 0xFF00FF00u);  // top edge, stretched
        EXPECT_EQ(At(21, 6), 0xFF00FF00u);
        EXPECT_EQ(At(23, 17), 0xFF0000FFu);  // bottom-right corner
        EXPECT_EQ(At(14, 11), c.centre);
        EXPECT_EQ(At(24, 11), 0xFF000000u);  // past the right edge
    }
}

TEST_F(NineSlice, ATurnedSpriteTurnsItsGridAsTextureDrawsTurn)
{
    // 6 x 6, borders 2, drawn twice its size turned by 90 degrees about (16, 16): the sprite's
    // (dx, dy) lands at (16 + dy, 16 - dx), as a plain sprite's would.
    CSprite* s = Sliced(6, 6, 2, kPlain);
    for (int topMode : {NINESLICE_STRETCH, NINESLICE_REPEAT}) {
        SCOPED_TRACE(topMode);
        s->m_nineSlice->m_tileMode[NINESLICE_TOP] = topMode;
        GR_Draw_Clear(0xFF000000);
        s->Draw(0, 16, 16, 2, 2, 90, 0xFFFFFF, 1);
        EXPECT_EQ(At(17, 15), 0xFF0000FFu) << "the top-left corner";
        EXPECT_EQ(At(17, 10), 0xFF00FF00u) << "the top edge";
        EXPECT_EQ(At(22, 10), 0xFFFF0000u) << "the centre";
        EXPECT_EQ(At(27, 5), 0xFF0000FFu) << "the bottom-right corner";
        EXPECT_FALSE(Lit(15, 10));
        EXPECT_FALSE(Lit(22, 17));
    }
}

}  // namespace
