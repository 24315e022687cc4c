// labels: fonts
// links: vx_gamedata_writer
// Font records made by the game data writer and read back by the font list: both record forms
// (by the file's version), the range word's three parts, glyph lookup with its fallback, kerning
// pairs found only for their predecessor, line measures, the list's slots, the stream form, and
// the font's descriptor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/font_desc.h"
#include "runner/core/stream.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/draw/text.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/font_writer.h"
#include "tools/gamedata/writer.h"

namespace {

using gamedata::FontGlyph;
using gamedata::FontRecord;

struct Built {
    std::vector<uint8_t> file;
    uint32_t fontAt = 0, fontSize = 0;
};

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

Built Build(const std::vector<FontRecord>& fonts, int version)
{
    gamedata::GameDataWriter w;
    gamedata::WriteTexturePages(w, {{100, 200, 64, 32, 0, 0, 64, 32, 64, 32, 0}});
    gamedata::WriteFonts(w, fonts, version);
    Built b;
    b.file = w.Finish();
    for (uint32_t at = 8; at + 8 <= b.file.size(); at += 8 + U32(&b.file[at + 4]))
        if (std::memcmp(&b.file[at], "FONT", 4) == 0) b.fontAt = at + 8, b.fontSize = U32(&b.file[at + 4]);
    return b;
}

bool Load(Built& b, int version)
{
    uint8_t* base = b.file.data();
    return Font_Load(base + b.fontAt, b.fontSize, base, base + b.file.size(), version);
}

// A, V and W of shift 10; V kerns -2 after A and +1 after W; U+25AF present when asked.
FontRecord Record(const char* name, bool withBox = true)
{
    FontRecord r;
    r.name = name;
    r.face = "Face of " + std::string(name);
    r.size = -12.5f;
    r.bold = true;
    r.rangeWord = 65u | 3u << 24;  // first 65, charset unchanged, antialias 2
    r.last = 90;
    r.entry = 0;
    r.ascenderOffset = 3;
    r.glyphs.push_back(FontGlyph{65, 5, 7, 10, 12, 10, 1, {}});
    r.glyphs.push_back(FontGlyph{86, 20, 7, 9, 14, 10, 0, {{65, -2}, {87, 1}}});
    r.glyphs.push_back(FontGlyph{87, 30, 7, 11, 12, 10, 0, {}});
    if (withBox) r.glyphs.push_back(FontGlyph{0x25AF, 40, 7, 6, 12, 7, 0, {}});
    return r;
}

class FontChunk : public ::testing::Test {
protected:
    void SetUp() override { Font_Init(); }
    void TearDown() override { FINALIZE_Font_Main(); }
};

TEST_F(FontChunk, BothRecordFormsFollowTheFileVersion)
{
    struct Case {
        int version;
        float size;  // the older form keeps a whole number of points
        int ascender;  // and has no ascender word
    };
    for (const Case& c : {Case{16, 12.0f, 0}, Case{17, 12.5f, 3}}) {
        SCOPED_TRACE(c.version);
        Built b = Build({Record("fnt_a"), FontRecord{false}, Record("fnt_b")}, c.version);
        ASSERT_TRUE(Load(b, c.version));
        EXPECT_EQ(Font_Number(), 3);
        EXPECT_EQ(CountFonts(), 2);
        ASSERT_TRUE(Font_Exists(0));
        EXPECT_FALSE(Font_Exists(1));
        EXPECT_STREQ(Font_Name(1), "<undefined>");
        CFontKV* f = Font_Data(2);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(Font_Name(2), "fnt_b");
        EXPECT_STREQ(f->GetName(), "Face of fnt_b");
        EXPECT_FLOAT_EQ(f->GetSize(), c.size);
        EXPECT_EQ(f->m_ascenderOffset, c.ascender);
        EXPECT_TRUE(f->GetBold());
        EXPECT_FALSE(f->GetItalic());
        EXPECT_EQ(f->GetFirst(), 65);
        EXPECT_EQ(f->GetLast(), 90);
        EXPECT_EQ(f->m_antialias, 2);
        EXPECT_EQ(f->m_charset, 0);
        EXPECT_EQ(f->m_glyphs.size(), 4u);
        EXPECT_EQ(f->m_lineHeight, 14);  // the tallest glyph
        ASSERT_NE(f->m_tpe, nullptr);
        EXPECT_EQ(f->m_tpe->x, 100);
        EXPECT_EQ(f->m_texWidth, 64);
        EXPECT_EQ(f->m_texHeight, 32);
    }
}

TEST_F(FontChunk, RangeWordAppliesCharsetAndAntialiasOnlyWhenSet)
{
    struct Case {
        uint32_t word;
        int first, charset, antialias;
    };
    const Case cases[] = {
        {65u, 65, 0, 0},  // both upper parts 0: nothing changes
        {65u | 3u << 24, 65, 0, 2},
        {32u | 1u << 16 | 1u << 24, 32, 1, 0},
        {0xFFFFu | 0xFFu << 16 | 0xFFu << 24, 0xFFFF, 255, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        FontRecord r = Record("f");
        r.rangeWord = c.word;
        Built b = Build({r}, 17);
        ASSERT_TRUE(Load(b, 17));
        const CFontKV* f = Font_Data(0);
        EXPECT_EQ(f->GetFirst(), c.first);
        EXPECT_EQ(f->m_charset, c.charset);
        EXPECT_EQ(f->m_antialias, c.antialias);
    }
}

TEST_F(FontChunk, LookupFallsBackToTheBoxAndOtherwiseFindsNothing)
{
    Built b = Build({Record("with"), Record("without", false)}, 17);
    ASSERT_TRUE(Load(b, 17));
    struct Case {
        int font;
        uint32_t ch;
        int expected;  // -1: no glyph
    };
    const Case cases[] = {
        {0, 'A', 'A'},       {0, 'W', 'W'}, {0, 'Q', 0x25AF}, {0, 0x1F600, 0x25AF},
        {0, 0x25AF, 0x25AF}, {1, 'V', 'V'}, {1, 'Q', -1},     {1, 0x25AF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        const VXGlyph2* g = Font_Data(c.font)->GetGlyph(c.ch);
        if (c.expected < 0) {
            EXPECT_EQ(g, nullptr);
        } else {
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->ch, c.expected);
        }
    }
    // Measuring counts the box's advance for a missing character, nothing where none exists.
    const uint32_t text[] = {'A', 'Q', 'V', 0};
    EXPECT_EQ(Font_Data(0)->TextWidth(text), 27);
    EXPECT_EQ(Font_Data(1)->TextWidth(text), 20);
}

// A font whose characters run on from its first and then skip: a character of the run, past the
// run inside a gap, after the gap, before the first and past the last is each found as itself or
// not at all.
TEST_F(FontChunk, GlyphsOfARunAndPastItsGapsAreFoundAsThemselves)
{
    FontRecord r = Record("runs", false);
    r.glyphs.clear();
    for (uint32_t ch : {65u, 66u, 67u, 68u, 69u, 70u, 86u, 87u, 200u})
        r.glyphs.push_back(FontGlyph{uint16_t(ch), 5, 7, 10, 12, 10, 0, {}});
    Built b = Build({r}, 17);
    ASSERT_TRUE(Load(b, 17));
    struct Case {
        uint32_t ch;
        bool found;
    };
    const Case cases[] = {{'A', true}, {'C', true},  {'F', true}, {'G', false}, {'H', false}, {'V', true},
                          {'W', true}, {'X', false}, {200, true}, {'@', false}, {201, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        const VXGlyph2* g = Font_Data(0)->GetGlyph(c.ch);
        if (!c.found) {
            EXPECT_EQ(g, nullptr);
        } else {
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->ch, c.ch);
        }
    }
}

TEST_F(FontChunk, KerningAppliesOnlyAfterItsPredecessor)
{
    Built b = Build({Record("k")}, 17);
    ASSERT_TRUE(Load(b, 17));
    CFontKV* f = Font_Data(0);
    const VXGlyph2* v = f->GetGlyph('V');
    const VXGlyph2* a = f->GetGlyph('A');
    struct Case {
        uint32_t before;
        const VXGlyph2* glyph;
        int amount;  // 0: no pair
    };
    const Case cases[] = {{'A', v, -2}, {'W', v, 1}, {'V', v, 0}, {'V', a, 0}, {0x10041, v, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const VXKerning* k = CFontKV::GetKerning(c.before, c.glyph);
        if (c.amount == 0) {
            EXPECT_EQ(k, nullptr);
        } else {
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->amount, c.amount);
        }
    }
}

TEST_F(FontChunk, WidthTruncatesAfterEveryGlyphAndHeightIsTheScaledLine)
{
    FontRecord r = Record("scaled");
    r.xscale = 1.5f;
    r.yscale = 1.5f;
    r.glyphs = {FontGlyph{65, 0, 0, 3, 17, 3, 0, {}}};
    Built b = Build({r}, 17);
    ASSERT_TRUE(Load(b, 17));
    CFontKV* f = Font_Data(0);
    const uint32_t one[] = {'A', 0}, two[] = {'A', 'A', 0}, three[] = {'A', 'A', 'A', 0};
    EXPECT_EQ(f->TextWidth(one), 4);
    EXPECT_EQ(f->TextWidth(two), 8);
    EXPECT_EQ(f->TextWidth(three), 12);
    EXPECT_EQ(f->TextHeight(three), 25);
}

// A font describes itself by name, size and style bits, and measures its text as before.
TEST(FontDescriptor, NameSizeAndStyleBitsAndTheFontLeftAsItWas)
{
    const struct {
        bool bold, italic;
        uint32_t style;
    } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
    for (const auto& r : rows) {
        CFontKV f;
        f.m_name = "Label Face";
        f.m_size = 14.5f;
        f.m_bold = r.bold;
        f.m_italic = r.italic;
        f.m_lineHeight = 17;
        IVXFont* d = f.GetFont();
        EXPECT_STREQ(d->GetName(), "Label Face");
        EXPECT_EQ(d->GetSize(), 14.5f);
        EXPECT_EQ(d->GetStyle(), r.style);
        EXPECT_EQ(f.m_lineHeight, 17);
        delete d;
    }
}

TEST_F(FontChunk, RecordsThatLeaveTheDataEndTheirGlyphTable)
{
    Built b = Build({Record("cut")}, 17);
    uint8_t* base = b.file.data();
    // The data ends inside the last glyph record (the box, written last with no pairs).
    const uint8_t* end = base + b.fontAt + b.fontSize - 8;
    ASSERT_TRUE(Font_Load(base + b.fontAt, b.fontSize, base, end, 17));
    CFontKV* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_glyphs.size(), 3u);
    EXPECT_EQ(f->GetGlyph(0x25AF), nullptr);
}

TEST_F(FontChunk, ListSlotsStayWhenDeletedAndFindIsExact)
{
    Built b = Build({Record("same"), Record("same"), Record("other")}, 17);
    ASSERT_TRUE(Load(b, 17));
    EXPECT_EQ(Font_Find("same"), 0);
    EXPECT_EQ(Font_Find("SAME"), -1);
    EXPECT_TRUE(Font_Delete(0));
    EXPECT_FALSE(Font_Delete(0));
    EXPECT_EQ(Font_Find("same"), 1);
    EXPECT_EQ(Font_Number(), 3);
    EXPECT_EQ(Font_Data(0), nullptr);
    EXPECT_STREQ(Font_Name(0), "<undefined>");
}

TEST_F(FontChunk, StreamFormTakesTwoVersionsAndRejectsAShortBitmap)
{
    auto Stream = [](int version, int w, int h, int bitmapBytes) {
        auto* s = new CStream(0);
        s->WriteInteger(version);
        s->WriteString("streamed");
        s->WriteInteger(14);
        s->WriteBoolean(false);
        s->WriteBoolean(true);
        s->WriteInteger(32);
        s->WriteInteger(127);
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 6; ++k) s->WriteInteger(c == 'A' ? (k == 3 ? 9 : 2) : 0);
        s->WriteInteger(w);
        s->WriteInteger(h);
        CStream bitmap(0);
        for (int i = 0; i < bitmapBytes; ++i) bitmap.WriteBuffer("\x80", 1);
        if (version == 540) {
            s->WriteCompressedStream(&bitmap);
        } else {
            s->WriteInteger(bitmap.GetPosition());
            s->WriteBuffer(bitmap.GetMemory(), bitmap.GetPosition());
        }
        s->SetPosition(0);
        return s;
    };
    struct Case {
        int version, w, h, bytes;
        bool ok;
    };
    const Case cases[] = {{800, 4, 2, 8, true}, {540, 4, 2, 8, true}, {800, 4, 2, 7, false}, {700, 4, 2, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CStream* s = Stream(c.version, c.w, c.h, c.bytes);
        CFontKV f;
        EXPECT_EQ(f.LoadFromStream(s), c.ok);
        if (c.ok) {
            EXPECT_STREQ(f.GetName(), "streamed");
            EXPECT_TRUE(f.GetItalic());
            EXPECT_EQ(f.m_glyphs.size(), 256u);
            EXPECT_EQ(f.m_lineHeight, 9);
            EXPECT_EQ(f.m_pixels.size(), 8u);
        }
        delete s;
    }
}

}  // namespace

namespace {

// Sprite fonts over sprites made from pixels: one glyph per frame, a space appended when the
// map has none, and the monospaced advance of the sprite's width plus the separation.
class SpriteFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sprite_Init();
        Font_Init();
    }
    void TearDown() override
    {
        FINALIZE_Font_Main();
        FINALIZE_Sprite_Main();
    }
    // A strip of `frames` frames of 4 x 5 opaque pixels.
    static int Strip(int frames)
    {
        std::vector<uint8_t> px(size_t(4 * frames * 5 * 4), 255);
        return Sprite_Add_BIN(px.data(), 4 * frames, 5, frames, false, false, 0, 0);
    }
};

TEST_F(SpriteFont, MapsFramesAndAppendsTheSpace)
{
    const int three = Strip(3), ten = Strip(10);
    ASSERT_GE(three, 0);
    ASSERT_GE(ten, 0);
    struct Case {
        int font;
        uint32_t ch;
        int frame, shift;  // frame -1: no glyph of its own
    };
    const int xyz = Font_AddSpriteExt(three, "XYZW", false, 2);
    const int digits = Font_AddSprite(ten, 48, false, 0);
    const int spaced = Font_AddSpriteExt(three, "A B", false, 1);
    ASSERT_GE(xyz, 0);
    ASSERT_GE(digits, 0);
    ASSERT_GE(spaced, 0);
    EXPECT_STREQ(Font_Name(xyz), ("__newfont" + std::to_string(xyz)).c_str());
    const Case cases[] = {
        {xyz, 'X', 0, 6},    {xyz, 'Z', 2, 6},    {xyz, 'W', -1, 0},  // W is past the frames
        {xyz, ' ', 3, 6},  // appended: the widest shift of the others
        {digits, '0', 0, 4}, {digits, '9', 9, 4}, {spaced, ' ', 1, 5},  // the map's own space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.font) + " " + char(c.ch));
        const VXGlyph2* g = Font_Data(c.font)->GetGlyph(c.ch);
        if (c.frame < 0) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->w, c.frame);
        EXPECT_EQ(g->shift, c.shift);
    }
    EXPECT_EQ(Font_Data(xyz)->GetFirst(), 32);
    EXPECT_EQ(Font_Data(xyz)->GetLast(), 36);
    EXPECT_EQ(Font_Data(xyz)->m_lineHeight, 5);
    EXPECT_EQ(Font_AddSpriteExt(99, "A", false, 0), -1);
    EXPECT_FALSE(Font_ReplaceSprite(xyz, 99, 32, false, 0));
    EXPECT_TRUE(Font_ReplaceSprite(xyz, ten, 65, true, 0));
    EXPECT_EQ(Font_Data(xyz)->GetGlyph('J')->w, 9);
}

TEST(DefaultFont, IsTheEmbeddedMonospacedFace)
{
    CFontKV* f = MakeDefaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->m_valid);
    EXPECT_EQ(f->GetFirst(), 32);
    EXPECT_EQ(f->GetLast(), 127);
    EXPECT_EQ(f->m_charset, 1);
    EXPECT_EQ(f->m_antialias, 2);
    EXPECT_TRUE(f->GetBold());
    EXPECT_GE(f->m_glyphs.size(), 95u);
    ASSERT_NE(f->m_tpe, nullptr);
    EXPECT_EQ(f->m_texWidth, 256);
    EXPECT_EQ(f->m_texHeight, 128);
    // Monospaced: every printable character advances as far as the space.
    const int space = f->GetShift(' ');
    EXPECT_GT(space, 0);
    for (uint32_t c = 33; c < 127; ++c) EXPECT_EQ(f->GetShift(c), space) << c;
    FINALIZE_Graphics_Text();
}

}  // namespace

namespace {

// The quads a chunk font writes into the batch (no context: the batch keeps them), over a
// 256 x 256 texture behind the font's page entry at (100, 200).
class FontQuads : public FontChunk {
protected:
    void SetUp() override
    {
        FontChunk::SetUp();
        GR_Texture_Init();
        std::vector<uint8_t> px(256 * 256 * 4, 255);
        ASSERT_EQ(GR_Texture_Create_And_Fill(256, 256, px.data(), uint32_t(px.size())), 0);
        Graphics::ResetVBuffers();
    }
    void TearDown() override
    {
        Graphics::ResetVBuffers();
        GR_Texture_Init();
        FontChunk::TearDown();
    }
    // The corners (top-left, bottom-right) and texels of quad n of the batch.
    struct Quad {
        float l, t, r, b, u0, v0, u1, v1;
    };
    static Quad At(int n)
    {
        const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts) + 6 * n;
        return Quad{v[0].x, v[0].y, v[2].x, v[2].y, v[0].u * 256, v[0].v * 256, v[2].u * 256, v[2].v * 256};
    }
};

TEST_F(FontQuads, QuadsAreTheGlyphGrownByOneTexelAndKernedAfterTheirPredecessor)
{
    FontRecord r = Record("q");
    r.ascenderOffset = 0;
    Built b = Build({r}, 17);
    ASSERT_TRUE(Load(b, 17));
    CFontKV* f = Font_Data(0);
    const uint32_t a[] = {'A', 0};
    f->Draw_String(50, 60, a, 0xFFFFFF, 1);
    ASSERT_EQ(g_CurrentVertexCount, 6);
    Quad q = At(0);
    EXPECT_EQ(q.l, 50);
    EXPECT_EQ(q.t, 59);
    EXPECT_EQ(q.r, 62);
    EXPECT_EQ(q.b, 73);
    EXPECT_FLOAT_EQ(q.u0, 104);
    EXPECT_FLOAT_EQ(q.v0, 206);
    EXPECT_FLOAT_EQ(q.u1, 116);
    EXPECT_FLOAT_EQ(q.v1, 220);

    // V after A sits two pixels closer than its advance; A after V is not moved. (The batch may
    // have drawn earlier quads of a string: the last one is read.)
    auto LastLeft = [](CFontKV* font, const uint32_t* text) {
        Graphics::ResetVBuffers();
        font->Draw_String(0, 0, text, 0xFFFFFF, 1);
        return At(g_CurrentVertexCount / 6 - 1).l;
    };
    const uint32_t av[] = {'A', 'V', 0}, va[] = {'V', 'A', 0}, aqv[] = {'A', 'Q', 'V', 0};
    EXPECT_EQ(LastLeft(f, av), 10 - 2 + 0 - 1);
    EXPECT_EQ(LastLeft(f, va), 10 + 1 - 1);
    // A missing character between them ends kerning in the plain form.
    FINALIZE_Font_Main();
    Font_Init();
    FontRecord nobox = Record("n", false);
    nobox.ascenderOffset = 0;
    Built nb = Build({nobox}, 17);
    ASSERT_TRUE(Load(nb, 17));
    EXPECT_EQ(LastLeft(Font_Data(0), aqv), 10 - 1);
}

TEST_F(FontQuads, ScaledAndNearlyUnturnedForms)
{
    FontRecord r = Record("s");
    r.ascenderOffset = 0;
    r.xscale = r.yscale = 2;
    Built b = Build({r}, 17);
    ASSERT_TRUE(Load(b, 17));
    CFontKV* f = Font_Data(0);
    const uint32_t a[] = {'A', 0};
    f->Draw_String(50, 60, a, 0xFFFFFF, 1);
    EXPECT_EQ(At(0).l, 50 + 2 * 1 - 1);
    Graphics::ResetVBuffers();
    f->Draw_String_Transformed(50, 60, a, 2, 2, 0, 0xFFFFFF, 1);
    EXPECT_EQ(At(0).l, 50 + 2 * (1 - 1));
    struct Case {
        float angle;
        bool turned;
    };
    for (const Case& c : {Case{0.0005f, false}, Case{0.002f, true}}) {
        SCOPED_TRACE(c.angle);
        Graphics::ResetVBuffers();
        f->Draw_String_Transformed(50, 60, a, 1, 1, c.angle, 0xFFFFFF, 1);
        const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
        // Unturned, the top edge is level: the top-right corner has the top-left's y.
        EXPECT_EQ(v[0].y == v[1].y, !c.turned);
    }
}

}  // namespace
