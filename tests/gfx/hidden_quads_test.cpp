// labels: gl room_draw
// links: EGL
// Quads of a list that later quads of the same list hide are left out before drawing, and the kept
// quads of a binary-alpha texture narrowed to their opaque texels, as are the blended quads of a
// translucent texture to its texels that are not see-through: crowded lists drawn with that on
// and with it off leave every pixel of the target the same, for opaque, binary-alpha and
// translucent textures, sub-pixel and off-target placement, scaling, flips, both corner orders,
// turned quads and repeating texture coordinates; and nothing is left out under states where a
// later fragment may not replace the pixel, nor narrowed where a see-through one would show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/quad_cull.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "tests/gfx/gl_context.h"

namespace {

// Wide enough that a row of the coverage map spans several words.
constexpr int kQuadsSize = 160;

enum TexKind { kOpaque, kBordered, kMixed, kSoft };

struct Scene {
    const char* what;
    TexKind texture;
    int quads;
    float minSide, maxSide;  // pixels
    bool flips;  // texture coordinates run backwards on some quads
    bool turns;  // some quads are turned off the axes
    float uvFrom, uvTo;  // the texture rectangle of every quad
    bool linear, repeat;
    eRenderState state;  // set for the scene, then put back
    uint32_t value;
    bool expectCulled;
    bool expectNarrowed;  // some kept quads lose see-through edges
};

class HiddenQuads : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kQuadsSize, kQuadsSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        InitTextureResources();
    }
    void TearDown() override
    {
        for (Texture* t : m_textures) Graphics::FreeTexture(t);
        m_gl.Destroy();
        g_QuadCullEnabled = true;
        g_fInhibitDefaultOutput = false;
    }

    // 8x8 texels of distinct colours: all opaque; or opaque inside a see-through border one texel
    // wide with a see-through hole; or with a translucent corner; or translucent inside the border.
    Texture* Make(TexKind kind)
    {
        uint32_t px[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t a = 0xFFu;
                if (kind == kBordered && (x == 0 || y == 0 || x == 7 || y == 7 || (x == 4 && y == 3))) a = 0;
                if (kind == kMixed && x == 7 && y == 7) a = 0x80;
                if (kind == kSoft) a = x == 0 || y == 0 || x == 7 || y == 7 || (x == 4 && y == 3) ? 0 : 0x60 + 8 * x;
                px[y * 8 + x] = a << 24 | uint32_t(x * 30) << 16 | uint32_t(y * 30) << 8 | uint32_t(40 + x * y);
            }
        Texture* t = Graphics::CreateTextureFromData(reinterpret_cast<const uint8_t*>(px), 8, 8, nullptr, 0);
        m_textures.push_back(t);
        return t;
    }

    float Random(float from, float to)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return from + float(m_seed >> 8) / 16777216.0f * (to - from);
    }

    // The scene's quads, the same each time for the same seed, in pixels of the target.
    void Draw(const Scene& s, Texture* t)
    {
        m_seed = 7;
        for (int i = 0; i < s.quads; ++i) {
            float w = Random(s.minSide, s.maxSide), h = Random(s.minSide, s.maxSide);
            float x = Random(-w / 2, kQuadsSize - w / 2), y = Random(-h / 2, kQuadsSize - h / 2);
            float u0 = s.uvFrom, u1 = s.uvTo, v0 = s.uvFrom, v1 = s.uvTo;
            if (s.flips && i % 3 == 1) std::swap(u0, u1);
            if (s.flips && i % 4 == 2) std::swap(v0, v1);
            float angle = s.turns && i % 5 == 0 ? 0.3f : 0.0f;
            float px[4] = {x, x + w, x + w, x}, py[4] = {y, y, y + h, y + h};
            const float cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
            SVertexTex c[4];
            for (int k = 0; k < 4; ++k) {
                float dx = px[k] - x, dy = py[k] - y;
                float rx = x + dx * std::cos(angle) - dy * std::sin(angle);
                float ry = y + dx * std::sin(angle) + dy * std::cos(angle);
                c[k] = SVertexTex{rx / (kQuadsSize / 2) - 1, ry / (kQuadsSize / 2) - 1, 0, 0xFFFFFFFFu, cu[k], cv[k]};
            }
            auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, t, kLayoutTexture, 6));
            // Both corner orders: round from top-left by top-right, or by bottom-left.
            const int order[2][6] = {{0, 1, 2, 2, 3, 0}, {0, 3, 2, 2, 1, 0}};
            for (int k = 0; k < 6; ++k) v[k] = c[order[i % 2][k]];
        }
        Graphics::Flush();
    }

    std::vector<uint32_t> Pixels() const { return m_gl.BottomUpPixels(); }

    OffscreenGL m_gl;
    std::vector<Texture*> m_textures;
    uint32_t m_seed = 7;
};

TEST_F(HiddenQuads, LeavingHiddenQuadsOutLeavesEveryPixelAsDrawingThemDoes)
{
    const Scene scenes[] = {
        {"opaque, crowded, sub-pixel and off the target", kOpaque, 900, 6, 20, false, false, 0, 1, false, false,
         eRS_None, 0, true, false},
        {"opaque, wide quads over several words of a row", kOpaque, 60, 40, 150, true, false, 0, 1, false, false,
         eRS_None, 0, true, false},
        {"bordered, scaled, flipped", kBordered, 900, 4, 30, true, false, 0, 1, false, false, eRS_None, 0, true, true},
        {"bordered, part of the texture", kBordered, 900, 6, 24, true, false, 0.125f, 0.625f, false, false, eRS_None, 0,
         true, false},
        {"bordered, turned quads among them", kBordered, 900, 6, 24, true, true, 0, 1, false, false, eRS_None, 0, true,
         true},
        {"bordered, repeating past the edge", kBordered, 900, 8, 30, true, false, -0.5f, 1.5f, false, true, eRS_None, 0,
         false, false},
        {"bordered, clamped past the edge", kBordered, 900, 8, 30, true, false, -0.5f, 1.5f, false, false, eRS_None, 0,
         true, false},
        {"translucent texels, blending off", kMixed, 900, 6, 20, false, false, 0, 1, false, false, eRS_AlphaBlendEnable,
         0, true, false},
        {"translucent texels, blended", kMixed, 900, 6, 20, false, false, 0, 1, false, false, eRS_None, 0, false,
         false},
        {"bordered, filtered", kBordered, 900, 6, 20, false, false, 0, 1, true, false, eRS_None, 0, false, false},
        {"opaque, depth tested", kOpaque, 900, 6, 20, false, false, 0, 1, false, false, eRS_ZEnable, 1, false, false},
        {"opaque, faces culled", kOpaque, 900, 6, 20, false, false, 0, 1, false, false, eRS_CullMode, eCull_CW, false,
         false},
        {"opaque, additive", kOpaque, 900, 6, 20, false, false, 0, 1, false, false, eRS_DestBlend, eBlend_One, false,
         false},
        {"translucent in a see-through border, blended", kSoft, 900, 4, 30, true, true, 0, 1, false, false, eRS_None, 0,
         false, true},
        {"translucent in a see-through border, additive", kSoft, 900, 4, 30, true, false, 0, 1, false, false,
         eRS_DestBlend, eBlend_One, false, true},
        {"translucent in a see-through border, blending off", kSoft, 900, 4, 30, false, false, 0, 1, false, false,
         eRS_AlphaBlendEnable, 0, true, false},
        {"translucent in a see-through border, source added whole", kSoft, 900, 4, 30, false, false, 0, 1, false, false,
         eRS_SrcBlend, eBlend_One, false, false},
        {"translucent in a see-through border, depth written", kSoft, 900, 4, 30, false, false, 0, 1, false, false,
         eRS_ZEnable, 1, false, false},
        {"translucent in a see-through border, filtered", kSoft, 900, 4, 30, false, false, 0, 1, true, false, eRS_None,
         0, false, false},
    };
    for (const Scene& s : scenes) {
        Texture* t = Make(s.texture);
        uint32_t old = g_States.GetRenderState(s.state);
        if (s.state != eRS_None) g_States.SetRenderState(s.state, s.value);
        g_States.SetSamplerState(0, eSS_MagFilter, s.linear ? 1 : 0);
        g_States.SetSamplerState(0, eSS_MinFilter, s.linear ? 1 : 0);
        g_States.SetSamplerState(0, eSS_AddressU, s.repeat ? 0 : 1);
        g_States.SetSamplerState(0, eSS_AddressV, s.repeat ? 0 : 1);
        g_States.Flush();
        std::vector<uint32_t> want, got;
        for (bool cull : {false, true}) {
            g_QuadCullEnabled = cull;
            m_gl.Clear(0.2f, 0.3f, 0.4f, 1.0f);
            int before = g_QuadsCulled, drawn = g_TrianglesDrawn, narrowed = g_QuadsNarrowed;
            Draw(s, t);
            EXPECT_EQ(g_TrianglesDrawn - drawn, s.quads * 6) << s.what << ": hidden quads still count as drawn";
            if (cull) {
                EXPECT_EQ(g_QuadsCulled > before, s.expectCulled) << s.what;
                EXPECT_EQ(g_QuadsNarrowed > narrowed, s.expectNarrowed) << s.what;
            }
            (cull ? got : want) = Pixels();
        }
        int differ = 0;
        for (size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
        EXPECT_EQ(differ, 0) << s.what;
        if (s.state != eRS_None) g_States.SetRenderState(s.state, old);
    }
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

// A later quad over the whole target hides an earlier one only when it surely stays a rectangle
// on the target: not under perspective, not with far-off, infinite or undefined corners, not
// clipped away by depth.
TEST_F(HiddenQuads, OnlyQuadsThatStayRectanglesHideOthers)
{
    const float inf = INFINITY, nan = NAN;
    struct Case {
        const char* what;
        float far, z;  // the later quad's right edge and depth
        bool perspective;
        int want;
    };
    const Case cases[] = {
        {"a plain cover", 1, 0, false, 6},       {"under perspective", 1, 0, true, 12},
        {"an infinite edge", inf, 0, false, 12}, {"an undefined edge", nan, 0, false, 12},
        {"a far-off edge", 1e9f, 0, false, 12},  {"beyond the far plane", 1, 2, false, 12},
    };
    for (const Case& c : cases) {
        SVertexTex v[12];
        const float corner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
        for (int k = 0; k < 6; ++k) {
            v[k] = SVertexTex{corner[k][0] * 0.5f, corner[k][1] * 0.5f, 0, 0xFFFFFFFFu, 0, 0};
            v[6 + k] = SVertexTex{corner[k][0] > 0 ? c.far : -1, corner[k][1], c.z, 0xFFFFFFFFu, 0, 0};
        }
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (c.perspective) m[11] = 1, m[15] = 0;
        EXPECT_EQ(QuadCull_Remove(v, 12, m, kQuadsSize, kQuadsSize, nullptr), c.want) << c.what;
    }
}

// Two later quads side by side hide an earlier one across a row of many words only when they
// leave no gap, wherever the gap falls: in the row's first word, a middle one or the last.
TEST(HiddenQuadSpans, AGapAnywhereUnderTheLaterQuadsKeepsTheEarlierOne)
{
    constexpr int kW = 300, kH = 16;
    struct Case {
        const char* what;
        float gapFrom, gapTo;  // the columns between the two later quads
        int want;
    };
    const Case cases[] = {
        {"no gap", 150, 150, 12},
        {"a gap in the first word", 30, 32, 18},
        {"a gap in a middle word", 100, 102, 18},
        {"a gap in the last word", 270, 271, 18},
    };
    // A rectangle of pixels as a quad in clip space.
    auto quad = [](SVertexTex* v, float x0, float y0, float x1, float y1) {
        float l = x0 / (kW / 2) - 1, r = x1 / (kW / 2) - 1, b = y0 / (kH / 2) - 1, t = y1 / (kH / 2) - 1;
        const float c[6][2] = {{l, b}, {r, b}, {r, t}, {r, t}, {l, t}, {l, b}};
        for (int k = 0; k < 6; ++k) v[k] = SVertexTex{c[k][0], c[k][1], 0, 0xFFFFFFFFu, 0, 0};
    };
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const Case& c : cases) {
        SVertexTex v[18];
        quad(v, 10, 2, 290, 12);
        quad(v + 6, 0, 0, c.gapFrom, kH);
        quad(v + 12, c.gapTo, 0, kW, kH);
        EXPECT_EQ(QuadCull_Remove(v, 18, m, kW, kH, nullptr), c.want) << c.what;
    }
}

// 8x8 texels, opaque inside a see-through border one texel wide; `all` opaque but one corner.
std::vector<uint8_t> ListTexels(bool all)
{
    std::vector<uint8_t> rgba(8 * 8 * 4, 0xFF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (all ? x == 0 && y == 0 : x == 0 || y == 0 || x == 7 || y == 7) rgba[size_t(y * 8 + x) * 4 + 3] = 0;
    return rgba;
}

// A list met again is given what it became before; any change the outcome depends on (a vertex,
// the matrix, the view, the texture's texels, fog, the texture itself) has it worked out afresh.
// The fixture: an earlier bordered quad that a later one hides wholly, the later one narrowed to
// its opaque texels; each change makes the fresh outcome differ from the first one.
TEST(HiddenQuadLists, AListMetAgainBecomesWhatAFreshWorkingGives)
{
    constexpr int kW = 64, kH = 64;
    Texture tex;
    tex.width = tex.height = 8;
    tex.wrapU = tex.wrapV = GL_CLAMP_TO_EDGE;
    Texture other = tex;
    NoteTextureAlpha(&tex, ListTexels(false).data(), 8, 8);
    NoteTextureAlpha(&other, ListTexels(false).data(), 8, 8);
    // A rectangle of pixels of the 64x64 view as a quad, the whole texture on it.
    auto quad = [](SVertexTex* v, float x0, float y0, float x1, float y1) {
        float l = x0 / (kW / 2) - 1, r = x1 / (kW / 2) - 1, b = y0 / (kH / 2) - 1, t = y1 / (kH / 2) - 1;
        const float c[6][4] = {{l, b, 0, 0}, {r, b, 1, 0}, {r, t, 1, 1}, {r, t, 1, 1}, {l, t, 0, 1}, {l, b, 0, 0}};
        for (int k = 0; k < 6; ++k) v[k] = SVertexTex{c[k][0], c[k][1], 0, 0xFFFFFFFFu, c[k][2], c[k][3]};
    };
    struct List {
        std::vector<SVertexTex> v = std::vector<SVertexTex>(12);
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        int vw = kW, vh = kH;
        Texture* cut = nullptr;
        bool fog = false;
    };
    List base;
    quad(base.v.data(), 20, 20, 28, 28);
    quad(base.v.data() + 6, 16, 16, 32, 32);
    base.cut = &tex;
    struct Outcome {
        std::vector<SVertexTex> v;
        int culled, narrowed;
        bool operator==(const Outcome& o) const
        {
            return culled == o.culled && narrowed == o.narrowed && v.size() == o.v.size() &&
                   std::memcmp(v.data(), o.v.data(), sizeof(SVertexTex) * v.size()) == 0;
        }
    };
    auto run = [](List l) {
        const bool fog = g_FogState;
        g_FogState = l.fog;
        const int culled = g_QuadsCulled, narrowed = g_QuadsNarrowed;
        const int left = QuadCull_Remove(l.v.data(), int(l.v.size()), l.m, l.vw, l.vh, l.cut);
        g_FogState = fog;
        l.v.resize(size_t(left));
        return Outcome{l.v, g_QuadsCulled - culled, g_QuadsNarrowed - narrowed};
    };
    QuadCull_Forget();
    const Outcome first = run(base);
    EXPECT_EQ(first.culled, 1);
    EXPECT_EQ(first.narrowed, 1);
    struct Case {
        const char* what;
        void (*change)(List&, Texture& tex, Texture& other);
        bool differs;  // the fresh outcome is not the first one
    };
    const Case cases[] = {
        {"the same list", [](List&, Texture&, Texture&) {}, false},
        {"a vertex moved", [](List& l, Texture&, Texture&) { l.v[7].x = 0.5f; }, true},
        {"another matrix", [](List& l, Texture&, Texture&) { l.m[12] = 1.0f / 64; }, true},
        {"another view", [](List& l, Texture&, Texture&) { l.vw = 48; }, true},
        {"the texels changed", [](List&, Texture& t, Texture&) { NoteTextureAlpha(&t, ListTexels(true).data(), 8, 8); },
         true},
        {"fog on", [](List& l, Texture&, Texture&) { l.fog = true; }, true},
        {"no cut texture", [](List& l, Texture&, Texture&) { l.cut = nullptr; }, true},
        {"another texture alike", [](List& l, Texture&, Texture& o) { l.cut = &o; }, false},
    };
    for (const Case& c : cases) {
        NoteTextureAlpha(&tex, ListTexels(false).data(), 8, 8);
        QuadCull_Forget();
        run(base);
        List changed = base;
        c.change(changed, tex, other);
        const Outcome again = run(changed);
        QuadCull_Forget();
        const Outcome fresh = run(changed);
        EXPECT_TRUE(again == fresh) << c.what;
        EXPECT_EQ(!(fresh == first), c.differs) << c.what;
    }
    MemoryManager::Free(tex.opaqueBits);
    MemoryManager::Free(other.opaqueBits);
}

// A list wholly off the view (a menu's rows scrolled past its edge) writes nothing and becomes
// nothing; met again, it becomes nothing again (its remembered outcome is empty, which is no list
// to copy from).
TEST(HiddenQuadLists, AListOffTheViewBecomesNothingAgain)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Two 8x8-pixel quads right of the 64x64 view.
    std::vector<SVertexTex> list(12);
    for (int q = 0; q < 2; ++q) {
        const float l = float(80 + 4 * q) / 32 - 1, r = l + 0.25f, b = 16.0f / 32 - 1, t = b + 0.25f;
        const float c[6][4] = {{l, b, 0, 0}, {r, b, 1, 0}, {r, t, 1, 1}, {r, t, 1, 1}, {l, t, 0, 1}, {l, b, 0, 0}};
        for (int k = 0; k < 6; ++k)
            list[size_t(q * 6 + k)] = SVertexTex{c[k][0], c[k][1], 0, 0xFFFFFFFFu, c[k][2], c[k][3]};
    }
    QuadCull_Forget();
    for (int round = 0; round < 2; ++round) {
        std::vector<SVertexTex> v = list;
        EXPECT_EQ(QuadCull_Remove(v.data(), int(v.size()), m, 64, 64, nullptr), 0) << "round " << round;
    }
    QuadCull_Forget();
}

}  // namespace
