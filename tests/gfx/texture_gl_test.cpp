// labels: textures gl
// links: EGL
// GL textures: sampler parameters written only when they change (recording fake), an upload made
// again after a flush gives the same pixels (real context, read back), page entries become the
// vertices their trim, origin, scale and angle ask for, and freeing a texture with quads still in
// the batch draws them first.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/gl/transform.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/gl_fake.h"

namespace {

std::vector<std::string> s_params;

class FakeTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_GL.TexParameteri = [](GLenum, GLenum p, GLint v) {
            s_params.push_back(std::to_string(p) + "=" + std::to_string(v));
        };
        g_GL.TexParameterf = [](GLenum, GLenum p, GLfloat v) {
            s_params.push_back(std::to_string(p) + "=" + std::to_string(int(v)));
        };
        g_GL.TexImage2D = [](GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void*) {
            fake_gl::Rec("TexImage2D", level, w, h);
        };
        g_UsingGL2 = 1;
        g_fInhibitDefaultOutput = true;
        g_States.Reset();
        g_States.Force();
        InitTextureResources();
        Graphics::SetTexture(0, nullptr);  // the blank texture takes its sampler settings
        s_params.clear();
        g_fake.Clear();
    }
    void TearDown() override
    {
        GR_Texture_End();
        FreeTextureResources();
        g_States.Reset();
        g_fInhibitDefaultOutput = false;
        g_UsingGL2 = -1;
    }
};

// Pixels 4x4 from a RAW block, so nothing needs decoding.
std::vector<uint8_t> RawBlock(int w, int h, uint32_t kind = 0)
{
    std::vector<uint8_t> b(16 + size_t(w) * size_t(h) * (kind == 1 ? 2 : 4), 0x80);
    const uint32_t words[4] = {0x20574152u, uint32_t(w), uint32_t(h), kind};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) b[size_t(i * 4 + k)] = uint8_t(words[i] >> (8 * k));
    return b;
}

TEST_F(FakeTextures, SamplerParametersAreWrittenOnlyWhenTheyChange)
{
    std::vector<uint8_t> block = RawBlock(4, 4);
    int a = GR_Texture_Create(block.data(), uint32_t(block.size()), false, false);
    int b = GR_Texture_Create(block.data(), uint32_t(block.size()), false, false);
    Graphics::SetTexture(0, GR_Texture_Get_Surface(a));
    EXPECT_EQ(s_params.size(), 4u);  // the first bind writes mag, min and both wraps
    s_params.clear();
    // Binding it again, or after another texture, under the same settings writes nothing.
    Graphics::SetTexture(0, GR_Texture_Get_Surface(a));
    Graphics::SetTexture(0, GR_Texture_Get_Surface(b));
    s_params.clear();
    Graphics::SetTexture(0, GR_Texture_Get_Surface(a));
    EXPECT_TRUE(s_params.empty());
    // One changed setting writes that parameter alone, on the bound texture.
    Graphics::SetSamplerState(0, eSS_AddressU, 0);
    EXPECT_EQ(s_params,
              (std::vector<std::string>{std::to_string(GL_TEXTURE_WRAP_S) + "=" + std::to_string(GL_REPEAT)}));
    EXPECT_EQ(g_fake.Count("TexImage2D"), 2u);  // one upload each, on first bind
}

TEST_F(FakeTextures, MipModesRemakeTheTexture)
{
    std::vector<uint8_t> block = RawBlock(4, 2);
    Texture* t = GR_Texture_Get_Surface(GR_Texture_Create(block.data(), uint32_t(block.size()), false, false));
    Graphics::SetSamplerState(0, eSS_MipEnable, mip_on);
    g_States.SetSamplerState(0, eSS_MipEnable, mip_on);
    g_States.Flush();
    Graphics::SetTexture(0, t);
    // Levels 0 (4x2), 1 (2x1) and 2 (1x1).
    std::vector<std::string> uploads;
    for (const std::string& c : g_fake.calls)
        if (c.rfind("TexImage2D", 0) == 0) uploads.push_back(c);
    EXPECT_EQ(uploads, (std::vector<std::string>{"TexImage2D 0 4 2", "TexImage2D 1 2 1", "TexImage2D 2 1 1"}));
    EXPECT_TRUE(t->flags & kTexHasMips);
    // Switched off, the texture is made again without its chain; 4444 data never gets one.
    g_States.SetSamplerState(0, eSS_MipEnable, mip_off);
    g_States.Flush();
    g_fake.Clear();
    Graphics::SetTexture(0, nullptr);
    Graphics::SetTexture(0, t);
    EXPECT_EQ(g_fake.Count("TexImage2D"), 1u);
    EXPECT_FALSE(t->flags & kTexHasMips);
    std::vector<uint8_t> b4444 = RawBlock(4, 2, 1);
    Texture* t4 = GR_Texture_Get_Surface(GR_Texture_Create(b4444.data(), uint32_t(b4444.size()), false, false));
    g_States.SetSamplerState(0, eSS_MipEnable, mip_on);
    g_States.Flush();
    Graphics::SetTexture(0, t4);
    EXPECT_EQ(t4->format, eTextureFormat_A4R4G4B4);
    EXPECT_FALSE(t4->flags & kTexHasMips);
}

TEST_F(FakeTextures, UnusableDataLeavesNoGPUCopy)
{
    std::vector<uint8_t> cut = RawBlock(4, 4);
    cut.resize(40);  // the header claims 64 bytes of pixels
    std::vector<uint8_t> pvr(60, 0);
    pvr[4] = 8;  // height
    pvr[8] = 16;  // width
    pvr[44] = 'P', pvr[45] = 'V', pvr[46] = 'R', pvr[47] = '!';
    std::vector<uint8_t> unknown(32, 7);
    for (const std::vector<uint8_t>* b : {&cut, &pvr, &unknown}) {
        int id = GR_Texture_Create(b->data(), uint32_t(b->size()), false, false);
        Graphics::SetTexture(0, GR_Texture_Get_Surface(id));
        EXPECT_EQ(GR_Texture_Get_Surface(id)->glName, kNoGLName);
    }
    // The PowerVR header's size is read, width at byte 8 and height at byte 4.
    EXPECT_EQ(GR_Texture_Get(1)->width, 16);
    EXPECT_EQ(GR_Texture_Get(1)->height, 8);
}

TEST_F(FakeTextures, FreeingATextureDrawsItsQueuedQuadsFirst)
{
    int id = GR_Texture_Create_Empty(8, 8, false, false, 0);
    InitVertexBuilderResources();
    Graphics::Flush();
    g_fake.Clear();
    ASSERT_TRUE(GR_Texture_Draw_Stretched(id, 0, 0, 8, 8, 0xFFFFFF, 1));
    GR_Texture_Free(id);
    EXPECT_EQ(g_fake.Count("DrawArrays"), 1u);
    EXPECT_EQ(g_pLastTexture, nullptr);
    Graphics::Flush();
    EXPECT_EQ(g_fake.Count("DrawArrays"), 1u);
    EXPECT_FALSE(GR_Texture_Exists(id));
    // The freed slot is taken again; the table does not grow.
    int again = GR_Texture_Create_Empty(4, 4, false, false, 0);
    EXPECT_EQ(again, id);
    EXPECT_EQ(tex_numb, 1);
    VertexBatch_FreeStorage();
    DeleteVertexBuilderResources();
    DeleteShaderManagerResources();
}

TEST(TextureTable, SizesAndRawFill)
{
    g_fInhibitDefaultOutput = true;
    // A 100x30 image in a 128x32 texture covers 100/128 of it, where sides must be powers of two.
    bool npot = g_SupportNPOT;
    g_SupportNPOT = false;
    std::vector<uint8_t> px(100 * 30 * 4, 1);
    px[0] = 0x89, px[1] = 'P', px[2] = 'N', px[3] = 'G';  // raw pixels that begin like a PNG
    int id = GR_Texture_Create_And_Fill(100, 30, px.data(), uint32_t(px.size()));
    EXPECT_FLOAT_EQ(GR_Texture_Get_Width(id), 0.78125f);
    EXPECT_FLOAT_EQ(GR_Texture_Get_Height(id), 30.0f / 32.0f);
    EXPECT_EQ(GR_Texture_Get_Surface(id)->cpuPixels[1], 'P');
    EXPECT_EQ(GR_Texture_Get_Width(-1), 1.0f);
    Texture* empty = Graphics::CreateTexture(0, 0, 0, 0, eTextureFormat_A8R8G8B8);
    EXPECT_EQ(empty->glName, 0u);
    EXPECT_EQ(empty->cpuBlock, nullptr);
    Graphics::FreeTexture(empty);
    GR_Texture_End();
    g_fInhibitDefaultOutput = false;
    g_SupportNPOT = npot;
}

// The four corners of the quad the last draw wrote (top-left, top-right, bottom-right, bottom-left).
struct Corner {
    float x, y, u, v;
};
std::vector<Corner> LastQuad()
{
    const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts) + (g_CurrentVertexCount - 6);
    std::vector<Corner> out;
    for (int i : {0, 1, 2, 4}) out.push_back({v[i].x, v[i].y, v[i].u, v[i].v});
    return out;
}

TEST(PageEntryDraw, TrimOriginScaleAndRotation)
{
    g_fInhibitDefaultOutput = true;
    int page = GR_Texture_Create_Empty(64, 64, false, false, 0);
    // A 32x16 image trimmed to 20x10 at (4, 2) inside it, placed at (8, 16) on the page.
    VXTPageEntry e{8, 16, 20, 10, 4, 2, 20, 10, 32, 16, int16_t(page)};
    struct Case {
        const char* name;
        float xo, yo, x, y, xs, ys, angle;
        Corner tl, br;
    } cases[] = {
        {"plain", 0, 0, 100, 50, 1, 1, 0, {104, 52, 0.125f, 0.25f}, {124, 62, 0.4375f, 0.40625f}},
        {"origin and scale", 16, 8, 100, 50, 2, -1, 0, {76, 56, 0.125f, 0.25f}, {116, 46, 0.4375f, 0.40625f}},
        // A quarter turn: offset (dx, dy) goes to (x + dy, y - dx).
        {"rotated", 0, 0, 100, 50, 1, 1, float(M_PI / 2), {102, 46, 0.125f, 0.25f}, {112, 26, 0.4375f, 0.40625f}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GR_Texture_Draw(&e, c.xo, c.yo, c.x, c.y, c.xs, c.ys, c.angle, 0xFFFFFF, 1));
        std::vector<Corner> q = LastQuad();
        EXPECT_NEAR(q[0].x, c.tl.x, 1e-3) << c.name;
        EXPECT_NEAR(q[0].y, c.tl.y, 1e-3) << c.name;
        EXPECT_NEAR(q[2].x, c.br.x, 1e-3) << c.name;
        EXPECT_NEAR(q[2].y, c.br.y, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(q[0].u, c.tl.u) << c.name;
        EXPECT_FLOAT_EQ(q[0].v, c.tl.v) << c.name;
        EXPECT_FLOAT_EQ(q[2].u, c.br.u) << c.name;
        EXPECT_FLOAT_EQ(q[2].v, c.br.v) << c.name;
    }
    // A part starting in the trimmed-away margin starts at the trimmed edge; one wholly outside
    // draws nothing and reports success.
    ASSERT_TRUE(GR_Texture_Draw_Part(&e, 0, 2, 10, 5, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
    std::vector<Corner> q = LastQuad();
    EXPECT_FLOAT_EQ(q[0].x, 104);
    EXPECT_FLOAT_EQ(q[2].x, 110);
    EXPECT_FLOAT_EQ(q[0].u, 8.0f / 64);
    EXPECT_FLOAT_EQ(q[2].u, 14.0f / 64);
    int before = g_CurrentVertexCount;
    EXPECT_TRUE(GR_Texture_Draw_Part(&e, 26, 0, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(g_CurrentVertexCount, before);
    // A zero target size is repaired in place when drawn.
    VXTPageEntry z{0, 0, 4, 4, 0, 0, 0, 0, 4, 4, int16_t(page)};
    ASSERT_TRUE(GR_Texture_Draw_Simple(&z, 0, 0));
    EXPECT_EQ(z.cropWidth, 1);
    EXPECT_EQ(z.cropHeight, 1);
    VXTPageEntry freed = e;
    freed.tp = 99;
    EXPECT_FALSE(GR_Texture_Draw(&freed, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    Graphics::ResetVBuffers();
    VertexBatch_FreeStorage();
    GR_Texture_End();
    g_fInhibitDefaultOutput = false;
}

class RealTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        InitTextureResources();
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        g_States.Flush();
    }
    void TearDown() override
    {
        GR_Texture_End();
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }
    static constexpr int kSize = 32;
    OffscreenGL m_gl;
};

std::vector<uint8_t> PngOf(int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    EncodePNG32(rgba.data(), w, h, &out);
    return out;
}

TEST_F(RealTextures, AFlushedTextureUploadsTheSamePixelsAgain)
{
    // Left column red, right column blue, in a 2x2 PNG from the game data's point of view.
    std::vector<uint8_t> png = PngOf(2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255});
    int id = GR_Texture_Create(png.data(), uint32_t(png.size()), false, false);
    Texture* t = GR_Texture_Get_Surface(id);
    EXPECT_EQ(t->glName, kNoGLName);  // nothing decoded before the first bind
    for (int round = 0; round < 2; ++round) {
        m_gl.Clear(0, 1, 0, 1);
        ASSERT_TRUE(GR_Texture_Draw_Stretched(id, -1, -1, 2, 2, 0xFFFFFF, 1));
        Graphics::Flush();
        EXPECT_NE(t->glName, kNoGLName) << round;
        EXPECT_EQ(m_gl.Pixel(2, 2), 0xFF0000FFu) << round;
        EXPECT_EQ(m_gl.Pixel(kSize - 3, kSize - 3), 0xFFFF0000u) << round;
        Graphics::TextureFlush(false);
        EXPECT_EQ(t->glName, kNoGLName) << round;
    }
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RealTextures, UpdateRegionReachesTheGPU)
{
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    int id = GR_Texture_Create_And_Fill(4, 4, px.data(), uint32_t(px.size()));
    Texture* t = GR_Texture_Get_Surface(id);
    ASSERT_NE(t->glName, kNoGLName);  // pixels go up at once
    for (int i = 0; i < 16; ++i) t->cpuPixels[i * 4 + 1] = 200;  // all green on the CPU side
    ASSERT_TRUE(Graphics::UpdateRegion(t, -2, -2, 4, 4));  // clipped to the top-left 2x2
    m_gl.Clear(0, 0, 0, 1);
    GR_Texture_Draw_Stretched(id, -1, -1, 2, 2, 0xFFFFFF, 1);
    Graphics::Flush();
    EXPECT_EQ(m_gl.Pixel(1, 1), 0xFF00C800u);  // texel (0, 0): updated
    EXPECT_EQ(m_gl.Pixel(kSize - 2, kSize - 2), 0xFF000000u);  // texel (3, 3): not
}

}  // namespace
