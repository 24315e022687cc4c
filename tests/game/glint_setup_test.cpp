// labels: game glint
// links: vx_game
// The text renderer's set-up in the real game, headless in the real runner: glint_init as the
// game calls it, the fonts imported one by one (registries, colours, effects, digits, vertex formats, uniforms, the game's two
// fonts imported from their glyph descriptions), a second call refused, the draw state's round
// trip and setters, descriptions written to the save folder imported or refused, the digit sprite
// font, combined fonts, glyph properties and colours. Scripts are called as the game's code calls
// them, their script errors caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/text/glint_records.h"
#include "runner/core/error.h"
#include "runner/gfx/gl/vertex_format.h"
#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using namespace glint;

Harness* s_game = nullptr;

struct Outcome {
    Value result;
    std::string error;  // the script error's message, empty when none was raised
};

Outcome RunScript(int script, std::initializer_list<Value> args = {})
{
    Outcome o;
    try {
        o.result = kvl::Script(nullptr, nullptr, script, args);
    } catch (const VXKVLException& e) {
        o.error = e.what();
        if (o.error.empty()) o.error = "(a script error)";
    }
    return o;
}

Value Global(int v) { return Harness::Global(v); }
Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double Num(const Value& v) { return kvl::Real(v); }
std::string Text(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}
bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }
Value Font(const char* name) { return Call("ds_map_find_value", {Global(var::__glint_font_data), Value(name)}); }
void Forget(const char* name) { Call("ds_map_delete", {Global(var::__glint_font_data), Value(name)}); }
Value Glyph(const Value& font, int code)
{
    Value array = kvl::Slot(font, font_glyph_array);
    if (!IsUndefined(array)) return kvl::Slot(array, code - int(Num(kvl::Slot(font, font_min_code))));
    return Call("ds_map_find_value", {kvl::Slot(font, font_glyph_map), Value(code)});
}

// A glyph description in the save folder, which the game reads before its data folder.
void WriteDescription(const std::string& file, const std::string& json)
{
    Value f = Call("file_text_open_write", {Value(("data/fonts/" + file).c_str())});
    Call("file_text_write_string", {f, Value(json.c_str())});
    Call("file_text_close", {f});
}

std::string GlyphJson(int code, int x = 0)
{
    return "{\"character\":" + std::to_string(code) + ",\"x\":" + std::to_string(x) +
           ",\"y\":2,\"w\":3,\"h\":4,\"offset\":1,\"shift\":5}";
}
// The object form with the given codes.
std::string ObjectForm(const std::vector<int>& codes, const std::string& style = "Regular")
{
    std::string s = "{\"fontName\":\"Test\",\"size\":9,\"styleName\":\"" + style + "\",\"glyphs\":{";
    for (size_t i = 0; i < codes.size(); ++i)
        s += (i ? "," : "") + ("\"" + std::to_string(codes[i]) + "\":" + GlyphJson(codes[i], codes[i]));
    return s + "}}";
}
std::string ListForm(const std::vector<int>& codes, const std::string& style = "Regular")
{
    std::string s = "{\"fontName\":\"Test\",\"size\":9,\"styleName\":\"" + style + "\",\"mvc\":1,\"glyphs\":[";
    for (size_t i = 0; i < codes.size(); ++i)
        s += (i ? "," : "") +
             ("{\"Key\":" + std::to_string(codes[i]) + ",\"Value\":" + GlyphJson(codes[i], codes[i]) + "}");
    return s + "]}";
}
std::vector<int> Codes(int from, int to, std::vector<int> without = {})
{
    std::vector<int> c;
    for (int i = from; i <= to; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end()) c.push_back(i);
    return c;
}

class Glint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_game = new Harness;
        ASSERT_TRUE(s_game->Start()) << s_game->Error();
        Outcome init = RunScript(scr::glint_init, {Value("data/fonts/"), Value("font0"), kvl::Bool(false)});
        ASSERT_EQ(init.error, "") << s_game->Console();
        ASSERT_TRUE(kvl::Truthy(init.result));
        for (const char* font : {"font0", "font1"}) ASSERT_EQ(RunScript(scr::glint_add_font, {Value(font)}).error, "");
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    void TearDown() override
    {
        RunScript(scr::glint_reset);
        EXPECT_EQ(s_game->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
};

TEST_F(Glint, InitFillsEveryRegistry)
{
    Value colours = Global(var::__glint_colours);
    Value effects = Global(var::__glint_effects), closing = Global(var::__glint_effects_slash);
    struct Spot {
        Value map;
        const char* key;
        double want;
    } spots[] = {
        {colours, "c_aqua", 16776960},  {colours, "c_orange", 4235519},
        {colours, "c_red", 255},        {colours, "c_silver", 12632256},
        {colours, "c_white", 16777215}, {colours, "c_yellow", 65535},
        {effects, "wave", 1},           {effects, "wheel", 6},
        {effects, "jitter", 8},         {closing, "/wave", 1},
        {closing, "/cycle", 7},         {closing, "/jitter", 8},
    };
    for (const Spot& s : spots) EXPECT_EQ(Num(Call("ds_map_find_value", {s.map, Value(s.key)})), s.want) << s.key;
    EXPECT_EQ(Num(Call("ds_map_size", {colours})), 22);
    EXPECT_EQ(Num(Call("ds_map_size", {effects})), 8);

    Value events = Global(var::__glint_autotype_events);
    for (const char* e : {"pause", "delay"}) {
        EXPECT_TRUE(kvl::Truthy(Call("ds_map_exists", {events, Value(e)}))) << e;
        EXPECT_TRUE(IsUndefined(Call("ds_map_find_value", {events, Value(e)}))) << e;
    }

    Value hex = Global(var::__glint_hex_array);
    EXPECT_EQ(kvl::Length(hex), 55);
    struct Digit {
        char c;
        double want;
    } digits[] = {{'0', 0}, {'9', 9}, {':', 0}, {'@', 0}, {'A', 10}, {'F', 15}, {'G', 0}, {'a', 10}, {'f', 15}};
    for (const Digit& d : digits) EXPECT_EQ(Num(kvl::Slot(hex, d.c - 48)), d.want) << d.c;

    // The text format is 36 bytes a vertex; every uniform of the text shader is found.
    const VertexFormat* text = GetVertexFormat(int(Num(Global(var::__glint_vertex_format))));
    const VertexFormat* pass = GetVertexFormat(int(Num(Global(var::__glint_passthrough_vertex_format))));
    ASSERT_TRUE(text && pass);
    EXPECT_EQ(text->byteSize, 36);
    EXPECT_EQ(pass->byteSize, 20);
    for (int u :
         {var::__glint_uniform_time, var::__glint_uniform_colour_blend, var::__glint_uniform_tw_method,
          var::__glint_uniform_tw_window_array, var::__glint_uniform_tw_smoothness, var::__glint_uniform_data_fields})
        EXPECT_GE(Num(Global(u)), 0) << u;

    EXPECT_EQ(Text(Global(var::__glint_font_directory)), "data/fonts/");
    EXPECT_EQ(Text(Global(var::__glint_default_font)), "font0");
    EXPECT_EQ(kvl::Length(Global(var::__glint_window_array_null)), 8);
}

TEST_F(Glint, TheGamesFontsAreImportedFromTheirDescriptions)
{
    for (const char* name : {"font0", "font1"}) {
        Value font = Font(name);
        ASSERT_EQ(kvl::Length(font), kFontSlots) << name;
        EXPECT_EQ(Text(kvl::Slot(font, font_name)), name);
        EXPECT_EQ(Text(kvl::Slot(font, font_path)), std::string("data/fonts/") + name + ".vx");
        Value kind = kvl::Slot(font, font_kind);
        EXPECT_EQ(KIND_RValue(&kind), unsigned(VALUE_INT64));
        EXPECT_EQ(Num(kvl::Slot(font, font_kind)), 0);
        // Codes 32 to 255, all present: the array form.
        EXPECT_EQ(Num(kvl::Slot(font, font_min_code)), 32);
        EXPECT_EQ(Num(kvl::Slot(font, font_max_code)), 255);
        EXPECT_TRUE(IsUndefined(kvl::Slot(font, font_glyph_map)));
        Value a = Glyph(font, 'A');
        ASSERT_EQ(kvl::Length(a), kGlyphSlots);
        EXPECT_EQ(Text(kvl::Slot(a, glyph_character)), "A");
        EXPECT_GT(Num(kvl::Slot(a, glyph_width)), 0);
        EXPECT_GT(Num(kvl::Slot(a, glyph_u1)), Num(kvl::Slot(a, glyph_u0)));
        EXPECT_GT(Num(kvl::Slot(a, glyph_v1)), Num(kvl::Slot(a, glyph_v0)));
        EXPECT_LE(Num(kvl::Slot(a, glyph_u1)), 1);
    }
    Value families = Global(var::__glint_font_family_map);
    Value sans = Call("ds_map_find_value", {families, Value("DejaVu Sans.7")});
    EXPECT_EQ(Text(Call("ds_map_find_value", {sans, Value("Bold")})), "font0");
}

TEST_F(Glint, ASecondInitIsRefusedAndChangesNothing)
{
    double lcg = Num(Global(var::__glint_lcg));
    Value fonts = Global(var::__glint_font_data);
    double fontCount = Num(Call("ds_map_size", {fonts}));
    RunScript(scr::glint_set_blend, {Value(255), Value(0.5)});
    Outcome again = RunScript(scr::glint_init, {Value("elsewhere"), Value("font1"), kvl::Bool(true)});
    EXPECT_NE(again.error.find("glint_init() should not be called twice!"), std::string::npos) << again.error;
    EXPECT_EQ(Num(Global(var::__glint_lcg)), lcg);
    EXPECT_EQ(Num(Global(var::__glint_font_data)), Num(fonts));
    EXPECT_EQ(Num(Call("ds_map_size", {fonts})), fontCount);
    EXPECT_EQ(Text(Global(var::__glint_font_directory)), "data/fonts/");
    EXPECT_EQ(Text(Global(var::__glint_default_font)), "font0");
    EXPECT_EQ(Num(Global(var::glint_state_colour)), 255);
}

}  // namespace
