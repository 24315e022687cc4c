// labels: gl room_draw
// links: EGL
// Textured batches drawn in a lean form (no colour multiply, no blending, alpha-0 texels
// discarded) draw exactly what the full form draws, and only where they can; and the state cache
// agrees with GL across the frame's begin and the present, which set GL states themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/colours.h"

namespace {

// What GL itself holds for a capability, asked past the drawing core.
bool IsOn(GLenum cap)
{
    using IsEnabledFn = unsigned char (*)(GLenum);
    static auto fn = reinterpret_cast<IsEnabledFn>(eglGetProcAddress("glIsEnabled"));
    return fn && fn(cap);
}

TEST(AlphaKind, ClassifiesEveryTexel)
{
    struct Case {
        std::vector<uint8_t> alphas;
        TextureAlpha want;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, kAlphaOpaque}, {{255, 0, 0, 255}, kAlphaBinary},
        {{0, 0, 0, 0}, kAlphaBinary},         {{255, 255, 255, 254}, kAlphaMixed},  // the last texel decides
        {{0, 1, 0, 0}, kAlphaMixed},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px(c.alphas.size() * 4, 77);
        for (size_t i = 0; i < c.alphas.size(); ++i) px[i * 4 + 3] = c.alphas[i];
        EXPECT_EQ(ClassifyAlpha(px.data(), 2, 2), c.want) << int(c.alphas[3]);
    }
    EXPECT_EQ(ClassifyAlpha(nullptr, 2, 2), kAlphaMixed);
}

class LeanBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        InitTextureResources();
        Filter(false);
    }
    void TearDown() override
    {
        for (Texture* t : m_textures) Graphics::FreeTexture(t);
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }

    void Filter(bool linear)
    {
        g_States.SetSamplerState(0, eSS_MagFilter, linear ? 1 : 0);
        g_States.SetSamplerState(0, eSS_MinFilter, linear ? 1 : 0);
        g_States.Flush();
    }

    // A 2x1 texture: the left texel `left`, the right one `right` (0xAABBGGRR).
    Texture* Make(uint32_t left, uint32_t right)
    {
        uint32_t px[2] = {left, right};
        Texture* t = Graphics::CreateTextureFromData(reinterpret_cast<const uint8_t*>(px), 2, 1, nullptr, 0);
        m_textures.push_back(t);
        return t;
    }

    // The whole target covered by the texture at depth z, the vertices coloured `colour`.
    void Cover(Texture* t, uint32_t colour, float z = 0)
    {
        auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, t, kLayoutTexture, 6));
        const float c[6][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0},
                               {1, 1, 1, 0},   {-1, 1, 0, 0}, {-1, -1, 0, 1}};
        for (int i = 0; i < 6; ++i) v[i] = SVertexTex{c[i][0], c[i][1], z, colour, c[i][2], c[i][3]};
    }

    // The lean form the batch would take for the texture once bound, four vertices of `colour`.
    int FormFor(Texture* t, uint32_t colour)
    {
        Graphics::SetTexture(0, t);
        g_States.Flush();
        SVertexTex v[4];
        for (SVertexTex& x : v) x = SVertexTex{0, 0, 0, colour, 0, 0};
        return VertexBatch_LeanForm(v, 4, t);
    }

    // A render target of the window's size, for the present to copy from.
    unsigned PresentedFramebuffer()
    {
        Texture* t = Graphics::CreateTexture(kSize, kSize, 0, eTextureFlag_RenderTarget, eTextureFormat_A8R8G8B8);
        m_textures.push_back(t);
        return unsigned(t->framebuffer);
    }

    uint32_t Left() const { return m_gl.Pixel(kSize / 4, kSize / 2); }
    uint32_t Right() const { return m_gl.Pixel(3 * kSize / 4, kSize / 2); }

    static constexpr int kSize = 16;
    OffscreenGL m_gl;
    std::vector<Texture*> m_textures;
};

constexpr uint32_t kClearGreen = 0x0000FF00u, kHalfRed = 0x800000FFu;

TEST_F(LeanBatch, FormsOnlyWhereNoPixelCanChange)
{
    Texture* opaque = Make(kRed, 0xFFFF0000u);
    Texture* binary = Make(kRed, kClearGreen);
    Texture* mixed = Make(kRed, kHalfRed);
    ASSERT_EQ(opaque->alphaKind, kAlphaOpaque);
    ASSERT_EQ(binary->alphaKind, kAlphaBinary);
    ASSERT_EQ(mixed->alphaKind, kAlphaMixedMapped);
    constexpr int kCutForm = kLeanCut | kLeanNoBlend;
    struct Case {
        const char* what;
        Texture* texture;
        uint32_t colour;
        eRenderState state;
        uint32_t value;  // set for the case, then put back
        bool linear;
        int want;
    };
    const Case cases[] = {
        {"white on opaque", opaque, 0xFFFFFFFFu, eRS_None, 0, false, kLeanWhite | kLeanNoBlend},
        {"tinted on opaque", opaque, 0xFF00FFFFu, eRS_None, 0, false, kLeanNoBlend},
        {"translucent vertices", opaque, 0x80FFFFFFu, eRS_None, 0, false, 0},
        {"binary, nearest", binary, 0xFF808080u, eRS_None, 0, false, kCutForm},
        {"binary, filtered", binary, 0xFF808080u, eRS_None, 0, true, 0},
        {"binary, depth tested", binary, 0xFF808080u, eRS_ZEnable, 1, false, 0},
        {"binary, stencil tested", binary, 0xFF808080u, eRS_StencilEnable, 1, false, 0},
        {"opaque, depth tested", opaque, 0xFF808080u, eRS_ZEnable, 1, false, kLeanNoBlend},
        {"opaque, additive", opaque, 0xFFFFFFFFu, eRS_DestBlend, eBlend_One, false, kLeanWhite},
        {"opaque, blending off", opaque, 0xFFFFFFFFu, eRS_AlphaBlendEnable, 0, false, kLeanWhite},
        {"mixed alpha", mixed, 0xFFFFFFFFu, eRS_None, 0, false, kLeanWhite},
    };
    for (const Case& c : cases) {
        uint32_t old = g_States.GetRenderState(c.state);
        if (c.state != eRS_None) g_States.SetRenderState(c.state, c.value);
        Filter(c.linear);
        EXPECT_EQ(FormFor(c.texture, c.colour), c.want) << c.what;
        if (c.state != eRS_None) g_States.SetRenderState(c.state, old);
        Filter(false);
    }
    EXPECT_EQ(VertexBatch_LeanForm(nullptr, 0, nullptr), kLeanWhite);  // nothing known of the texture
}

TEST_F(LeanBatch, LeanFormsDrawWhatBlendingDraws)
{
    // Target: blue with alpha 0x80, whose alpha a blended alpha-0 texel keeps.
    struct Case {
        const char* what;
        uint32_t left, right, colour;
        uint32_t wantLeft, wantRight;
    };
    const uint32_t kBack = 0x80FF0000u;
    const Case cases[] = {
        {"opaque, white", kRed, 0xFF00FF00u, 0xFFFFFFFFu, kRed, 0xFF00FF00u},
        {"binary, white", kRed, kClearGreen, 0xFFFFFFFFu, kRed, kBack},
        {"binary, tinted", 0xFFFFFFFFu, kClearGreen, 0xFF00FF00u, 0xFF00FF00u, kBack},
    };
    for (const Case& c : cases) {
        Texture* t = Make(c.left, c.right);
        m_gl.Clear(0, 0, 1, 128.0f / 255.0f);
        Cover(t, c.colour);
        Graphics::Flush();
        EXPECT_EQ(Left(), c.wantLeft) << c.what;
        EXPECT_EQ(Right(), c.wantRight) << c.what;
        EXPECT_TRUE(IsOn(GL_BLEND)) << c.what << ": blending is back after the lean draw";
    }
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LeanBatch, TheFrameBeginAndThePresentLeaveGLAsTheCacheHasIt)
{
    Texture* opaque = Make(kRed, kRed);
    Texture* green = Make(0xFF00FF00u, 0xFF00FF00u);
    const unsigned presented = PresentedFramebuffer();
    ASSERT_GT(presented, 0u);
    // Depth test off in the cache: a farther quad drawn later covers a nearer one.
    for (int frame = 0; frame < 2; ++frame) {
        GLFrame_Begin(kSize, kSize, true);
        EXPECT_FALSE(IsOn(GL_DEPTH_TEST)) << frame;
        Cover(opaque, 0xFFFFFFFFu, -0.5f);
        Graphics::Flush();
        Cover(green, 0xFFFFFFFFu, 0.5f);
        Graphics::Flush();
        EXPECT_EQ(Left(), 0xFF00FF00u) << frame;
        GLFrame_PresentTarget(presented, kSize, kSize);
    }
    // Blending switched off stays off through later frames; the present's own states do not
    // outlast it.
    Texture* half = Make(kHalfRed, kHalfRed);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    for (int frame = 0; frame < 2; ++frame) {
        GLFrame_Begin(kSize, kSize, true);
        m_gl.Clear(0, 0, 1, 1);
        Cover(half, 0xFFFFFFFFu);
        Graphics::Flush();
        EXPECT_FALSE(IsOn(GL_BLEND)) << frame;
        EXPECT_EQ(Left(), kHalfRed) << frame;
        GLFrame_PresentTarget(presented, kSize, kSize);
    }
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    GLFrame_Begin(kSize, kSize, true);
    m_gl.Clear(0, 0, 1, 1);
    Cover(half, 0xFFFFFFFFu);
    Graphics::Flush();
    EXPECT_TRUE(IsOn(GL_BLEND));
    EXPECT_NEAR(double(Left() & 0xFF), 128.0, 1.0) << "blended again";
    EXPECT_NEAR(double((Left() >> 16) & 0xFF), 127.0, 1.0);
    // Whatever the present bound, the next draw of the last texture draws with that texture.
    GLFrame_PresentTarget(presented, kSize, kSize);
    m_gl.Clear(0, 0, 0, 1);
    Cover(half, 0xFFFFFFFFu);
    Graphics::Flush();
    EXPECT_NEAR(double(Left() & 0xFF), 128.0, 1.0) << "drawn with its own texture";
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
