// labels: assets gfx
// links: EGL
// The game's text shader on a real context, fed text vertices as the text renderer lays them out
// (position z = character * 1000 + line, the corner's offset from the quad's centre in normal x,
// the sprite animation word in normal y, the effect bits in normal z): four glyph quads in a row
// keep their place and colour with no effect and no reveal, take the blend colour, and show or
// hide by the reveal window per character, per line and when fading out; an animated in-line
// sprite shows only the quad of its current frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/gfx/gl_context.h"

namespace {

constexpr int kWidth = 64, kHeight = 16, kQuad = 8;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GLuint Compile(GLenum kind, const std::string& source, std::string* log)
{
    GLuint s = g_GL.CreateShader(kind);
    const char* text = source.c_str();
    g_GL.ShaderSource(s, 1, &text, nullptr);
    g_GL.CompileShader(s);
    GLint ok = 0;
    g_GL.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        g_GL.GetShaderInfoLog(s, sizeof buf, nullptr, buf);
        *log += buf;
    }
    return s;
}

struct Vertex {
    float x, y, z, nx, ny, nz;
    uint8_t rgba[4];
    float u, v;
};

// One quad of a glyph (offset form) or a sprite (plain form) at (x, 4), 8x8.
void Quad(std::vector<Vertex>* out, float x, float z, bool sprite, float word, float flags)
{
    const float cx = x + kQuad / 2.0f, cy = 4 + kQuad / 2.0f;
    const float corners[6][2] = {{x, 4}, {x + kQuad, 4 + kQuad}, {x, 4 + kQuad}, {x + kQuad, 4 + kQuad},
                                 {x, 4}, {x + kQuad, 4}};
    for (const auto& c : corners) {
        const float dx = cx - c[0], dy = cy - c[1];
        const float packed = sprite ? std::floor(10 * dx) + 2000 * std::floor(10 * dy)
                                    : std::floor(1000 + 10 * dx) + 2000 * std::floor(1000 + 10 * dy);
        out->push_back(Vertex{c[0], c[1], z, packed, word, flags, {255, 255, 255, 255}, 0.5f, 0.5f});
    }
}

class GameTextShader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight, false)) << m_gl.Error();
        std::string log;
        const std::string dir = std::string(VX_GAME_SHADERS) + "/";
        GLuint vs = Compile(GL_VERTEX_SHADER, ReadText(dir + "glint.vsh"), &log);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, ReadText(dir + "glint.fsh"), &log);
        ASSERT_TRUE(log.empty()) << log;
        m_program = g_GL.CreateProgram();
        g_GL.AttachShader(m_program, vs);
        g_GL.AttachShader(m_program, fs);
        const char* attributes[] = {"in_Position", "in_Normal", "in_Colour", "in_TextureCoord"};
        for (GLuint i = 0; i < 4; ++i) g_GL.BindAttribLocation(m_program, i, attributes[i]);
        g_GL.LinkProgram(m_program);
        GLint linked = 0;
        g_GL.GetProgramiv(m_program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        g_GL.DeleteShader(vs);
        g_GL.DeleteShader(fs);
        g_GL.UseProgram(m_program);
        // Pixels to clip space, y down as the game draws.
        const float ortho[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        std::vector<float> matrices(16 * 5, 0);
        for (int m = 0; m < 5; ++m) std::copy(ortho, ortho + 16, matrices.begin() + 16 * m);
        g_GL.UniformMatrix4fv(g_GL.GetUniformLocation(m_program, "kv_Matrices"), 5, GL_FALSE, matrices.data());
        const uint8_t white[4] = {255, 255, 255, 255};
        g_GL.GenTextures(1, &m_texture);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.BindTexture(GL_TEXTURE_2D, m_texture);
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g_GL.Uniform1i(g_GL.GetUniformLocation(m_program, "kv_BaseTexture"), 0);
        g_GL.Viewport(0, 0, kWidth, kHeight);
        g_GL.Enable(GL_BLEND);
        g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        if (m_texture) g_GL.DeleteTextures(1, &m_texture);
        if (m_program) g_GL.DeleteProgram(m_program);
    }

    struct Uniforms {
        float method = 0, smoothness = 0;
        std::array<float, 8> window{1, 1, 1, 1, 1, 1, 1, 1};
        std::array<float, 4> blend{1, 1, 1, 1};
        float time = 0;
    };

    // Draws the quads and returns the colour at each quad's centre (0xAABBGGRR, over black).
    std::vector<uint32_t> Draw(const std::vector<Vertex>& v, const Uniforms& u)
    {
        const auto at = [&](const char* name) { return g_GL.GetUniformLocation(m_program, name); };
        g_GL.Uniform1f(at("u_fTime"), u.time);
        g_GL.Uniform1f(at("u_fTypewriterMethod"), u.method);
        g_GL.Uniform1f(at("u_fTypewriterSmoothness"), u.smoothness);
        g_GL.Uniform1fv(at("u_fTypewriterWindowArray"), 8, u.window.data());
        g_GL.Uniform4fv(at("u_vColourBlend"), 1, u.blend.data());
        std::vector<float> fields(20, 0);
        g_GL.Uniform1fv(at("u_aDataFields"), 20, fields.data());
        g_GL.ClearColor(0, 0, 0, 0);
        g_GL.Clear(GL_COLOR_BUFFER_BIT);
        const auto* base = reinterpret_cast<const uint8_t*>(v.data());
        g_GL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
        g_GL.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 12);
        g_GL.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + 24);
        g_GL.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 28);
        for (GLuint i = 0; i < 4; ++i) g_GL.EnableVertexAttribArray(i);
        g_GL.DrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
        for (GLuint i = 0; i < 4; ++i) g_GL.DisableVertexAttribArray(i);
        std::vector<uint32_t> centres;
        for (size_t q = 0; q < v.size() / 6; ++q)
            centres.push_back(m_gl.Pixel(int(v[q * 6].x) + kQuad / 2, kHeight - 1 - (4 + kQuad / 2)));
        return centres;
    }

    OffscreenGL m_gl;
    GLuint m_program = 0, m_texture = 0;
};

constexpr uint32_t kShown = 0xFFFFFFFF, kHidden = 0x00000000;

TEST_F(GameTextShader, GlyphsShowByTheRevealWindowAndTakeTheBlendColour)
{
    struct Case {
        const char* what;
        bool twoLines;  // characters 2 and 3 on line 1
        Uniforms u;
        std::vector<uint32_t> want;  // the four characters' centres
    };
    Uniforms plain;
    Uniforms red = plain;
    red.blend = {1, 0, 0, 1};
    Uniforms half = plain;
    half.blend = {1, 1, 1, 0.5f};
    Uniforms perChar = plain;  // fading in: the head at 2, every tail caught up
    perChar.method = 1, perChar.smoothness = 1, perChar.window = {2, 2, 2, 2, 2, 2, 2, 2};
    Uniforms fadingOut = perChar;
    fadingOut.method = -1;
    Uniforms perLine = plain;
    perLine.method = 2, perLine.smoothness = 1, perLine.window = {1, 1, 1, 1, 1, 1, 1, 1};
    Uniforms nothingYet = perChar;  // the head at the first character, its tail behind it
    nothingYet.window = {0, -1, -1, -1, -1, -1, -1, -1};
    const Case cases[] = {
        {"no effect, no reveal", false, plain, {kShown, kShown, kShown, kShown}},
        {"the blend colour", false, red, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        {"the blend alpha", false, half, {0x40808080, 0x40808080, 0x40808080, 0x40808080}},  // alpha blends too
        {"revealed up to character 2", false, perChar, {kShown, kShown, kHidden, kHidden}},
        {"fading out up to character 2", false, fadingOut, {kHidden, kHidden, kShown, kShown}},
        {"revealed by lines up to line 1", true, perLine, {kShown, kShown, kHidden, kHidden}},
        {"a reveal that has not begun", false, nothingYet, {kHidden, kHidden, kHidden, kHidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vertex> v;
        for (int i = 0; i < 4; ++i) {
            const int line = c.twoLines ? i / 2 : 0;
            const int character = i;
            Quad(&v, 4.0f + 14.0f * i, float(character * 1000 + line), false, 0, 0);
        }
        const std::vector<uint32_t> got = Draw(v, c.u);
        ASSERT_EQ(got.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(int((got[size_t(i)] >> (8 * k)) & 0xFF), int((c.want[size_t(i)] >> (8 * k)) & 0xFF), 2)
                    << "character " << i << " channel " << k;
        }
    }
}

TEST_F(GameTextShader, AnAnimatedSpriteShowsOnlyTheQuadOfItsCurrentFrame)
{
    // Two frames of a still sprite (speed 0, so frame 0 stays current) in the plain corner form,
    // with bit 0 set, drawn side by side: slot 0 shows, slot 1 does not.
    std::vector<Vertex> v;
    for (int slot = 0; slot < 2; ++slot) Quad(&v, 4.0f + 14.0f * slot, 0, true, float(64 * 2 + slot), 1);
    // The same pair without bit 0: a sprite that is not animated shows every quad.
    for (int slot = 0; slot < 2; ++slot) Quad(&v, 32.0f + 14.0f * slot, 0, true, float(64 * 2 + slot), 0);
    const std::vector<uint32_t> got = Draw(v, Uniforms{});
    EXPECT_EQ(got, (std::vector<uint32_t>{kShown, kHidden, kShown, kShown}));
}

}  // namespace
