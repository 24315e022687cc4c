// labels: fonts
// links: vx_gamedata_writer
// The text layer's line splitting, over a font whose every character advances one pixel (so a
// wrap width counts characters): explicit breaks and their pairs, wrapping at spaces, overlong
// words, a zero width, breakable characters that are no spaces, and the older generation's "#";
// then the block measures and the alignment rules on a chunk font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/stream.h"
#include "runner/draw/font.h"
#include "runner/draw/text.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/font_writer.h"
#include "tools/gamedata/writer.h"

namespace {

// 256 glyphs of shift 1 and height 16.
CFontKV* OnePixelFont()
{
    CStream s(0);
    s.WriteInteger(800);
    s.WriteString("unit");
    s.WriteInteger(10);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    s.WriteInteger(0);
    s.WriteInteger(255);
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 6; ++k) s.WriteInteger(k == 3 ? 16 : k == 4 ? 1 : 0);
    s.WriteInteger(1);
    s.WriteInteger(1);
    s.WriteInteger(1);
    s.WriteBuffer("\xff", 1);
    s.SetPosition(0);
    auto* f = new CFontKV();
    EXPECT_TRUE(f->LoadFromStream(&s));
    return f;
}

std::vector<std::string> Lines(const char* text, int wrap, bool newGeneration = true)
{
    static CFontKV* font = OnePixelFont();
    TStringList list;
    Split_TextBlock(text, wrap, &list, font, newGeneration);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        std::string line;
        for (const uint32_t* p = list.Line(i); *p; ++p) line += char(*p);
        out.push_back(line);
    }
    return out;
}

using L = std::vector<std::string>;

TEST(TextSplit, LinesOfTheTable)
{
    struct Case {
        const char* text;
        int wrap;
        L lines;
    };
    const Case cases[] = {
        // Explicit breaks; a CR LF or LF CR pair is one break, and so is CR LF LF.
        {"a\n\nb", -1, {"a", "", "b"}},
        {"a\r\nb", -1, {"a", "b"}},
        {"a\n\rb", -1, {"a", "b"}},
        {"a\r\n\nb", -1, {"a", "b"}},
        {"a\r\n\r\nb", -1, {"a", "", "b"}},
        {"a\r\rb", -1, {"a", "", "b"}},
        {"a\n", -1, {"a"}},
        {"\n", -1, {""}},
        {"", -1, {}},
        // Wrapping at the space, which is consumed; an exact fit stays on its line.
        {"hello world", 5, {"hello", "world"}},
        {"hello world", 6, {"hello", "world"}},
        {"ab cd ef", 5, {"ab cd", "ef"}},
        // A word wider than the width stands whole on its own line.
        {"helloworld", 5, {"helloworld"}},
        {"a helloworld b", 5, {"a", "helloworld", "b"}},
        // Trailing spaces of a wrapped line go; leading ones stay but are not counted.
        {"ab   cd", 4, {"ab", "cd"}},
        {"  abc", 3, {"  abc"}},
        // A tab breaks, but is no space for the backwards search.
        {"ab\tcdefg", 5, {"ab\tcdefg"}},
        {"abcd\tef", 4, {"abcd", "ef"}},
        // Breaks inside wrapped text, with their pairs.
        {"ab\r\ncd", 10, {"ab", "cd"}},
        {"ab\n\ncd", 10, {"ab", "", "cd"}},
        // Width 0: nothing fits.
        {"abc", 0, {}},
        {"ab c", 0, {}},
    };
    g_fInhibitDefaultOutput = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.wrap));
        EXPECT_EQ(Lines(c.text, c.wrap), c.lines);
    }
}

TEST(TextSplit, HashIsALineFeedOnlyInTheOlderGeneration)
{
    EXPECT_EQ(Lines("a#b", -1, false), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\\#b", -1, false), (L{"a#b"}));
    EXPECT_EQ(Lines("a#b", -1, true), (L{"a#b"}));
}

TEST(TextSplit, BreakableCharacters)
{
    for (uint32_t c : {0u, 9u, 13u, 32u, 0x85u, 0x2000u, 0x2006u, 0x2008u, 0x200Du, 0x2028u, 0x3000u})
        EXPECT_TRUE(IsBreakableCharacter(c)) << c;
    for (uint32_t c : {0xA0u, 0x2007u, 0x202Fu, 65u, 0x200Eu}) EXPECT_FALSE(IsBreakableCharacter(c)) << c;
}

// The block measures and alignment through a chunk font of line height 16 whose glyphs are
// 11 pixels apart.
class TextLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gamedata::FontRecord r;
        r.name = "fnt_layer";
        r.face = "layer";
        for (uint16_t c = 'a'; c <= 'z'; ++c) r.glyphs.push_back(gamedata::FontGlyph{c, 0, 0, 8, 16, 11, 0, {}});
        gamedata::GameDataWriter w;
        gamedata::WriteFonts(w, {r}, 17);
        m_file = w.Finish();
        uint32_t at = 8;
        while (std::memcmp(&m_file[at], "FONT", 4) != 0) at += 8 + Size(at);
        Font_Init();
        ASSERT_TRUE(Font_Load(&m_file[at + 8], Size(at), m_file.data(), m_file.data() + m_file.size(), 17));
        GR_Text_Set_Font(0);
    }
    void TearDown() override
    {
        GR_Text_ResetToDefault();
        FINALIZE_Font_Main();
    }
    uint32_t Size(uint32_t at) const
    {
        uint32_t v;
        std::memcpy(&v, &m_file[at + 4], 4);
        return v;
    }
    std::vector<uint8_t> m_file;
};

TEST_F(TextLayer, BlockMeasures)
{
    EXPECT_EQ(GR_Text_Get_Font(), 0);
    EXPECT_EQ(GR_Text_Height("a\nb\nc", 20, -1), 16 + 2 * 20);
    EXPECT_EQ(GR_Text_Height("a\nb\nc", -1, -1), 48);
    EXPECT_EQ(GR_Text_Height("", -1, -1), 0);
    EXPECT_EQ(GR_Text_Width("ab\nabcd\nabc", -1, -1), 44);
    EXPECT_EQ(GR_Text_Width("", -1, -1), 0);
    EXPECT_EQ(GR_Text_Width(nullptr, -1, -1), 0);
    // Wrapped at 33 pixels: "abc" and "def".
    EXPECT_EQ(GR_Text_Width("abc def", -1, 33), 33);
    EXPECT_EQ(GR_Text_Height("abc def", -1, 33), 32);
}

TEST_F(TextLayer, AlignmentsOutsideTheirRangeBecomeZeroAndFontsFallBack)
{
    for (int v : {-1, 3, 100}) {
        EXPECT_EQ(GR_Text_Set_HAlign(v), 0);
        EXPECT_EQ(GR_Text_Set_VAlign(v), 0);
    }
    EXPECT_EQ(GR_Text_Set_HAlign(2), 2);
    EXPECT_EQ(GR_Text_Get_HAlign(), 2);
    GR_Text_Set_Font(7);
    EXPECT_EQ(GR_Text_Get_Font(), -1);
    // The default font serves measures when no font is set.
    EXPECT_GT(GR_Text_Width("abc", -1, -1), 0);
    FINALIZE_Graphics_Text();
}

}  // namespace
