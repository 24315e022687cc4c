// labels: assets gfx
// links: EGL
// The game's shaders on a real context. The text shader, fed text vertices as the text renderer lays them out
// (position z = character * 1000 + line, the corner's offset from the quad's centre in normal x,
// the sprite animation word in normal y, the effect bits in normal z): four glyph quads in a row
// keep their place and colour with no effect and no reveal, take the blend colour, and show or
// hide by the reveal window per character, per line and when fading out; an animated in-line
// sprite shows only the quad of its current frame. The cover shader maps a cover's greys onto
// its two palette colours; the blur spreads light along its direction only and keeps a flat
// picture flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gfx/gl_context.h"
#include "tests/support/tree_path.h"

namespace {

constexpr int kWidth = 64, kHeight = 16, kQuad = 8;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GLuint Compile(GLenum kind, const std::string& source, std::string* log);

// The program of two sources of the game's manifest, attributes bound in the order given.
GLuint Program(const char* vertex, const char* pixel, std::vector<const char*> attributes, std::string* log)
{
    const std::string dir = std::string(VX_GAME_SHADERS) + "/";
    GLuint vs = Compile(GL_VERTEX_SHADER, ReadText(dir + vertex), log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ReadText(dir + pixel), log);
    GLuint program = g_GL.CreateProgram();
    g_GL.AttachShader(program, vs);
    g_GL.AttachShader(program, fs);
    for (GLuint i = 0; i < attributes.size(); ++i) g_GL.BindAttribLocation(program, i, attributes[i]);
    g_GL.LinkProgram(program);
    GLint linked = 0;
    g_GL.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) *log += "not linked";
    g_GL.DeleteShader(vs);
    g_GL.DeleteShader(fs);
    return program;
}

// Every kv_Matrices entry maps pixels (y down) to clip space.
void PixelMatrices(GLuint program, int width, int height)
{
    const float ortho[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    std::vector<float> matrices(16 * 5, 0);
    for (int m = 0; m < 5; ++m) std::copy(ortho, ortho + 16, matrices.begin() + 16 * m);
    g_GL.UniformMatrix4fv(g_GL.GetUniformLocation(program, "kv_Matrices"), 5, GL_FALSE, matrices.data());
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
        m_program =
            Program("glint.vsh", "glint.fsh", {"in_Position", "in_Normal", "in_Colour", "in_TextureCoord"}, &log);
        ASSERT_TRUE(log.empty()) << log;
        g_GL.UseProgram(m_program);
        PixelMatrices(m_program, kWidth, kHeight);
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
    // The head and tail at line 1; the other windows empty (all ones would be the null window).
    perLine.method = 2, perLine.smoothness = 1, perLine.window = {1, 1, 0, 0, 0, 0, 0, 0};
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
    // Still sprites without bit 0, as the layout writes them: one frame each, which always shows.
    for (int i = 0; i < 2; ++i) Quad(&v, 32.0f + 14.0f * i, 0, true, float(64 * 1 + 0), 0);
    const std::vector<uint32_t> got = Draw(v, Uniforms{});
    EXPECT_EQ(got, (std::vector<uint32_t>{kShown, kHidden, kShown, kShown}));
}

// A picture drawn 1:1 through one of the game's pixel shaders, with the plain vertex shader or the
// shader's own.
class GamePixelShader : public ::testing::Test {
protected:
    static constexpr int kSize = 9;
    void SetUp() override { ASSERT_TRUE(m_gl.Create(kSize, kSize, false)) << m_gl.Error(); }
    void TearDown() override
    {
        if (m_program) g_GL.DeleteProgram(m_program);
    }

    void Use(const char* pixel, const char* vertex = "passthrough.vsh")
    {
        std::string log;
        m_program = Program(vertex, pixel, {"in_Position", "in_Colour", "in_TextureCoord"}, &log);
        ASSERT_TRUE(log.empty()) << log;
        g_GL.UseProgram(m_program);
        PixelMatrices(m_program, kSize, kSize);
        g_GL.Uniform1i(g_GL.GetUniformLocation(m_program, "kv_BaseTexture"), 0);
    }
    GLint At(const char* name) { return g_GL.GetUniformLocation(m_program, name); }

    // Draws a kSize x kSize picture (rows top first, 0xAABBGGRR) over the whole target and reads
    // the target back in the same order.
    std::vector<uint32_t> Draw(const std::vector<uint32_t>& picture, GLint filter = GL_NEAREST)
    {
        GLuint texture = 0;
        g_GL.GenTextures(1, &texture);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.BindTexture(GL_TEXTURE_2D, texture);
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            g_GL.TexParameteri(GL_TEXTURE_2D, p, filter);
        for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) g_GL.TexParameteri(GL_TEXTURE_2D, p, GL_CLAMP_TO_EDGE);
        g_GL.Viewport(0, 0, kSize, kSize);
        g_GL.ClearColor(0, 0, 0, 0);
        g_GL.Clear(GL_COLOR_BUFFER_BIT);
        struct V {
            float x, y, z;
            uint8_t rgba[4];
            float u, v;
        };
        const float n = kSize;
        const V quad[6] = {{0, 0, 0, {255, 255, 255, 255}, 0, 0}, {n, n, 0, {255, 255, 255, 255}, 1, 1},
                           {0, n, 0, {255, 255, 255, 255}, 0, 1}, {n, n, 0, {255, 255, 255, 255}, 1, 1},
                           {0, 0, 0, {255, 255, 255, 255}, 0, 0}, {n, 0, 0, {255, 255, 255, 255}, 1, 0}};
        const auto* base = reinterpret_cast<const uint8_t*>(quad);
        g_GL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), base);
        g_GL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), base + 12);
        g_GL.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), base + 16);
        for (GLuint i = 0; i < 3; ++i) g_GL.EnableVertexAttribArray(i);
        g_GL.DrawArrays(GL_TRIANGLES, 0, 6);
        for (GLuint i = 0; i < 3; ++i) g_GL.DisableVertexAttribArray(i);
        std::vector<uint32_t> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) out.push_back(m_gl.Pixel(x, kSize - 1 - y));
        g_GL.DeleteTextures(1, &texture);
        return out;
    }

    OffscreenGL m_gl;
    GLuint m_program = 0;
};

void Set2(GLint at, float a, float b)
{
    const float v[2] = {a, b};
    g_GL.Uniform2fv(at, 1, v);
}

int Channel(uint32_t c, int k) { return int((c >> (8 * k)) & 0xFF); }

TEST_F(GamePixelShader, TheCoverShaderMapsGreysOntoItsTwoColours)
{
    Use("cover.fsh");
    const float dark[3] = {20, 40, 200}, light[3] = {250, 200, 10};
    g_GL.Uniform3fv(At("u_color1"), 1, dark);
    g_GL.Uniform3fv(At("u_color2"), 1, light);
    // Columns of black, mid grey and white, the last row half transparent.
    std::vector<uint32_t> picture(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t grey = x < 3 ? 0 : x < 6 ? 0x80 : 0xFF, alpha = y == kSize - 1 ? 0x80 : 0xFF;
            picture[size_t(y * kSize + x)] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
    const std::vector<uint32_t> got = Draw(picture);
    const struct {
        int x;
        double t;
    } cases[] = {{1, 0}, {4, 128.0 / 255}, {7, 1}};
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k) {
            const double want = dark[k] + (light[k] - dark[k]) * c.t;
            EXPECT_NEAR(Channel(got[size_t(c.x)], k), want, 2) << "column " << c.x << " channel " << k;
        }
    EXPECT_EQ(Channel(got[0], 3), 255);
    EXPECT_NEAR(Channel(got[size_t((kSize - 1) * kSize + 7)], 3), 128, 2);  // the cover's own alpha
}

// The glow's blur, filtering linearly as the glow draws it: a lit texel spreads along the pass's
// direction only, each texel d away taking the bell's weight exp(-d^2 / (2 (sigma x steps)^2)) of
// the whole, none past blur_steps; the steps and sigma of the glow's two pass pairs.
TEST_F(GamePixelShader, TheBlurSpreadsAlongItsDirectionAndKeepsAFlatPictureFlat)
{
    Use("blur.fsh", "blur.vsh");
    Set2(At("texel_steps"), 1.0f / kSize, 1.0f / kSize);
    struct Case {
        float steps, sigma, dx, dy;
    };
    const Case cases[] = {{3, 0.5f, 1, 0}, {3, 0.5f, 0, 1}, {1.5f, 0.25f, 1, 0}, {4, 1, 0, 1}};
    std::vector<uint32_t> dot(kSize * kSize, 0xFF000000);
    dot[size_t(4 * kSize + 4)] = 0xFFFFFFFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dx ? "horizontal" : "vertical") + ", steps " + std::to_string(c.steps));
        g_GL.Uniform1f(At("blur_steps"), c.steps);
        g_GL.Uniform1f(At("sigma"), c.sigma);
        Set2(At("blur_vector"), c.dx, c.dy);
        const std::vector<uint32_t> got = Draw(dot, GL_LINEAR);
        const double width = c.sigma * std::max(c.steps, 1.0f);
        double weights[5], total = 0;
        for (int d = 0; d <= 4; ++d) {
            weights[d] = d > c.steps ? 0 : std::exp(-d * d / (2 * width * width));
            total += d ? 2 * weights[d] : weights[d];
        }
        for (int d = -4; d <= 4; ++d) {
            const int x = 4 + (c.dx ? d : 0), y = 4 + (c.dy ? d : 0);
            EXPECT_NEAR(Channel(got[size_t(y * kSize + x)], 0), 255 * weights[std::abs(d)] / total, 2) << "tap " << d;
            // Nothing across the direction.
            if (d) EXPECT_EQ(Channel(got[size_t((c.dx ? 4 + d : 4) * kSize + (c.dx ? 4 : 4 + d))], 0), 0) << d;
        }
    }
    // A flat picture stays as it was: the weights add up to one.
    g_GL.Uniform1f(At("blur_steps"), 3);
    g_GL.Uniform1f(At("sigma"), 0.5f);
    Set2(At("blur_vector"), 1, 0);
    const std::vector<uint32_t> flat = Draw(std::vector<uint32_t>(kSize * kSize, 0xFF336699), GL_LINEAR);
    for (uint32_t p : flat)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(Channel(p, k), Channel(0xFF336699, k), 1);
}

}  // namespace
