// labels: gl room_draw
// links: EGL
// Triangles of a built-in list that lie wholly beyond one side of the view are left out before
// drawing: which ones go, for each side, across sides, near a side, behind the eye and with
// undefined corners; and lists drawn through the batch (with them left out) leave every pixel as
// the same vertices drawn at once, under worlds that move, scale and turn off-target vertices in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gl/clip_cull.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(OffscreenTriangles, OnlyTrianglesWhollyBeyondOneSideGo)
{
    const float nan = NAN;
    struct Case {
        const char* what;
        float corners[3][2];
        float w;  // of its corners; the triangles round it have w 1
        bool goes;
    };
    const Case cases[] = {
        {"inside", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 1, false},
        {"beyond the right side", {{1.1f, 0}, {3, 0}, {2, 1}}, 1, true},
        {"beyond the left side", {{-1.1f, 0}, {-3, 0}, {-2, 1}}, 1, true},
        {"beyond the top", {{0, 1.5f}, {1, 1.5f}, {0, 4}}, 1, true},
        {"beyond the bottom", {{0, -1.5f}, {1, -1.5f}, {0, -4}}, 1, true},
        {"across a side", {{0.9f, 0}, {3, 0}, {2, 1}}, 1, false},
        {"over the view from two sides", {{-3, 0}, {3, 0.1f}, {3, -0.1f}}, 1, false},
        {"round a corner, beyond no one side", {{1.5f, 0.5f}, {0.5f, 1.5f}, {3, 3}}, 1, false},
        {"touching a side", {{1, 0}, {3, 0}, {2, 1}}, 1, false},
        {"within rounding of a side", {{1.0001f, 0}, {3, 0}, {2, 1}}, 1, false},
        {"beyond a side of a wider w", {{2.5f, 0}, {6, 0}, {4, 1}}, 2, true},
        {"inside a wider w", {{1.5f, 0}, {1.9f, 0}, {1.8f, 1}}, 2, false},
        {"behind the eye, beyond a side", {{0.5f, 0}, {1, 0}, {1, 1}}, -0.25f, true},
        {"an undefined corner", {{nan, 0}, {3, 0}, {2, 1}}, 1, false},
    };
    for (const Case& c : cases) {
        // w is the vertex's z.
        float m[16];
        std::memcpy(m, kIdentity, sizeof m);
        m[11] = 1;
        m[15] = 0;
        // Between two triangles that stay, so that the order of what is left shows.
        SVertex v[9];
        for (int k = 0; k < 9; ++k) v[k] = SVertex{0.1f * float(k), 0, 1, uint32_t(k)};
        for (int k = 0; k < 3; ++k) v[3 + k] = SVertex{c.corners[k][0], c.corners[k][1], c.w, uint32_t(3 + k)};
        const int left = ClipCull_Remove(reinterpret_cast<unsigned char*>(v), 9, sizeof(SVertex), m);
        EXPECT_EQ(left, c.goes ? 6 : 9) << c.what;
        const uint32_t want[9] = {0, 1, 2, c.goes ? 6u : 3u, c.goes ? 7u : 4u, c.goes ? 8u : 5u, 6, 7, 8};
        for (int k = 0; k < left; ++k) EXPECT_EQ(v[k].colour, want[k]) << c.what << ", vertex " << k;
    }
}

// The matrix places the corners: one that the world moves into the view stays, and one it moves
// out goes; a trailing part of a triangle stays as it was.
TEST(OffscreenTriangles, TheMatrixPlacesTheCorners)
{
    SVertexTex v[8];
    const float corners[8][2] = {{5, 0}, {6, 0}, {5, 1}, {0, 0}, {0.5f, 0}, {0, 0.5f}, {9, 9}, {9, 9}};
    for (int k = 0; k < 8; ++k) v[k] = SVertexTex{corners[k][0], corners[k][1], 0, uint32_t(k), 0, 0};
    float shift[16];
    std::memcpy(shift, kIdentity, sizeof shift);
    shift[12] = -5.5f;  // x - 5.5: the first triangle comes in, the second goes out to the left
    EXPECT_EQ(ClipCull_Remove(reinterpret_cast<unsigned char*>(v), 8, sizeof(SVertexTex), shift), 5);
    const uint32_t want[5] = {0, 1, 2, 6, 7};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(v[k].colour, want[k]) << "vertex " << k;
}

constexpr int kSize = 96;

class OffscreenPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
    }
    void TearDown() override
    {
        Graphics::SetMatrix(eMatrix_World, kIdentity);
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }

    std::vector<uint32_t> Pixels() const { return m_gl.BottomUpPixels(); }

    OffscreenGL m_gl;
};

TEST_F(OffscreenPictures, ABatchWithTrianglesOffTheViewDrawsWhatTheListDrawsAtOnce)
{
    struct World {
        const char* what;
        float m[16];
    };
    const World worlds[] = {
        {"none", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"moved and scaled", {0.4f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.8f, -0.6f, 0, 1}},
        {"turned", {0, 0.7f, 0, 0, -0.7f, 0, 0, 0, 0, 0, 1, 0, 0.3f, 0.2f, 0, 1}},
    };
    uint32_t seed = 11;
    auto random = [&seed](float from, float to) {
        seed = seed * 1664525u + 1013904223u;
        return from + float(seed >> 8) / 16777216.0f * (to - from);
    };
    for (const World& w : worlds) {
        Graphics::SetMatrix(eMatrix_World, w.m);
        // Quads over four times the view each way: most lie wholly beyond a side, some across.
        std::vector<SVertex> list;
        for (int i = 0; i < 300; ++i) {
            const float x = random(-4, 4), y = random(-4, 4), s = random(0.05f, 0.6f);
            const uint32_t colour = 0x90000000u | (seed & 0xFFFFFFu);
            const float c[6][2] = {{x, y}, {x + s, y}, {x + s, y + s}, {x + s, y + s}, {x, y + s}, {x, y}};
            for (const auto& p : c) list.push_back(SVertex{p[0], p[1], 0, colour});
        }
        std::vector<SVertex> copy = list;
        const int count = int(list.size());
        ASSERT_LT(ClipCull_Remove(reinterpret_cast<unsigned char*>(copy.data()), count, sizeof(SVertex),
                                  m_CurrentMatrix[eMatrix_WorldViewProjection].m),
                  count / 2)
            << w.what << ": the scene leaves most of its triangles off the view";
        ASSERT_GT(ClipCull_Remove(reinterpret_cast<unsigned char*>(copy.data()), count, sizeof(SVertex),
                                  m_CurrentMatrix[eMatrix_WorldViewProjection].m),
                  0)
            << w.what << ": and some on it";

        m_gl.Clear(0.2f, 0.3f, 0.4f, 1.0f);
        const int drawn = g_TrianglesDrawn;
        std::memcpy(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutColour, count), list.data(),
                    list.size() * sizeof(SVertex));
        Graphics::Flush();
        EXPECT_EQ(g_TrianglesDrawn - drawn, count) << w.what << ": what is left out still counts as drawn";
        const std::vector<uint32_t> batched = Pixels();

        m_gl.Clear(0.2f, 0.3f, 0.4f, 1.0f);
        ASSERT_TRUE(Graphics::DrawArrayEx(ePrim_TriangleList, count, list.data(), kLayoutColour)) << w.what;
        const std::vector<uint32_t> whole = Pixels();
        int differ = 0, background = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != batched[i], background += whole[i] == whole[0];
        EXPECT_EQ(differ, 0) << w.what;
        EXPECT_LT(background, int(whole.size())) << w.what << ": the list draws something";
    }
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
