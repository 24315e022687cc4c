// labels: textures gl
// links: EGL vx_data
// Pixels through textures on a real offscreen context: a bitmap made from a colour draws as that
// colour, texture grabs read the GPU copy or the image (top row first, outside transparent),
// writes into a surface are cut at its edges, a surface copy leaves the frame as it found it, a
// target is never sampled while drawn into, and a slot tiles across its region.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/pixels.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_tiled.h"
#include "tests/gfx/draw_fixture.h"

namespace {

class TexturePixels : public DrawWindow {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        DrawWindow::SetUp();
    }
    void TearDown() override
    {
        DrawWindow::TearDown();
        g_fInhibitDefaultOutput = false;
    }
};

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A w x h image whose pixel (x, y) is (x * 40, y * 40, 7, 255).
std::vector<uint8_t> Ramp(int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 40), p[2] = 7, p[3] = 255;
        }
    return px;
}

uint32_t RampAt(int x, int y) { return uint32_t(x * 40) | uint32_t(y * 40) << 8 | 7u << 16 | 0xFF000000u; }

TEST_F(TexturePixels, AColourBitmapDrawsAsItsColour)
{
    const uint32_t colours[] = {0x0000FFu, 0x00FF00u, 0xFF8000u};
    for (uint32_t c : colours) {
        CBitmap32 b(4, 4, c);
        int id = GR_Texture_Create_Direct(&b);
        ASSERT_GE(id, 0);
        GR_Draw_Clear(0);
        ASSERT_TRUE(GR_Texture_Draw_Stretched(id, 0, 0, kSize, kSize, 0xFFFFFF, 1));
        EXPECT_EQ(At(16, 16), 0xFF000000u | c) << std::hex << c;
        GR_Texture_Free(id);
    }
    CBitmap32 invalid(nullptr, 0, 0, false, false, false);
    EXPECT_EQ(GR_Texture_Create_Direct(&invalid), -1);
    EXPECT_EQ(GR_Texture_Create_Direct(nullptr), -1);
}

TEST_F(TexturePixels, AlphaBytesBecomeWhiteOfThatAlpha)
{
    const uint8_t alpha[4] = {255, 0, 128, 255};
    int id = GR_Texture_Create_Bytes(2, 2, alpha);
    ASSERT_GE(id, 0);
    g_States.SetSamplerState(0, eSS_MagFilter, 0);
    g_States.SetSamplerState(0, eSS_MinFilter, 0);
    ASSERT_TRUE(GR_Texture_Draw_Stretched(id, 0, 0, kSize, kSize, 0xFFFFFF, 1));
    EXPECT_EQ(At(4, 4) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(At(kSize - 4, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(4, kSize - 4) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(GR_Texture_Create_Bytes(0, 2, alpha), -1);
}

TEST_F(TexturePixels, TextureGrabReadsTheGPUCopyOrTheImage)
{
    std::vector<uint8_t> px = Ramp(4, 3);
    int fromPixels = GR_Texture_Create_And_Fill(4, 3, px.data(), uint32_t(px.size()));
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG32(px.data(), 4, 3, &png));
    int fromImage = GR_Texture_Create(png.data(), uint32_t(png.size()), false, false);
    ASSERT_NE(GR_Texture_Get_Surface(fromPixels)->glName, kNoGLName);  // GPU copy: read back
    ASSERT_EQ(GR_Texture_Get_Surface(fromImage)->glName, kNoGLName);  // none yet: the image
    for (int id : {fromPixels, fromImage}) {
        uint8_t* g = Graphics::Texture_GrabRect(GR_Texture_Get_Surface(id), 1, 1, 4, 2);
        ASSERT_NE(g, nullptr) << id;
        EXPECT_EQ(Word(g), RampAt(1, 1)) << id;  // top row first
        EXPECT_EQ(Word(g + 4 * 2), RampAt(3, 1)) << id;
        EXPECT_EQ(Word(g + 4 * 3), 0u) << id;  // past the right edge
        EXPECT_EQ(Word(g + 4 * 4), RampAt(1, 2)) << id;
        MemoryManager::Free(g);
    }
    EXPECT_EQ(Graphics::Texture_GrabRect(GR_Texture_Get_Surface(fromPixels), 0, 0, 0, 1), nullptr);
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturePixels, SurfaceWritesAreCutAtItsEdges)
{
    struct Case {
        const char* what;
        int x, y;
        std::vector<int> columns;  // surface column -> source column written there (-1 none), row 0
        int row1Source;  // source row that surface row 1 shows (-1 none)
    } cases[] = {
        {"inside", 2, 0, {-1, -1, 0, 1, 2, 3, -1, -1, -1, -1}, 1},
        {"left edge", -2, 0, {2, 3, -1, -1, -1, -1, -1, -1, -1, -1}, 1},
        {"right edge", 8, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 0, 1}, 1},
        {"top edge", 0, -1, {0, 1, 2, 3, -1, -1, -1, -1, -1, -1}, 2},
    };
    std::vector<uint8_t> px = Ramp(4, 3);
    for (const Case& c : cases) {
        int s = GR_Surface_Create(10, 4, -1);
        Texture* t = GR_Texture_Get_Surface(GR_Surface_Get_Texture(s));
        ASSERT_NE(t, nullptr);
        Graphics::Surface_SetRect(px.data(), t, c.x, c.y, 4, 3);
        uint8_t* g = GR_Surface_Screenshot_Part(s, 0, 0, 10, 4);
        ASSERT_NE(g, nullptr);
        int firstRow = c.y < 0 ? -c.y : 0;
        for (int col = 0; col < 10; ++col) {
            uint32_t want = c.columns[size_t(col)] < 0 ? 0u : RampAt(c.columns[size_t(col)], firstRow);
            EXPECT_EQ(Word(g + col * 4), want) << c.what << " column " << col;
        }
        int firstCol = c.x < 0 ? 0 : c.x;
        int srcCol = c.x < 0 ? -c.x : 0;
        EXPECT_EQ(Word(g + (10 + firstCol) * 4), c.row1Source < 0 ? 0u : RampAt(srcCol, c.row1Source)) << c.what;
        MemoryManager::Free(g);
        GR_Surface_Free(s, true);
    }
    // Wholly outside: nothing written.
    int s = GR_Surface_Create(10, 4, -1);
    Graphics::Surface_SetRect(px.data(), GR_Texture_Get_Surface(GR_Surface_Get_Texture(s)), 10, 0, 4, 3);
    uint8_t* g = GR_Surface_Screenshot_Part(s, 0, 0, 10, 4);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Word(g + i * 4), 0u) << i;
    MemoryManager::Free(g);
    GR_Surface_Free(s, true);
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

// A buffer's bytes become a surface's pixels and come back out the same.
TEST_F(TexturePixels, BuffersWriteAndReadSurfacePixels)
{
    int s = GR_Surface_Create(4, 3, -1);
    std::vector<uint8_t> px = Ramp(4, 3);
    IBuffer in(int(px.size()) + 8, eBuffer_Format_Fixed, 1);
    std::memcpy(in.data + 8, px.data(), px.size());
    in.SetSurface(s, 8);
    IBuffer out(int(px.size()), eBuffer_Format_Fixed, 1);
    out.GetSurface(s);
    EXPECT_EQ(std::memcmp(out.data, px.data(), px.size()), 0);
    // An offset that leaves too few bytes writes nothing.
    IBuffer shortOne(int(px.size()), eBuffer_Format_Fixed, 1);
    shortOne.SetSurface(s, 4);
    out.GetSurface(s);
    EXPECT_EQ(std::memcmp(out.data, px.data(), px.size()), 0);
    GR_Surface_Free(s, true);
}

// The pixels are appended at the position a row at a time: a grow buffer grows to take them all,
// a fixed one takes the rows that fit whole; the position moves past them and the used size
// follows.
TEST_F(TexturePixels, SurfacePixelsAreAppendedAtThePosition)
{
    int s = GR_Surface_Create(4, 3, -1);
    std::vector<uint8_t> px = Ramp(4, 3);
    IBuffer in(int(px.size()), eBuffer_Format_Fixed, 1);
    std::memcpy(in.data, px.data(), px.size());
    in.SetSurface(s, 0);
    const int row = 4 * 4;

    IBuffer grow(4, eBuffer_Format_Grow, 1);
    grow.position = 2;
    grow.GetSurface(s);
    EXPECT_GE(grow.size, 2 + 3 * row);
    EXPECT_EQ(grow.position, 2 + 3 * row);
    EXPECT_EQ(grow.usedSize, 2 + 3 * row);
    EXPECT_EQ(std::memcmp(grow.data + 2, px.data(), px.size()), 0);

    IBuffer fixed(2 + 2 * row + 5, eBuffer_Format_Fixed, 1);
    std::memset(fixed.data, 0xAB, size_t(fixed.size));
    fixed.position = 2;
    fixed.GetSurface(s);
    EXPECT_EQ(fixed.position, 2 + 2 * row);
    EXPECT_EQ(fixed.usedSize, 2 + 2 * row);
    EXPECT_EQ(std::memcmp(fixed.data + 2, px.data(), size_t(2 * row)), 0);
    EXPECT_EQ(fixed.data[2 + 2 * row], 0xAB);  // the third row did not fit and was not begun
    GR_Surface_Free(s, true);
}

TEST_F(TexturePixels, SurfaceCopyLeavesTheFrameAsItFoundIt)
{
    std::vector<uint8_t> px = Ramp(4, 3);
    int src = GR_Texture_Create_And_Fill(4, 3, px.data(), uint32_t(px.size()));
    int s = GR_Surface_Create(8, 8, -1);
    Texture* dst = GR_Texture_Get_Surface(GR_Surface_Get_Texture(s));
    vxMatrix before[3];
    for (int k = 0; k < 3; ++k) Graphics::GetMatrix(eMatrix(k), before[k].m);
    int fb = g_CurrentFrameBuffer, active = g_RenderTargetActive;
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    Graphics::SurfaceCopy(dst, 3, 2, GR_Texture_Get_Surface(src), 1, 1, 2, 2);
    uint8_t* g = GR_Surface_Screenshot_Part(s, 0, 0, 8, 8);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Word(g + (2 * 8 + 3) * 4), RampAt(1, 1));  // the part's top-left at (3, 2)
    EXPECT_EQ(Word(g + (3 * 8 + 4) * 4), RampAt(2, 2));
    EXPECT_EQ(Word(g + (2 * 8 + 5) * 4), 0u);  // only 2 x 2 was copied
    EXPECT_EQ(Word(g + (1 * 8 + 3) * 4), 0u);
    MemoryManager::Free(g);
    for (int k = 0; k < 3; ++k) {
        vxMatrix now;
        Graphics::GetMatrix(eMatrix(k), now.m);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(now.m[i], before[k].m[i]) << k << " " << i;
    }
    EXPECT_EQ(g_CurrentFrameBuffer, fb);
    EXPECT_EQ(g_RenderTargetActive, active);
    // The window's viewport and scissor are back: a clear reaches its far corner.
    GR_Draw_Clear(0xFFFFFF);
    EXPECT_EQ(At(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(At(kSize - 2, kSize - 2) & 0xFFFFFF, 0xFFFFFFu);
    GR_Surface_Free(s, true);
}

TEST_F(TexturePixels, ATargetIsNotSampledWhileDrawnInto)
{
    int s = GR_Surface_Create(8, 8, -1);
    Texture* t = GR_Texture_Get_Surface(GR_Surface_Get_Texture(s));
    ASSERT_TRUE(VXKVL_surface_set_target_ext(0, s));
    EXPECT_TRUE(isTextureBoundAsRenderTarget(t));
    Texture* held = StageTexture(0);
    int swaps = g_numTextureSwaps;
    Graphics::SetTexture(0, t);
    EXPECT_EQ(StageTexture(0), held);
    EXPECT_EQ(g_numTextureSwaps, swaps);
    ASSERT_TRUE(VXKVL_surface_reset_target());
    EXPECT_FALSE(isTextureBoundAsRenderTarget(t));
    Graphics::SetTexture(0, t);
    EXPECT_EQ(StageTexture(0), t);
    EXPECT_TRUE(isSurfaceBoundAsTexture(t->framebuffer));
    EXPECT_FALSE(isSurfaceBoundAsTexture(0));
    // Made with depth: the target keeps its renderbuffer, and freeing it lets it go.
    EXPECT_GT(t->depthBuffer, 0);
    Graphics::SetTexture(0, nullptr);
    GR_Surface_Free(s, true);
    EXPECT_EQ(g_GL.GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturePixels, ASlotTilesAcrossItsRegion)
{
    // A 4 x 4 image: column 0 red, the rest green.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        px[size_t(i) * 4 + 0] = i % 4 == 0 ? 255 : 0;
        px[size_t(i) * 4 + 1] = i % 4 == 0 ? 0 : 255;
        px[size_t(i) * 4 + 3] = 255;
    }
    int id = GR_Texture_Create_And_Fill(4, 4, px.data(), uint32_t(px.size()));
    g_States.SetSamplerState(0, eSS_MagFilter, 0);
    g_States.SetSamplerState(0, eSS_MinFilter, 0);
    // Along x only, from -1 (rounded from -1.4): tiles start at -1, 3, 7, ... up to 31.
    ASSERT_TRUE(GR_Texture_Draw_Tiled(id, 0, 0, -1.4f, 10, 1, 1, true, false, 0, 0, kSize, kSize, 0xFFFFFF, 1));
    const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, none = 0;  // cleared transparent
    EXPECT_EQ(At(0, 11), green);  // column 1 of the tile at -1
    EXPECT_EQ(At(3, 11), red);
    EXPECT_EQ(At(4, 11), green);
    EXPECT_EQ(At(31, 13), red);
    EXPECT_EQ(At(2, 9), none);  // one row only
    EXPECT_EQ(At(2, 14), none);
    // Not tiled, a start at or past the region's right end draws nothing.
    GR_Draw_Clear(0);
    ASSERT_TRUE(GR_Texture_Draw_Tiled(id, 0, 0, 20, 0, 1, 1, false, false, 0, 0, 20, kSize, 0xFFFFFF, 1));
    EXPECT_EQ(At(21, 1), none);
    ASSERT_TRUE(GR_Texture_Draw_Tiled(id, 0, 0, 19, 0, 1, 1, false, false, 0, 0, 20, kSize, 0xFFFFFF, 1));
    EXPECT_EQ(At(19, 1), red);
    EXPECT_EQ(At(20, 1), green);
}

}  // namespace
