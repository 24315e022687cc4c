// labels: gl
// links: EGL
// The drawing core on a real context with no display: what the batch draws reads back exactly,
// user shaders find their uniforms and samplers, uploads land as GL reports them, and programs
// come back after a lost context.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kOffscreenSize = 64;

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(kOffscreenSize, kOffscreenSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        // Point sampling, so texels come back exactly.
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        g_States.Flush();
    }
    void TearDown() override
    {
        Shader_Set(nullptr);
        if (g_UsingGL2 == 1) FlushShader();
        m_gl.Destroy();
    }

    // A texture of `texels` (RGBA bytes) `w` wide and one row high.
    Texture MakeTexture(const std::vector<uint8_t>& texels, int w)
    {
        GLuint name = 0;
        g_GL.GenTextures(1, &name);
        g_GL.BindTexture(GL_TEXTURE_2D, name);
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        Texture t;
        t.glName = name;
        t.width = w;
        t.height = 1;
        return t;
    }

    // A textured quad over the whole target, as two triangles of layout 24.
    void TexturedQuad(Texture* t, uint32_t colour)
    {
        auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, t, kLayoutTexture, 6));
        const float c[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1},
                               {-1, -1, 0, 0}, {1, 1, 1, 1},  {-1, 1, 0, 1}};
        for (int i = 0; i < 6; ++i) v[i] = SVertexTex{c[i][0], c[i][1], 0, colour, c[i][2], c[i][3]};
    }

    OffscreenGL m_gl;
};

TEST_F(Offscreen, TexturedQuadReadsBackItsColourExactly)
{
    m_gl.Clear(0, 0, 0, 1);
    Texture t = MakeTexture({200, 100, 50, 255}, 1);
    TexturedQuad(&t, 0xFFFFFFFF);
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(0, 0), 0xFF3264C8u);
    EXPECT_EQ(m_gl.Pixel(kOffscreenSize - 1, kOffscreenSize - 1), 0xFF3264C8u);
    // The vertex colour multiplies the texel: half red keeps 200 * 128 / 255 within one step.
    TexturedQuad(&t, 0xFF0000FF);
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(10, 10), 0xFF0000C8u);
}

TEST_F(Offscreen, VertexBufferAndClientArraysDrawLikeTheBatch)
{
    Texture t = MakeTexture({90, 80, 70, 255}, 1);
    const float c[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    SVertexTex quad[6];
    for (int i = 0; i < 6; ++i) quad[i] = SVertexTex{c[i][0], c[i][1], 0, 0xFFFFFFFF, c[i][2], c[i][3]};

    m_gl.Clear(0, 0, 0, 1);
    VertexBuffer vb;
    ASSERT_TRUE(vb.Init(kLayoutTexture, 6, 0));
    ASSERT_TRUE(vb.IsValid());
    vb.UpdateFromBuffer(quad, int(sizeof quad));
    Graphics::DrawArrayFromVB(ePrim_TriangleList, 6, 0, kLayoutTexture, &t, &vb);
    EXPECT_EQ(m_gl.Pixel(20, 20), 0xFF46505Au);

    m_gl.Clear(0, 0, 0, 1);
    Graphics::SetTexture(0, &t);
    Graphics::DrawArrayEx(ePrim_TriangleList, 6, quad, kLayoutTexture);
    EXPECT_EQ(m_gl.Pixel(50, 50), 0xFF46505Au);
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Offscreen, UntexturedLayoutDrawsVertexColour)
{
    m_gl.Clear(0, 0, 0, 1);
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, 4));
    v[0] = {-1, -1, 0, 0xFF00FF00};
    v[1] = {1, -1, 0, 0xFF00FF00};
    v[2] = {-1, 1, 0, 0xFF00FF00};
    v[3] = {1, 1, 0, 0xFF00FF00};
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(32, 32), 0xFF00FF00u);
}

TEST_F(Offscreen, AlphaTestDiscardsTheTranslucentHalf)
{
    // Left texel opaque red, right texel green at a quarter alpha; the reference lies between.
    Texture t = MakeTexture({255, 0, 0, 255, 0, 255, 0, 64}, 2);
    struct Case {
        bool alphaTest;
        uint32_t right;
    } cases[] = {
        {true, 0xFFFF0000u},  // discarded: the blue clear colour stays
        {false, 0xCFBF4000u},  // blended: a quarter green over blue, alpha blended too
    };
    for (const Case& c : cases) {
        m_gl.Clear(0, 0, 1, 1);
        g_States.SetRenderState(eRS_AlphaTestEnable, c.alphaTest);
        g_States.SetRenderState(eRS_AlphaRef, 128);
        TexturedQuad(&t, 0xFFFFFFFF);
        Graphics::Flush();
        EXPECT_EQ(m_gl.Pixel(kOffscreenSize / 2 - 1, 5), 0xFF0000FFu) << "alpha test " << c.alphaTest;
        uint32_t right = m_gl.Pixel(kOffscreenSize / 2, 5);
        for (int k = 0; k < 4; ++k) {
            int got = int((right >> (8 * k)) & 0xff), want = int((c.right >> (8 * k)) & 0xff);
            EXPECT_NEAR(got, want, 1) << "alpha test " << c.alphaTest << " byte " << k;
        }
    }
}

// A user shader's record as the chunk reader makes it, built on the context.
Shader* UserShader(const char* name, const char* vs, const char* ps)
{
    const char* sources[8] = {nullptr, nullptr, vs, ps};
    const void* extra[6] = {};
    const uint32_t lengths[4] = {};
    Shader* s = AddShader(name, 0, sources, extra, lengths, 0, nullptr);
    Shader_Load(s);
    return s;
}

const char* const kUniformVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "uniform vec4 u_arr[2];\n"
    "uniform ivec2 u_iv;\n"
    "uniform mat4 u_m;\n"
    "void main() { gl_Position = vec4(in_Position, 1.0) + u_arr[0] + u_arr[1] + vec4(u_iv, 0.0, 0.0) + u_m[0]; }\n";
const char* const kUniformPS =
    "#version 120\n"
    "uniform sampler2D s_first;\n"
    "uniform sampler2D kv_BaseTexture;\n"
    "uniform sampler2D s_second;\n"
    "void main() { gl_FragColor = texture2D(kv_BaseTexture, vec2(0.0)) + texture2D(s_first, vec2(0.0))"
    " + texture2D(s_second, vec2(0.0)); }\n";

std::vector<float> Read(const Shader* s, const char* name, int n)
{
    GLSLShader* p = Shader_Get(s->program);
    std::vector<float> out(16, -1.0f);
    g_GL.GetUniformfv(GLuint(p->program), g_GL.GetUniformLocation(GLuint(p->program), name), out.data());
    out.resize(size_t(n));
    return out;
}

TEST_F(Offscreen, UserShaderSamplersTakeStagesAfterTheBaseTexture)
{
    Shader* s = UserShader("sh_samplers", kUniformVS, kUniformPS);
    ASSERT_GE(s->program, 0) << (s->error ? s->error : "");
    EXPECT_EQ(s->baseTextureStage, 0);
    int a = Shader_Get_Sampler_Index(s, "s_first"), b = Shader_Get_Sampler_Index(s, "s_second");
    EXPECT_TRUE((a == 1 && b == 2) || (a == 2 && b == 1)) << a << " " << b;
    EXPECT_EQ(Shader_Get_Sampler_Index(s, "S_first"), -1);
    EXPECT_EQ(Read(s, "s_first", 1)[0], float(a));
    EXPECT_EQ(Read(s, "s_second", 1)[0], float(b));
}

TEST_F(Offscreen, UniformUploadsFollowTheirRules)
{
    Shader* s = UserShader("sh_uniforms", kUniformVS, kUniformPS);
    ASSERT_GE(s->program, 0) << (s->error ? s->error : "");
    const float nines[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    int arr = Shader_Get_Uniform_Handle(s, "u_arr");
    int iv = Shader_Get_Uniform_Handle(s, "u_iv");
    int m = Shader_Get_Uniform_Handle(s, "u_m");
    ASSERT_GE(arr, 0);
    ASSERT_GE(iv, 0);
    ASSERT_GE(m, 0);
    EXPECT_EQ(Shader_Get_Uniform_Handle(s, "u_missing"), -1);

    // Nothing is active yet: uploads do nothing.
    EXPECT_FALSE(Shader_Set_Uniform_FA(arr, 8, nines));
    Shader_Set(s);
    FlushShader();
    ASSERT_EQ(g_ActiveUserShader, s);

    ASSERT_TRUE(Shader_Set_Uniform_FA(arr, 8, nines));
    EXPECT_EQ(Read(s, "u_arr[1]", 4), (std::vector<float>{9, 9, 9, 9}));
    // Five values fill the first element and start the second, completed with zeros.
    const float five[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(Shader_Set_Uniform_FA(arr, 5, five));
    EXPECT_EQ(Read(s, "u_arr[0]", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Read(s, "u_arr[1]", 4), (std::vector<float>{5, 0, 0, 0}));
    // Nine values do not fit: an error, and the uniform keeps what it had.
    const float nine[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    Shader_Set_Uniform_FA(arr, 9, nine);
    EXPECT_TRUE(Code_Error_Occured);
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    EXPECT_EQ(Read(s, "u_arr[0]", 4), (std::vector<float>{1, 2, 3, 4}));

    // Four integers for an ivec2 upload two.
    const int four[4] = {7, 8, 9, 10};
    ASSERT_TRUE(Shader_Set_Uniform_I(iv, 4, four));
    EXPECT_EQ(Read(s, "u_iv", 2), (std::vector<float>{7, 8}));

    // Integer arrays upload whole elements only, and feed matrices as floats.
    const int three[3] = {-4, 5, 6};
    ASSERT_TRUE(Shader_Set_Uniform_IA(iv, 3, three));
    EXPECT_EQ(Read(s, "u_iv", 2), (std::vector<float>{-4, 5}));
    std::vector<int> imat(16, 3);
    ASSERT_TRUE(Shader_Set_Uniform_IA(m, 16, imat.data()));
    EXPECT_EQ(Read(s, "u_m", 16), std::vector<float>(16, 3.0f));

    // Matrices: whole ones only.
    std::vector<float> mat(16);
    for (int i = 0; i < 16; ++i) mat[size_t(i)] = float(i);
    ASSERT_TRUE(Shader_Set_Uniform_FA(m, 15, mat.data()));
    EXPECT_EQ(Read(s, "u_m", 16), std::vector<float>(16, 3.0f));  // 15 floats make no matrix
    ASSERT_TRUE(Shader_Set_Uniform_FA(m, 16, mat.data()));
    EXPECT_EQ(Read(s, "u_m", 16), mat);

    EXPECT_FALSE(Shader_Set_Uniform_F(-1, 1, nines));
    EXPECT_FALSE(Shader_Set_Uniform_F(Shader_Get(s->program)->uniformCount, 1, nines));
}

TEST_F(Offscreen, BrokenShaderGivesItsLogAndTheBuiltInsDraw)
{
    const char* broken = "#version 120\nvoid main() { gl_FragColor = vec4(1.0) + undefined_thing; }\n";
    Shader* s = UserShader("sh_broken", kUniformVS, broken);
    EXPECT_EQ(s->program, -1);
    ASSERT_NE(s->error, nullptr);
    EXPECT_NE(std::strstr(s->error, "undefined_thing"), nullptr) << s->error;
    EXPECT_EQ(Shader_Get_Uniform_Handle(s, "u_arr"), -1);

    // Selecting it leaves the built-in programs drawing.
    Shader_Set(s);
    FlushShader();
    EXPECT_EQ(g_ActiveUserShaderM, -1);
    m_gl.Clear(0, 0, 0, 1);
    Texture t = MakeTexture({10, 20, 30, 255}, 1);
    TexturedQuad(&t, 0xFFFFFFFF);
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(3, 3), 0xFF1E140Au);
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Offscreen, ProgramsComeBackAfterALostContext)
{
    Shader* s = UserShader("sh_keep", kUniformVS, kUniformPS);
    ASSERT_GE(s->program, 0);
    Shader_Set(s);
    FlushShader();
    std::vector<std::string> sources;
    for (int i = 0; i < g_ShaderCount; ++i) sources.push_back(g_Shaders[i]->pixelSource);

    FreeShaderManagerResources();
    for (int i = 0; i < g_ShaderCount; ++i) EXPECT_EQ(g_Shaders[i]->program, -1);
    InitShaderManagerResources();

    ASSERT_EQ(int(sources.size()), g_ShaderCount);
    for (int i = 0; i < g_ShaderCount; ++i) {
        EXPECT_GT(g_Shaders[i]->program, 0) << i;
        EXPECT_EQ(sources[size_t(i)], g_Shaders[i]->pixelSource) << i;
    }
    EXPECT_EQ(g_ActiveUserShaderM, s->program);
    EXPECT_EQ(g_currentNativeShaderID, Shader_Get(s->program)->program);

    // The built-in programs draw again.
    Shader_Set(nullptr);
    FlushShader();
    m_gl.Clear(0, 0, 0, 1);
    Texture t = MakeTexture({1, 2, 3, 255}, 1);
    TexturedQuad(&t, 0xFFFFFFFF);
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(40, 40), 0xFF030201u);
}

}  // namespace
