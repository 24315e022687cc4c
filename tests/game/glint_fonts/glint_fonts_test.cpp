// labels: game glint
// The text renderer's font scan and sprite fonts on a game of their own, headless in the real
// runner: a font table with a gap after a font whose glyph description is missing, and two
// 13-frame digit sprites, one with seven frames untrimmed at their page's corner, one with six
// and frames that are empty, empty across only, or trimmed. Scripts are called as the game's
// code calls them, their script errors caught.
#include <gtest/gtest.h>

#include <string>

#include "game/text/glint_records.h"
#include "runner/core/error.h"
#include "tests/game/game_harness.h"
#include "tests/game/script_outcome.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;

Harness* s_game = nullptr;

Value Global(int v) { return Harness::Global(v); }
Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double Num(const Value& v) { return kvl::Real(v); }
bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }
Value Font(const char* name) { return Call("ds_map_find_value", {Global(var::__glint_font_data), Value(name)}); }

// A glyph description in the save folder, which is read before the data folder.
void WriteDescription(const char* font)
{
    Value f = Call("file_text_open_write", {Value((std::string("data/fonts/") + font + ".vx").c_str())});
    const std::string json = std::string("{\"fontName\":\"Own\",\"size\":6,\"styleName\":\"") + font +
                             "\",\"glyphs\":{\"65\":{\"character\":65,\"x\":0,\"y\":0,\"w\":4,\"h\":6,\"offset\":0,"
                             "\"shift\":5}}}";
    Call("file_text_write_string", {f, Value(json.c_str())});
    Call("file_text_close", {f});
}

// glint_init again, its guard taken away.
Outcome Init(bool scan)
{
    kvl::Set(kvl::Global(), var::__glint_lcg, Value(MakeUnset()));
    return RunScript(scr::glint_init, {Value("data/fonts/"), Value("glint_a"), kvl::Bool(scan)});
}

class GlintFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_game = new Harness;
        ASSERT_TRUE(s_game->Start()) << s_game->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    void TearDown() override { EXPECT_EQ(s_game->Console().find("ERROR: AddressSanitizer"), std::string::npos); }
};

// Fonts 0 "glint_a", 1 "glint_lacking", a gap, 3 "glint_after": the scan meets the missing
// description and names its file; once it is there, the scan ends at the gap.
TEST_F(GlintFonts, TheScanNamesAMissingDescriptionAndEndsAtTheGap)
{
    ASSERT_TRUE(kvl::Truthy(Call("font_exists", {Value(3)})));
    ASSERT_FALSE(kvl::Truthy(Call("font_exists", {Value(2)})));
    WriteDescription("glint_a");
    WriteDescription("glint_after");
    Outcome lacking = Init(true);
    EXPECT_NE(lacking.error.find("Could not find \"data/fonts/glint_lacking.vx\""), std::string::npos) << lacking.error;
    EXPECT_EQ(kvl::Length(Font("glint_a")), kFontSlots);
    EXPECT_TRUE(IsUndefined(Font("glint_lacking")));
    EXPECT_TRUE(IsUndefined(Font("glint_after")));

    WriteDescription("glint_lacking");
    Outcome full = Init(true);
    ASSERT_EQ(full.error, "");
    EXPECT_TRUE(kvl::Truthy(full.result));
    EXPECT_EQ(Num(Call("ds_map_size", {Global(var::__glint_font_data)})), 2);
    for (const char* name : {"glint_a", "glint_lacking"}) EXPECT_EQ(kvl::Length(Font(name)), kFontSlots) << name;
    EXPECT_TRUE(IsUndefined(Font("glint_after"))) << "a font after the gap is never visited";
    EXPECT_FALSE(kvl::Truthy(Global(var::__glint_autoscanning)));
}

// Frames are 5x7 at origin (0,0) on one 128-pixel-wide page.
TEST_F(GlintFonts, SpriteFramesAloneOnTheirPageEmptyOrTrimmed)
{
    ASSERT_EQ(Init(false).error, "");
    const Value digits("0123456789,:.");
    Outcome seven = RunScript(scr::glint_add_spritefont, {Value("seven_alone_spr"), digits, Value(1)});
    EXPECT_NE(seven.error.find("Spritefont \"seven_alone_spr\" appears to be set to Separate Texture Page"),
              std::string::npos)
        << seven.error;

    Outcome six = RunScript(scr::glint_add_spritefont, {Value("six_alone_spr"), digits, Value(1)});
    ASSERT_EQ(six.error, "");
    Value glyphs = kvl::Slot(Font("six_alone_spr"), font_glyph_map);
    EXPECT_EQ(Num(Call("ds_map_size", {glyphs})), 14);  // the 13 and the space
    struct Expect {
        char c;
        double width, height, x, y, advance, u0;
    } cases[] = {
        {'0', 5, 7, 0, 0, 6, 0},           // alone on the page
        {'6', 1, 7, 0, 0, 2, 0},           // empty both ways
        {'7', 0, 7, 0, 0, 1, 32.0 / 128},  // empty across only: not an empty frame
        {'8', 3, 5, 1, 1, 4, 16.0 / 128},  // trimmed by a pixel left and top
        {'9', 5, 7, 0, 0, 6, 8.0 / 128},   // beside another frame
    };
    for (const Expect& e : cases) {
        Value g = Call("ds_map_find_value", {glyphs, Value(int(e.c))});
        ASSERT_EQ(kvl::Length(g), kGlyphSlots) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_width)), e.width) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_height)), e.height) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_x_offset)), e.x) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_y_offset)), e.y) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_advance)), e.advance) << e.c;
        EXPECT_DOUBLE_EQ(Num(kvl::Slot(g, glyph_u0)), e.u0) << e.c;
    }
    Value empty = Call("ds_map_find_value", {glyphs, Value(int('6'))});
    for (int s = glyph_u0; s <= glyph_v1; ++s) EXPECT_EQ(Num(kvl::Slot(empty, s)), 0) << s;
}

}  // namespace
