// labels: fonts gl
// links: EGL
// Fonts read from a real TrueType file, drawn on an offscreen context and read back: "Hello"
// has its measured width and lights pixels inside each glyph's span only; a cache of one cell
// still draws a string of two glyphs as the glyphs drawn apart; the oldest cell is the one
// reused; the cache texture never shrinks below one cell and its border, whatever the page size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/draw/font.h"
#include "runner/draw/glyph_cache.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/text.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/text_draw_setup.h"

namespace {

constexpr int kW = 128, kH = 32;
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint8_t* ReadReal(const char* name, int* length)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto* p = static_cast<uint8_t*>(malloc(bytes.size() + 1));
    std::memcpy(p, bytes.data(), bytes.size());
    *length = int(bytes.size());
    return p;
}
bool ExistsReal(const char* name) { return std::ifstream(name).good(); }

class FontDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!ExistsReal(kFace)) GTEST_SKIP() << "no " << kFace;
        if (!m_gl.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        TextDraw_Start(kW, kH);
        GR_Draw_Clear(0);
        g_SpriteHooks.readFile = ReadReal;
        g_SpriteHooks.fileExists = ExistsReal;
        m_pageSize = g_nFontTextureSize;
        Font_Init();
    }
    void TearDown() override
    {
        g_nFontTextureSize = m_pageSize;
        g_SpriteHooks = {};
        if (g_UsingGL2 != 1) return;
        TextDraw_End();
        m_gl.Destroy();
    }

    // Rows top to bottom of the whole window, 1 where a pixel is lit.
    std::vector<uint8_t> Grab()
    {
        Graphics::Flush();
        std::vector<uint8_t> lit(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) lit[size_t(y) * kW + size_t(x)] = (m_gl.Pixel(x, kH - 1 - y) & 0xFF) > 64;
        return lit;
    }
    static int LitInColumns(const std::vector<uint8_t>& lit, int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) n += lit[size_t(y) * kW + size_t(x)];
        return n;
    }
    void NextFrame() { ++GraphicsPerf::ms_frameCount; }

    OffscreenGL m_gl;
    int m_pageSize = 1024;
};

TEST_F(FontDraw, HelloHasItsMeasuredWidthAndLightsItsGlyphs)
{
    int font = Font_Add(kFace, 12, false, false, 32, 127);
    ASSERT_GE(font, 0);
    CFontKV* f = Font_Data(font);
    GR_Text_Set_Font(font);
    const char* text = "Hello";
    int sum = 0;
    for (const char* p = text; *p; ++p) sum += f->GetShift(uint32_t(*p));
    EXPECT_EQ(GR_Text_Width(text, -1, -1), sum);
    EXPECT_GT(sum, 30);
    EXPECT_EQ(GR_Text_Height(text, -1, -1), f->m_lineHeight);

    const int x0 = 10;
    GR_Text_Draw(float(x0), 4, text, -1, -1);
    std::vector<uint8_t> lit = Grab();
    // Nothing outside the string's span, something inside every glyph's own image.
    EXPECT_EQ(LitInColumns(lit, 0, x0 - 1), 0);
    EXPECT_EQ(LitInColumns(lit, x0 + sum + 2, kW), 0);
    int pen = x0, boxes = 0;
    for (const char* p = text; *p; ++p) {
        const VXGlyph2* g = f->GetGlyph(uint32_t(*p));
        SCOPED_TRACE(*p);
        EXPECT_GT(LitInColumns(lit, pen + g->offset, pen + g->offset + g->w), 3);
        pen += g->shift;
        boxes += (g->w + 2) * (g->h + 2);
    }
    // Glyphs, not their boxes: the clear at set-up leaves blending on, so clear texels stay dark.
    EXPECT_LT(LitInColumns(lit, 0, kW) * 2, boxes);
    // Below the line's height nothing is lit.
    int below = 0;
    for (int y = 4 + f->m_lineHeight + 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) below += lit[size_t(y) * kW + size_t(x)];
    EXPECT_EQ(below, 0);
}

TEST_F(FontDraw, OneCellCacheDrawsTwoGlyphsAsDrawnApart)
{
    g_nFontTextureSize = 1;  // the cache holds one cell
    int font = Font_Add(kFace, 12, false, false, 32, 127);
    ASSERT_GE(font, 0);
    CFontKV* f = Font_Data(font);
    ASSERT_EQ(f->Cache()->m_slotCount, 1);
    GR_Text_Set_Font(font);

    NextFrame();
    GR_Text_Draw(10, 4, "AB", -1, -1);
    std::vector<uint8_t> together = Grab();

    GR_Draw_Clear(0);
    NextFrame();
    GR_Text_Draw(10, 4, "A", -1, -1);
    Graphics::Flush();
    NextFrame();
    GR_Text_Draw(float(10 + f->GetShift('A')), 4, "B", -1, -1);
    std::vector<uint8_t> apart = Grab();
    EXPECT_GT(LitInColumns(apart, 0, kW), 20);
    EXPECT_EQ(together, apart);
}

TEST_F(FontDraw, TheOldestCellIsReusedAndItsGlyphRenderedAgain)
{
    int font = Font_Add(kFace, 12, false, false, 32, 127);
    ASSERT_GE(font, 0);
    CFontKV* f = Font_Data(font);
    VXFTGlyphCache* c = f->Cache();
    // Keep two cells only.
    while (c->m_slotCount > 2) {
        FTSlot* s = c->m_tail;
        c->m_tail = s->prev;
        c->m_tail->next = nullptr;
        delete s;
        --c->m_slotCount;
    }
    VXGlyph2* a = f->GetGlyph('a');
    VXGlyph2* b = f->GetGlyph('b');
    ASSERT_NE(a->x, -1);
    ASSERT_NE(b->x, -1);
    const int ax = a->x, ay = a->y;
    f->GetGlyph('a');  // drawing a resident glyph does not move its cell
    VXGlyph2* cg = f->GetGlyph('c');
    EXPECT_EQ(a->x, -1);
    EXPECT_EQ(a->y, -1);
    EXPECT_EQ(cg->x, ax);
    EXPECT_EQ(cg->y, ay);
    f->GetGlyph('a');  // rendered again into the oldest cell, b's
    EXPECT_EQ(b->x, -1);
    EXPECT_NE(a->x, -1);
}

TEST_F(FontDraw, CacheTextureNeverSmallerThanACellAndItsBorder)
{
    struct Case {
        int start, cellW, cellH, chars, side;
    };
    const Case cases[] = {
        {1024, 30, 40, 50, 512},  // halved once: 512 x 512 / (34 x 44) = 175 <= 200
        {1024, 100, 10, 1, 128},  // halving stops at the least side that holds a cell, 104
        {1, 30, 40, 50, 44},  // a tiny page size grows to one cell and its border
        {0, 8, 8, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(VXFTGlyphCache::TextureSide(c.start, c.cellW, c.cellH, c.chars), c.side);
    }
    for (int pageSize : {1, 4, 16, 64}) {
        SCOPED_TRACE(pageSize);
        g_nFontTextureSize = pageSize;
        int font = Font_Add(kFace, 24, false, false, 32, 127);
        ASSERT_GE(font, 0);
        CFontKV* f = Font_Data(font);
        const VXFTGlyphCache* c = f->Cache();
        EXPECT_GE(c->m_width, c->m_cellWidth + 4);
        EXPECT_GE(c->m_height, c->m_cellHeight + 4);
        EXPECT_GE(c->m_slotCount, 1);
        // Every cell lies inside the texture.
        for (const FTSlot* s = c->m_head; s; s = s->next) {
            EXPECT_LE(s->x + c->m_cellWidth, c->m_width);
            EXPECT_LE(s->y + c->m_cellHeight, c->m_height);
        }
        GR_Text_Set_Font(font);
        NextFrame();
        GR_Text_Draw(2, 2, "Wide@Q", -1, -1);
        Graphics::Flush();
    }
}

TEST_F(FontDraw, MissingFontFileGivesNoFont)
{
    EXPECT_EQ(Font_Add("/nonexistent/face.ttf", 12, false, false, 32, 127), -1);
    EXPECT_EQ(Font_Number(), 0);
}

}  // namespace

namespace {

TEST(FontFaces, FaceIndexByStyle)
{
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    if (!ExistsReal((dir + "DejaVuSans-Bold.ttf").c_str())) GTEST_SKIP() << "no DejaVu faces";
    Font_Init();
    struct Case {
        const char* file;
        int style, index;
    };
    const Case cases[] = {{"DejaVuSans.ttf", 0, 0}, {"DejaVuSans.ttf", 2, -1}, {"DejaVuSans-Bold.ttf", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.style));
        int length = 0;
        uint8_t* bytes = ReadReal((dir + c.file).c_str(), &length);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(FindFaceIndex(bytes, length, c.style), c.index);
        free(bytes);
    }
    EXPECT_EQ(FindFaceIndex(reinterpret_cast<const uint8_t*>("not a font"), 10, 0), -1);
    FINALIZE_Font_Main();
}

}  // namespace
