// labels: game glint
// links: vx_game
// The text renderer's set-up in the real game, headless in the real runner: glint_init as the
// game's controller calls it, every font asset imported by its scan (registries, colours, effects,
// digits, vertex formats, uniforms, the game's two fonts imported from their glyph descriptions,
// the glyph images of three characters drawn from their records), a second call refused, the draw
// state's round trip and setters, descriptions written to the save folder imported or refused, the
// digit sprite font, combined fonts, glyph properties and colours. Scripts are called as the
// game's code calls them, their script errors caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/text/glint_records.h"
#include "runner/core/error.h"
#include "runner/gfx/gl/vertex_format.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/script_outcome.h"
#include "tests/support/tree_path.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using namespace glint;

// One running game serves the whole suite. SetUpTestSuite fills this pointer, TearDown reads its
// console and TearDownTestSuite deletes it. Fonts and colours that one test registers or removes
// are therefore still that way for the next. Tests that check what set-up produced, such as the
// count of 22 colours or font1's own glyphs, have to run before those that add teal1 or import
// font1 from another description.
Harness* s_glintSetupGame = nullptr;

using game_harness::Outcome;
using game_harness::RunScript;

Value GlintSetupGlobal(int v) { return Harness::Global(v); }
Value GlintSetupCall(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double GlintSetupNum(const Value& v) { return kvl::Real(v); }
// A value that holds no text becomes a visible marker. A std::string can't be built from a null
// pointer, and a comparison with the marker fails with a readable message.
std::string GlintSetupText(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}
bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }
// The registry handle is read from the global on each call, so the lookup stays right after
// glint_init has replaced the map. A name that isn't registered gives undefined, which the tests
// use as proof that no font was left behind.
Value GlintSetupFont(const char* name)
{
    return GlintSetupCall("ds_map_find_value", {GlintSetupGlobal(var::__glint_font_data), Value(name)});
}
// Importing under a registered name is refused, so a test that wants to import font1 again removes
// its entry first. Only the registry entry goes; the font asset stays, and its texture can still
// be asked for.
void Forget(const char* name)
{
    GlintSetupCall("ds_map_delete", {GlintSetupGlobal(var::__glint_font_data), Value(name)});
}
// Finds a glyph record in either form a font can take. The array form is indexed from the font's
// lowest code: with a minimum of 32, 'A' (65) is slot 33. The code must lie between the font's
// minimum and maximum there, as no range is checked. The map form is keyed by the code itself.
Value Glyph(const Value& font, int code)
{
    Value array = kvl::Slot(font, font_glyph_array);
    // The minimum code is read only once the array form is known. Fonts built by HandFont leave
    // that slot undefined and go on to the map lookup.
    if (!IsUndefined(array)) return kvl::Slot(array, code - int(GlintSetupNum(kvl::Slot(font, font_min_code))));
    return GlintSetupCall("ds_map_find_value", {kvl::Slot(font, font_glyph_map), Value(code)});
}

// A glyph description in the save folder, which the game reads before its data folder.
void WriteDescription(const std::string& file, const std::string& json)
{
    // The prefix is the font directory that set-up stored, so a script given just "t.vx" finds
    // this file. Opening for writing replaces earlier content, which lets a loop reuse one file
    // name for its cases.
    Value f = GlintSetupCall("file_text_open_write", {Value(("data/fonts/" + file).c_str())});
    GlintSetupCall("file_text_write_string", {f, Value(json.c_str())});
    GlintSetupCall("file_text_close", {f});
}

// Apart from code and x the numbers are fixed, and DescriptionsImportInTheirForm expects them
// back: width 3, height 4, offset 1, shift 5, and a lower edge at y + h = 6 texels. Changing one
// here means changing the expected values there.
std::string GlyphJson(int code, int x = 0)
{
    return "{\"character\":" + std::to_string(code) + ",\"x\":" + std::to_string(x) +
           ",\"y\":2,\"w\":3,\"h\":4,\"offset\":1,\"shift\":5}";
}
// The object form with the given codes.
std::string ObjectForm(const std::vector<int>& codes, const std::string& style = "Regular")
{
    // Name and size together make the family key, here "Test.9". Each glyph's x is set to its own
    // code, so the left texture coordinate of a record shows which description it was made from.
    std::string s = "{\"fontName\":\"Test\",\"size\":9,\"styleName\":\"" + style + "\",\"glyphs\":{";
    for (size_t i = 0; i < codes.size(); ++i)
        s += (i ? "," : "") + ("\"" + std::to_string(codes[i]) + "\":" + GlyphJson(codes[i], codes[i]));
    return s + "}}";
}
// The same glyphs as a list of Key and Value pairs. The "mvc" entry is what announces the list:
// the malformed cases show that a list without it, or an object with it, is refused.
std::string ListForm(const std::vector<int>& codes, const std::string& style = "Regular")
{
    std::string s = "{\"fontName\":\"Test\",\"size\":9,\"styleName\":\"" + style + "\",\"mvc\":1,\"glyphs\":[";
    for (size_t i = 0; i < codes.size(); ++i)
        s += (i ? "," : "") +
             ("{\"Key\":" + std::to_string(codes[i]) + ",\"Value\":" + GlyphJson(codes[i], codes[i]) + "}");
    return s + "]}";
}
// Both ends are included. Codes(32, 41, {33, 34, 35, 36, 37}) gives 32, 38, 39, 40 and 41: ten
// codes wide with five holes.
std::vector<int> Codes(int from, int to, std::vector<int> without = {})
{
    std::vector<int> c;
    for (int i = from; i <= to; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end()) c.push_back(i);
    return c;
}

// Starts the game once for the suite and cleans up after each test. Only the draw state is put
// back between tests, so a test that needs a font name free must call Forget itself.
class Glint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The game's controller sets the text renderer up in its create event, as the game does.
        game_harness::StartTextSuite(&s_glintSetupGame);
    }
    // The pointer is cleared after the delete so that nothing can reach the ended game through it.
    static void TearDownTestSuite()
    {
        delete s_glintSetupGame;
        s_glintSetupGame = nullptr;
    }
    void TearDown() override
    {
        // Tests such as TheDrawStateRoundTrips read the defaults without resetting first, so they
        // rely on this call after the test before them.
        RunScript(scr::glint_reset);
        // A memory error can be reported on the runner's console without failing an expectation,
        // so the text gathered so far is searched after each test. As the game is shared, a report
        // that stays in that text fails the later tests too; the first failing test is the one to
        // look at.
        EXPECT_EQ(s_glintSetupGame->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
};

// Checks the registries straight after the game's own set-up. The colour numbers hold blue in the
// high byte and red in the low one: c_orange, 4235519, is 0x40A0FF, which is red 255, green 160,
// blue 64.
TEST_F(Glint, InitFillsEveryRegistry)
{
    Value colours = GlintSetupGlobal(var::__glint_colours);
    Value effects = GlintSetupGlobal(var::__glint_effects), closing = GlintSetupGlobal(var::__glint_effects_slash);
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
    for (const Spot& s : spots)
        EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_find_value", {s.map, Value(s.key)})), s.want) << s.key;
    // The sizes are compared exactly, so an extra entry fails as surely as a lost one. A colour
    // added to the renderer's set-up changes this number and the same 22 in
    // ASecondInitIsRefusedAndChangesNothing.
    EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {colours})), 22);
    EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {effects})), 8);

    // These events are registered with undefined as their value. A lookup alone gives undefined
    // for an absent key too, so existence and value are checked separately.
    Value events = GlintSetupGlobal(var::__glint_autotype_events);
    for (const char* e : {"pause", "delay"}) {
        EXPECT_TRUE(kvl::Truthy(GlintSetupCall("ds_map_exists", {events, Value(e)}))) << e;
        EXPECT_TRUE(IsUndefined(GlintSetupCall("ds_map_find_value", {events, Value(e)}))) << e;
    }

    // The table is indexed by character code less 48. '0' is slot 0 and 'f', code 102, is slot 54,
    // which is why it has 55 slots. Characters inside that range that aren't hexadecimal digits,
    // such as ':' or 'G', read as 0.
    Value hex = GlintSetupGlobal(var::__glint_hex_array);
    EXPECT_EQ(kvl::Length(hex), 55);
    struct Digit {
        char c;
        double want;
    } digits[] = {{'0', 0}, {'9', 9}, {':', 0}, {'@', 0}, {'A', 10}, {'F', 15}, {'G', 0}, {'a', 10}, {'f', 15}};
    for (const Digit& d : digits) EXPECT_EQ(GlintSetupNum(kvl::Slot(hex, d.c - 48)), d.want) << d.c;

    // The text format is 36 bytes a vertex; every uniform of the text shader is found.
    const VertexFormat* text = GetVertexFormat(int(GlintSetupNum(GlintSetupGlobal(var::__glint_vertex_format))));
    const VertexFormat* pass =
        GetVertexFormat(int(GlintSetupNum(GlintSetupGlobal(var::__glint_passthrough_vertex_format))));
    // An assertion that stops the test, because the next two lines read through both pointers.
    ASSERT_TRUE(text && pass);
    EXPECT_EQ(text->byteSize, 36);
    EXPECT_EQ(pass->byteSize, 20);
    for (int u :
         {var::__glint_uniform_time, var::__glint_uniform_colour_blend, var::__glint_uniform_tw_method,
          var::__glint_uniform_tw_window_array, var::__glint_uniform_tw_smoothness, var::__glint_uniform_data_fields})
        EXPECT_GE(GlintSetupNum(GlintSetupGlobal(u)), 0) << u;

    EXPECT_EQ(GlintSetupText(GlintSetupGlobal(var::__glint_font_directory)), "data/fonts/");
    EXPECT_EQ(GlintSetupText(GlintSetupGlobal(var::__glint_default_font)), "font0");
    EXPECT_EQ(kvl::Length(GlintSetupGlobal(var::__glint_window_array_null)), 8);
}

TEST_F(Glint, TheGamesFontsAreImportedFromTheirDescriptions)
{
    // Both fonts must still be the ones set-up imported, so this test has to come before those
    // that forget font1 and import it from a description of their own.
    for (const char* name : {"font0", "font1"}) {
        Value font = GlintSetupFont(name);
        // Stops here if the font is absent or has another shape, before its slots are read.
        ASSERT_EQ(kvl::Length(font), kFontSlots) << name;
        EXPECT_EQ(GlintSetupText(kvl::Slot(font, font_name)), name);
        EXPECT_EQ(GlintSetupText(kvl::Slot(font, font_path)), std::string("data/fonts/") + name + ".vx");
        Value kind = kvl::Slot(font, font_kind);
        // The kind's type is checked as well as its number, since the numeric comparison below
        // reads a plain real 0 just the same. A font imported from a description has kind 0, one
        // made from a sprite kind 1.
        EXPECT_EQ(KIND_RValue(&kind), unsigned(VALUE_INT64));
        EXPECT_EQ(GlintSetupNum(kvl::Slot(font, font_kind)), 0);
        // Codes 32 to 255, all present: the array form.
        EXPECT_EQ(GlintSetupNum(kvl::Slot(font, font_min_code)), 32);
        EXPECT_EQ(GlintSetupNum(kvl::Slot(font, font_max_code)), 255);
        EXPECT_TRUE(IsUndefined(kvl::Slot(font, font_glyph_map)));
        // In the array form this is slot 65 - 32 = 33. The character text, checked below, shows
        // that the index arithmetic reached the right record.
        Value a = Glyph(font, 'A');
        ASSERT_EQ(kvl::Length(a), kGlyphSlots);
        EXPECT_EQ(GlintSetupText(kvl::Slot(a, glyph_character)), "A");
        EXPECT_GT(GlintSetupNum(kvl::Slot(a, glyph_width)), 0);
        // Strict inequalities rule out an empty or flipped rectangle, and the upper bound shows
        // that the coordinates are fractions of the page and not pixels.
        EXPECT_GT(GlintSetupNum(kvl::Slot(a, glyph_u1)), GlintSetupNum(kvl::Slot(a, glyph_u0)));
        EXPECT_GT(GlintSetupNum(kvl::Slot(a, glyph_v1)), GlintSetupNum(kvl::Slot(a, glyph_v0)));
        EXPECT_LE(GlintSetupNum(kvl::Slot(a, glyph_u1)), 1);
    }
    // Two maps deep: the outer key is the family name, a dot and the size, and the inner key is
    // the style, whose value is the name of the font to use.
    Value families = GlintSetupGlobal(var::__glint_font_family_map);
    Value sans = GlintSetupCall("ds_map_find_value", {families, Value("DejaVu Sans.7")});
    EXPECT_EQ(GlintSetupText(GlintSetupCall("ds_map_find_value", {sans, Value("Bold")})), "font0");
}

// The glyph images of "A" and "g" of the menu font and "7" of the numbers' sprite font, as the
// game's own set-up registered them, each drawn as a quad from its record's texture and
// coordinates with the textured primitives (VX_UPDATE_SCREENS=1 writes the stored picture anew).
TEST_F(Glint, TheGlyphImagesMatchTheStoredPicture)
{
    constexpr int kWidth = 48, kHeight = 24;
    const Value surface = GlintSetupCall("surface_create", {Value(kWidth), Value(kHeight)});
    ASSERT_TRUE(kvl::Truthy(GlintSetupCall("surface_set_target", {surface})));
    // The surface is cleared to opaque black first. A new surface's content isn't defined, and
    // leftovers would make the comparison with the stored picture vary.
    GlintSetupCall("draw_clear_alpha", {Value(0), Value(1)});
    // The choice covers both branches of Glyph: font0 holds its glyphs in an array and the sprite
    // font in a map. The sprite font must still be the one the game registered, so this test
    // precedes TheDigitSpriteFont.
    const struct {
        const char* font;
        int code;
    } glyphs[] = {{"font0", 'A'}, {"font0", 'g'}, {"thin_numbers_spr", '7'}};
    // Glyphs are laid from left to right, starting 2 pixels in and with 3 empty pixels between one
    // and the next. A further glyph must still fit in the 48 pixels of the surface.
    double x = 2;
    for (const auto& c : glyphs) {
        Value g = Glyph(GlintSetupFont(c.font), c.code);
        ASSERT_EQ(kvl::Length(g), kGlyphSlots) << c.font << " " << char(c.code);
        const double w = GlintSetupNum(kvl::Slot(g, glyph_width)), h = GlintSetupNum(kvl::Slot(g, glyph_height));
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        // A glyph's coordinates are the page's; the primitives read them within the page entry
        // they are given, so they are taken into that entry's frame first.
        const Value texture = kvl::Slot(g, glyph_texture);
        // For example, if the entry spans 0.25 to 0.75 of the page and the glyph starts at 0.5,
        // its coordinate within the entry is (0.5 - 0.25) / 0.5 = 0.5.
        const Value region = GlintSetupCall("texture_get_uvs", {texture});
        const double left = GlintSetupNum(kvl::Slot(region, 0)), top = GlintSetupNum(kvl::Slot(region, 1));
        const double across = GlintSetupNum(kvl::Slot(region, 2)) - left,
                     down = GlintSetupNum(kvl::Slot(region, 3)) - top;
        // The extents are divisors below, so an empty region has to stop the test here.
        ASSERT_GT(across, 0);
        ASSERT_GT(down, 0);
        const double u0 = (GlintSetupNum(kvl::Slot(g, glyph_u0)) - left) / across;
        const double v0 = (GlintSetupNum(kvl::Slot(g, glyph_v0)) - top) / down;
        const double u1 = (GlintSetupNum(kvl::Slot(g, glyph_u1)) - left) / across;
        const double v1 = (GlintSetupNum(kvl::Slot(g, glyph_v1)) - top) / down;
        // The corners go top left, top right, bottom left, bottom right. A strip makes one
        // triangle of the first three and another of the last three, which together fill the
        // rectangle; in another order part of it would stay empty.
        GlintSetupCall("draw_primitive_begin_texture", {Value(5), texture});  // a triangle strip
        GlintSetupCall("draw_vertex_texture", {Value(x), Value(2), Value(u0), Value(v0)});
        GlintSetupCall("draw_vertex_texture", {Value(x + w), Value(2), Value(u1), Value(v0)});
        GlintSetupCall("draw_vertex_texture", {Value(x), Value(2 + h), Value(u0), Value(v1)});
        GlintSetupCall("draw_vertex_texture", {Value(x + w), Value(2 + h), Value(u1), Value(v1)});
        GlintSetupCall("draw_primitive_end", {});
        x += w + 3;
    }
    // Drawing is pointed away from the surface before its pixels are read and before it is freed.
    GlintSetupCall("surface_reset_target", {});
    game_harness::Picture frame;
    // The returned buffer belongs to the caller. It holds four bytes a pixel, 48 * 24 * 4 = 4608
    // in all, is copied into the frame and then goes back through MemoryManager, the allocator it
    // must be released to.
    uint8_t* px = GR_Surface_Screenshot_Part(int(GlintSetupNum(surface)), 0, 0, kWidth, kHeight);
    ASSERT_NE(px, nullptr);
    frame.width = kWidth, frame.height = kHeight;
    frame.rgba.assign(px, px + size_t(kWidth) * kHeight * 4);
    MemoryManager::Free(px);
    GlintSetupCall("surface_free", {surface});

    const std::string stored = std::string(VX_GAME_SCREENS) + "/glint_glyphs.png";
    const std::string out = ::testing::TempDir() + "glint_setup";
    std::filesystem::create_directories(out);
    // Only the presence of the variable is tested, so even an empty value makes the picture be
    // written. The comparison then runs against the picture just stored, so such a run says
    // nothing about the earlier one.
    if (std::getenv("VX_UPDATE_SCREENS")) ASSERT_TRUE(game_harness::WritePicture(stored, frame));
    std::string report;
    EXPECT_TRUE(game_harness::MatchesStored(frame, stored, 2, out, "glint_glyphs", &report)) << report;
}

TEST_F(Glint, ASecondInitIsRefusedAndChangesNothing)
{
    // Everything the refused call might touch is noted beforehand: the guard value, the font map
    // and its size, and the other registries' handles. Comparing handles shows that no registry
    // was replaced by a new one, which equal contents wouldn't show.
    double lcg = GlintSetupNum(GlintSetupGlobal(var::__glint_lcg));
    Value fonts = GlintSetupGlobal(var::__glint_font_data);
    double fontCount = GlintSetupNum(GlintSetupCall("ds_map_size", {fonts}));
    const int registries[] = {var::__glint_colours, var::__glint_effects, var::__glint_effects_slash,
                              var::__glint_autotype_events, var::__glint_font_family_map, var::__glint_vertex_format};
    std::vector<double> handles;
    for (int r : registries) handles.push_back(GlintSetupNum(GlintSetupGlobal(r)));
    // The blend colour is moved off its default so that the last check can tell a draw state left
    // alone from one set up anew.
    RunScript(scr::glint_set_blend, {Value(255), Value(0.5)});
    // The directory and the default font differ from those in force. Had the call stored either
    // before refusing, the text comparisons below would show it.
    Outcome again = RunScript(scr::glint_init, {Value("elsewhere"), Value("font1"), kvl::Bool(true)});
    EXPECT_NE(again.error.find("glint_init() should not be called twice!"), std::string::npos) << again.error;
    EXPECT_EQ(GlintSetupNum(GlintSetupGlobal(var::__glint_lcg)), lcg);
    EXPECT_EQ(GlintSetupNum(GlintSetupGlobal(var::__glint_font_data)), GlintSetupNum(fonts));
    EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {fonts})), fontCount);
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(GlintSetupNum(GlintSetupGlobal(registries[i])), handles[i]) << i;
    EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {GlintSetupGlobal(var::__glint_colours)})), 22);
    EXPECT_EQ(GlintSetupText(GlintSetupGlobal(var::__glint_font_directory)), "data/fonts/");
    EXPECT_EQ(GlintSetupText(GlintSetupGlobal(var::__glint_default_font)), "font0");
    EXPECT_EQ(GlintSetupNum(GlintSetupGlobal(var::glint_state_colour)), 255);
}

TEST_F(Glint, TheDrawStateRoundTrips)
{
    // The twenty animation parameters in slot order, as they stand after a reset. Slot 3, with the
    // value 2, is the one that the rest of the test overwrites with 99.
    const double animation[kAnimationParameters] = {4,   50, 0.2, 2,   0.4, 0.5, 0.01, 40,  0.15, 0.4,
                                                    0.1, 1,  0.5, 0.2, 0.3, 255, 255,  0.8, 1.2,  0.4};
    Value state = RunScript(scr::glint_get_state).result;
    ASSERT_EQ(kvl::Length(state), kStateSlots);
    EXPECT_EQ(GlintSetupText(kvl::Slot(state, state_starting_font)), "font0");
    // Indexed by state slot. The first entry is only a placeholder, as slot 0 holds the starting
    // font's name and is checked as text above.
    const double defaults[] = {0, 16777215, 0, 1, 1, 0, 16777215, 1, -1, -1, -1, -1, 0, 0, 0, 0};
    for (int i = 1; i < state_anim_array; ++i)
        EXPECT_EQ(GlintSetupNum(kvl::Slot(state, i)), defaults[i]) << "slot " << i;
    // Held from before the live parameters change. It must still read 2 in slot 3 once the live
    // array has 99 there, which it couldn't if the snapshot shared the live array.
    Value copy = kvl::Slot(state, state_anim_array);
    ASSERT_EQ(kvl::Length(copy), kAnimationParameters);
    for (int i = 0; i < kAnimationParameters; ++i) EXPECT_EQ(GlintSetupNum(kvl::Slot(copy, i)), animation[i]) << i;

    // Slot 16 is left out only for a truthy argument.
    struct Skip {
        Value arg;
        bool copied;
    } skips[] = {{kvl::Bool(true), false}, {kvl::Bool(false), true}, {kvl::Undefined(), true}};
    for (const Skip& s : skips)
        EXPECT_EQ(IsUndefined(kvl::Slot(RunScript(scr::glint_get_state, {s.arg}).result, state_anim_array)), !s.copied);

    // The snapshot is independent of the live array, and applying it twice gives the same state.
    RunScript(scr::glint_set_animation, {Value(3), Value(99)});
    RunScript(scr::glint_set_transform, {Value(2), Value(3), Value(45)});
    EXPECT_EQ(GlintSetupNum(kvl::Slot(copy, 3)), 2);
    for (int pass = 0; pass < 2; ++pass) {
        RunScript(scr::glint_set_state, {state});
        EXPECT_EQ(GlintSetupNum(kvl::Slot(GlintSetupGlobal(var::glint_state_anim_array), 3)), 2);
        EXPECT_EQ(GlintSetupNum(GlintSetupGlobal(var::glint_state_xscale)), 1);
    }
    RunScript(scr::glint_set_animation, {Value(3), Value(99)});
    // This snapshot is taken with a truthy argument, so its slot 16 is undefined. Applying it must
    // leave the 99 written just before.
    RunScript(scr::glint_set_state, {RunScript(scr::glint_get_state, {kvl::Bool(true)}).result});
    EXPECT_EQ(GlintSetupNum(kvl::Slot(GlintSetupGlobal(var::glint_state_anim_array), 3)), 99)
        << "an undefined slot 16 keeps the parameters";
    // Writing past the end lengthens the live array; a snapshot still copies 20.
    RunScript(scr::glint_set_animation, {Value(25.7), Value(1)});
    // The index 25.7 is cut to 25, so the array grows to 26 slots. Rounding to 26 would have made
    // it 27.
    EXPECT_EQ(kvl::Length(GlintSetupGlobal(var::glint_state_anim_array)), 26);
    EXPECT_EQ(kvl::Length(kvl::Slot(RunScript(scr::glint_get_state).result, state_anim_array)), kAnimationParameters);
}

TEST_F(Glint, SettersLeaveOrStore)
{
    // One row is one call and one global looked at afterwards. A script that sets two globals gets
    // a row for each, so a failure names the value that went wrong.
    struct Case {
        const char* what;
        int script;
        std::vector<Value> args;
        int global;
        Value want;  // the global afterwards (undefined: left at its default `keep`)
        // Compared only when `want` is undefined. The value -2 is a marker: it says that the
        // global itself must be undefined afterwards, so it can't serve as an expected default.
        double keep;
        const char* error;  // part of the raised message, or null
    };
    // Serves two purposes in the table: as an argument it is an explicit undefined passed to the
    // script, and as `want` it says that the global keeps its default.
    Value U = kvl::Undefined();
    // Rows with an error also look at a global, to show that a refused call stores nothing. The
    // unknown colour name comes with an alpha of 0.5, yet alpha must stay 1. The two wrap rows
    // about the flag tell an absent third argument from a negative one; both leave it at 0.
    const Case cases[] = {
        {"blend by name",
         scr::glint_set_blend,
         {Value("c_red"), Value(0.5)},
         var::glint_state_colour,
         Value(255),
         0,
         nullptr},
        {"blend alpha",
         scr::glint_set_blend,
         {Value("c_red"), Value(0.5)},
         var::glint_state_alpha,
         Value(0.5),
         0,
         nullptr},
        {"blend unchecked",
         scr::glint_set_blend,
         {Value(8421504), Value(1)},
         var::glint_state_colour,
         Value(8421504),
         0,
         nullptr},
        {"blend unknown name",
         scr::glint_set_blend,
         {Value("nope"), Value(0.5)},
         var::glint_state_alpha,
         U,
         1,
         "Colour name \"nope\" not recognised"},
        {"starting colour by name",
         scr::glint_set_starting_format,
         {U, Value("c_lime"), U},
         var::glint_state_starting_color,
         Value(65280),
         0,
         nullptr},
        {"negative colour left",
         scr::glint_set_starting_format,
         {U, Value(-1), Value(2)},
         var::glint_state_starting_color,
         U,
         16777215,
         nullptr},
        {"alignment stored",
         scr::glint_set_starting_format,
         {U, Value(-1), Value(2)},
         var::glint_state_starting_halign,
         Value(2),
         0,
         nullptr},
        {"font not a name",
         scr::glint_set_starting_format,
         {Value(3), U, U},
         var::glint_state_starting_font,
         Value("font0"),
         0,
         "Fonts should be specified using their name as a string"},
        {"box halign",
         scr::glint_set_box_align,
         {Value(1), Value(-1)},
         var::glint_state_box_halign,
         Value(1),
         0,
         nullptr},
        {"box valign left",
         scr::glint_set_box_align,
         {Value(1), Value(-1)},
         var::glint_state_box_valign,
         U,
         0,
         nullptr},
        {"wrap flag left",
         scr::glint_set_wrap,
         {Value(300), Value(200)},
         var::glint_state_character_wrap,
         U,
         0,
         nullptr},
        {"wrap flag negative",
         scr::glint_set_wrap,
         {Value(300), Value(200), Value(-1)},
         var::glint_state_character_wrap,
         U,
         0,
         nullptr},
        {"wrap flag stored",
         scr::glint_set_wrap,
         {Value(300), Value(200), kvl::Bool(true)},
         var::glint_state_character_wrap,
         Value(1),
         0,
         nullptr},
        {"wrap width",
         scr::glint_set_wrap,
         {Value(300), Value(200)},
         var::glint_state_max_width,
         Value(300),
         0,
         nullptr},
        {"line height max missing",
         scr::glint_set_line_height,
         {Value(10)},
         var::glint_state_line_max_height,
         U,
         -2,
         nullptr},
        {"deprecated wrap changes nothing",
         scr::glint_draw_set_wrap,
         {Value(20), Value(300)},
         var::glint_state_max_width,
         U,
         -1,
         "glint_draw_set_wrap() has been deprecated"},
        {"deprecated reset",
         scr::glint_draw_reset,
         {},
         var::glint_state_max_width,
         U,
         -1,
         "glint_draw_reset() has been deprecated"},
        {"cache group",
         scr::glint_draw_set_cache_group,
         {},
         var::glint_state_max_width,
         U,
         -1,
         "glint_draw_set_cache_group() has been deprecated"},
    };
    for (const Case& c : cases) {
        // A reset before each row makes `keep` the true starting value, whatever the row before
        // stored.
        RunScript(scr::glint_reset);
        Outcome o;
        try {
            // The argument count is the size of the row's list, so a short list is a call with
            // fewer arguments and not one padded with undefined. The pointers refer to the values
            // in the table itself, which therefore has to outlive the call.
            std::vector<RValue*> argv;
            for (const Value& a : c.args) argv.push_back(const_cast<Value*>(&a));
            VXKVL_CallScriptFunction(nullptr, nullptr, &o.result, int(argv.size()), kFunctionIdScriptBase + c.script,
                                     argv.data());
        } catch (const VXKVLException& e) {
            // A script error arrives as an exception. Keeping its text lets the loop go on to
            // check the global and the remaining rows.
            o.error = e.what();
        }
        if (c.error) EXPECT_NE(o.error.find(c.error), std::string::npos) << c.what << ": " << o.error;
        else EXPECT_EQ(o.error, "") << c.what;
        Value now = GlintSetupGlobal(c.global);
        // This test has to come first: the row with the marker also has an undefined `want`, and
        // the next branch would compare the global with the number -2.
        if (c.keep == -2) {
            EXPECT_TRUE(IsUndefined(now)) << c.what;
        } else if (IsUndefined(c.want)) {
            EXPECT_EQ(GlintSetupNum(now), c.keep) << c.what;
        } else if (kvl::Text(c.want)) {
            EXPECT_EQ(GlintSetupText(now), GlintSetupText(c.want)) << c.what;
        } else {
            EXPECT_EQ(GlintSetupNum(now), GlintSetupNum(c.want)) << c.what;
        }
    }
}

// The older names: each reports its own text, word for word, and changes nothing; only while
// errors are suppressed does it go on to its replacement, whose work and result it passes on.
TEST_F(Glint, DeprecatedNamesReportTheirTextAndForwardOnlyWhileErrorsAreSuppressed)
{
    // Builds the full message, including the line break some names have after the heading and the
    // trailing newline and space. The search below is for the whole text, so a change in spacing
    // fails too.
    auto text = [](const char* head, const char* old, const char* now) {
        return std::string("Glint:") + head + old + "() has been deprecated, please use " + now +
               "()\n(Set GLINT_WARNING_DRAW_SET_DEPRECATED to <false> to hide this message)\n ";
    };
    // The built-in string conversion gives numbers, texts and arrays one comparable spelling, so
    // the same check serves a single global and a whole state snapshot.
    auto shown = [](const Value& v) { return GlintSetupText(GlintSetupCall("string", {v})); };
    RunScript(scr::glint_reset);
    // A state whose maximum width (slot 10) is not the reset's.
    Value state = RunScript(scr::glint_get_state).result;
    // The rest of the snapshot has the reset's values. After forwarding, a maximum width of 321
    // can thus only have come from this state being applied.
    kvl::SetSlot(state, 10, Value(321), nullptr);
    const Value U = kvl::Undefined();
    struct Case {
        int script;
        std::vector<Value> args;
        std::string message;
        int global;       // a global the replacement sets, or -1
        int slot;         // its slot, for an array, or -1
        Value forwarded;  // that global's value once forwarded
    };
    const Case cases[] = {
        {scr::glint_draw_set_animation, {Value(2), Value(7)},
         text("", "glint_draw_set_animation", "glint_set_animation"), var::glint_state_anim_array, 2, Value(7)},
        {scr::glint_draw_get_state, {}, text("", "glint_draw_get_state", "glint_get_state"), -1, -1, U},
        {scr::glint_draw_set_transform, {Value(2), Value(3), Value(45)},
         text("", "glint_draw_set_transform", "glint_set_transform"), var::glint_state_angle, -1, Value(45)},
        {scr::glint_draw_set_box_align, {Value(1), Value(2)},
         text("", "glint_draw_set_box_align", "glint_set_box_align"), var::glint_state_box_valign, -1, Value(2)},
        {scr::glint_draw_set_state, {state}, text("", "glint_draw_set_state", "glint_set_state"),
         var::glint_state_max_width, -1, Value(321)},
        {scr::glint_draw_set_defaults, {U, U, Value(2)},
         text("\n", "glint_draw_set_defaults", "glint_set_starting_format"), var::glint_state_starting_halign, -1,
         Value(2)},
        {scr::glint_draw_set_blend, {Value(8421504), Value(0.25)},
         text("", "glint_draw_set_blend", "glint_set_blend"), var::glint_state_alpha, -1, Value(0.25)},
        {scr::glint_draw_set_fade, {Value(1)},
         "Glint:\nglint_draw_set_fade() has been deprecated\nPlease convert your code to use the autotype "
         "functions\n ",
         -1, -1, U},
    };
    // Reads the live global at the time of the call. Rows whose global is -1 have nothing to read,
    // and callers must test for that first.
    auto read = [](const Case& c) {
        const Value g = GlintSetupGlobal(c.global);
        return c.slot < 0 ? g : kvl::Slot(g, c.slot);
    };
    // The argument pointers refer to a local copy of the row's list, filled before the first
    // pointer is taken; growing that vector afterwards would leave them dangling. A raised error
    // is returned as text, so callers always get control back.
    auto call = [](const Case& c) {
        Outcome o;
        std::vector<Value> args = c.args;
        std::vector<RValue*> argv;
        for (Value& a : args) argv.push_back(&a);
        try {
            VXKVL_CallScriptFunction(nullptr, nullptr, &o.result, int(argv.size()), kFunctionIdScriptBase + c.script,
                                     argv.data());
        } catch (const VXKVLException& e) {
            o.error = e.what();
        }
        return o;
    };
    for (const Case& c : cases) {
        // The message up to the first "()" serves as the label in failure output. It includes the
        // heading, as in "Glint:glint_draw_set_animation".
        const std::string name = c.message.substr(0, c.message.find("()"));
        RunScript(scr::glint_reset);
        // Taken after the reset and before the first call, so the comparison shows that raising
        // the message left the global untouched.
        const std::string before = c.global < 0 ? "" : shown(read(c));
        const Outcome raised = call(c);
        EXPECT_NE(raised.error.find(c.message), std::string::npos) << name << ": " << raised.error;
        if (c.global >= 0) EXPECT_EQ(shown(read(c)), before) << name << " changed the draw state";

        // The flag is global to the runner and must be lowered again straight after the call. It
        // can't stay raised through a script error, because `call` catches that before returning.
        // Left on, it would hide the messages the next rows wait for.
        g_fSuppressErrors = true;
        const Outcome suppressed = call(c);
        g_fSuppressErrors = false;
        EXPECT_EQ(suppressed.error, "") << name;
        if (c.global >= 0) EXPECT_EQ(shown(read(c)), shown(c.forwarded)) << name;
        // Only the getter has a result to hand on, and it must spell the same as a fresh snapshot
        // from the newer name. The other names return undefined.
        if (c.script == scr::glint_draw_get_state)
            EXPECT_EQ(shown(suppressed.result), shown(RunScript(scr::glint_get_state).result)) << name;
        else
            EXPECT_TRUE(IsUndefined(suppressed.result)) << name;
    }
    RunScript(scr::glint_reset);
}

TEST_F(Glint, DescriptionsImportInTheirForm)
{
    struct Case {
        const char* what;
        std::string json;
        bool arrayForm;
        int lo, hi;
    };
    // The first pair sits on either side of the size limit: 32 to 332 is 301 codes and still an
    // array, one more gives a map. The second pair sits on either side of the density limit: of
    // ten codes, five absent keep the array, six don't. The last row repeats the five holes in
    // list form, showing that the form of the file doesn't decide the form of the record.
    const Case cases[] = {
        {"301 codes", ObjectForm(Codes(32, 332)), true, 32, 332},
        {"302 codes", ObjectForm(Codes(32, 333)), false, 32, 333},
        {"5 holes of 10", ObjectForm(Codes(32, 41, {33, 34, 35, 36, 37})), true, 32, 41},
        {"6 holes of 10", ObjectForm(Codes(32, 41, {33, 34, 35, 36, 37, 38})), false, 32, 41},
        {"list form", ListForm(Codes(32, 41, {33, 34, 35, 36, 37})), true, 32, 41},
    };
    // Texel sizes and region are asked for from the font asset itself. The expected coordinates
    // then follow from wherever the font lies on its page, and no page position is written into
    // the test.
    Value texture = GlintSetupCall("font_get_texture", {Value(int(font::font1))});
    double tw = GlintSetupNum(GlintSetupCall("texture_get_texel_width", {texture})),
           th = GlintSetupNum(GlintSetupCall("texture_get_texel_height", {texture}));
    Value region = GlintSetupCall("font_get_uvs", {Value(int(font::font1)), kvl::Undefined()});
    for (const Case& c : cases) {
        // Without this the second row would be refused as already defined, and the first as well,
        // since set-up imported font1.
        Forget("font1");
        WriteDescription("t.vx", c.json);
        Outcome o = RunScript(scr::glint_add_font, {Value("font1"), Value("t.vx")});
        ASSERT_EQ(o.error, "") << c.what;
        Value f = GlintSetupFont("font1");
        EXPECT_EQ(IsUndefined(kvl::Slot(f, font_glyph_array)), !c.arrayForm) << c.what;
        EXPECT_EQ(IsUndefined(kvl::Slot(f, font_glyph_map)), c.arrayForm) << c.what;
        EXPECT_EQ(GlintSetupNum(kvl::Slot(f, font_min_code)), c.lo) << c.what;
        EXPECT_EQ(GlintSetupNum(kvl::Slot(f, font_max_code)), c.hi) << c.what;
        EXPECT_EQ(GlintSetupText(kvl::Slot(f, font_family)), "Test.9") << c.what;
        // A hole has no glyph; a present code is its description's, slot by slot.
        if (c.arrayForm && c.hi == 41) EXPECT_TRUE(IsUndefined(Glyph(f, 33))) << c.what;
        // Code 32 is present in each row and is the lowest code, so it tests the start of the
        // array form and the map form alike.
        Value g = Glyph(f, 32);
        ASSERT_EQ(kvl::Length(g), kGlyphSlots) << c.what;
        // The slots are checked from glyph_code on, so slot s is matched with entry s - 1. The 3,
        // 4, 1 and 5 are GlyphJson's width, height, offset and shift.
        const double want[] = {32, 3, 4, 1, 0, 5};
        for (int s = glyph_code; s <= glyph_advance; ++s)
            EXPECT_EQ(GlintSetupNum(kvl::Slot(g, s)), want[s - 1]) << c.what << s;
        // The description puts x at the code, so the left edge lies 32 texels into the font's
        // region. The lower edge below is y + h = 2 + 4 = 6 texels down from the region's top.
        EXPECT_DOUBLE_EQ(GlintSetupNum(kvl::Slot(g, glyph_u0)), 32 * tw + GlintSetupNum(kvl::Slot(region, 0)))
            << c.what;
        EXPECT_DOUBLE_EQ(GlintSetupNum(kvl::Slot(g, glyph_v1)), (2 + 4) * th + GlintSetupNum(kvl::Slot(region, 1)))
            << c.what;
        EXPECT_EQ(GlintSetupText(kvl::Slot(g, glyph_character)), " ");
    }
    // With a texture argument, its region and texture stand for the font's.
    Forget("font1");
    // font0's texture is lent to font1. The record must then name that texture and use its texel
    // size and region; using font1's own by mistake would show in the comparisons below.
    Value other = GlintSetupCall("font_get_texture", {Value(int(font::font0))});
    Value otherRegion = GlintSetupCall("texture_get_uvs", {other});
    WriteDescription("t.vx", ObjectForm({32, 65}));
    ASSERT_EQ(RunScript(scr::glint_add_font, {Value("font1"), Value("t.vx"), other}).error, "");
    Value g = Glyph(GlintSetupFont("font1"), 65);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(g, glyph_texture)), GlintSetupNum(other));
    double otw = GlintSetupNum(GlintSetupCall("texture_get_texel_width", {other}));
    EXPECT_DOUBLE_EQ(GlintSetupNum(kvl::Slot(g, glyph_u0)), 65 * otw + GlintSetupNum(kvl::Slot(otherRegion, 0)));
    // A second import of a registered name is refused.
    EXPECT_NE(RunScript(scr::glint_add_font, {Value("font1")}).error.find("has already been defined"),
              std::string::npos);
}

TEST_F(Glint, MalformedDescriptionsAreRefusedAndImportOnceCorrected)
{
    const std::string glyph = GlyphJson(65);
    // Each row breaks one rule of the description and names part of the message expected. The two
    // rows for code bounds use -1 and 1114112, the nearest whole numbers outside the accepted
    // range, whose upper end is the highest Unicode code point.
    struct Case {
        const char* what;
        std::string json;
        const char* error;
    } cases[] = {
        {"not JSON", "[1,", "\"glyphs\""},
        {"no glyphs", "{\"fontName\":\"T\",\"size\":1}", "Failed to find \"glyphs\" key for \"data/fonts/bad.vx\""},
        {"glyphs a list without mvc", "{\"glyphs\":[" + glyph + "]}", "\"glyphs\" should be an object"},
        {"glyphs an object with mvc", "{\"mvc\":1,\"glyphs\":{\"65\":" + glyph + "}}", "\"glyphs\" should be a list"},
        {"no glyph at all", "{\"glyphs\":{}}", "holds no glyph"},
        {"a glyph lacking shift",
         "{\"glyphs\":{\"65\":{\"character\":65,\"x\":0,\"y\":0,\"w\":1,\"h\":1,\"offset\":0}}}", "\"shift\""},
        {"a text for a number",
         "{\"glyphs\":{\"65\":{\"character\":65,\"x\":\"0\",\"y\":0,\"w\":1,\"h\":1,\"offset\":0,\"shift\":1}}}",
         "\"x\""},
        {"a code not whole", "{\"glyphs\":{\"65\":" + GlyphJson(0) + "}}", nullptr},
        {"a code too large",
         "{\"glyphs\":{\"1\":{\"character\":1114112,\"x\":0,\"y\":0,\"w\":1,\"h\":1,\"offset\":0,\"shift\":1}}}",
         "not a whole number from 0 to 1114111"},
        {"a code below 0",
         "{\"glyphs\":{\"1\":{\"character\":-1,\"x\":0,\"y\":0,\"w\":1,\"h\":1,\"offset\":0,\"shift\":1}}}",
         "not a whole number from 0 to 1114111"},
        {"a list entry without Value", "{\"mvc\":1,\"glyphs\":[{\"Key\":65}]}", "has no \"Value\""},
    };
    // Row 7, counted from zero, gets its real text and message here. Until then its message is
    // null, which the search in the loop can't take, so a row inserted above it means changing
    // this index in both statements.
    cases[7].json =
        "{\"glyphs\":{\"65\":{\"character\":65.5,\"x\":0,\"y\":0,\"w\":1,\"h\":1,\"offset\":0,\"shift\":1}}}";
    cases[7].error = "not a whole number from 0 to 1114111";
    for (const Case& c : cases) {
        // Each pass ends with a successful import, so the name has to be freed before the next
        // malformed file is tried.
        Forget("font1");
        WriteDescription("bad.vx", c.json);
        Outcome o = RunScript(scr::glint_add_font, {Value("font1"), Value("bad.vx")});
        EXPECT_NE(o.error.find(c.error), std::string::npos) << c.what << ": " << o.error;
        // Whatever the reason for the refusal, the message must also give the full path, so that a
        // reader can find the description at fault.
        EXPECT_NE(o.error.find("data/fonts/bad.vx"), std::string::npos) << c.what << ": " << o.error;
        EXPECT_TRUE(IsUndefined(GlintSetupFont("font1"))) << c.what << ": no record remains";
        // The same font name and the same file name are used again. The import succeeds only if
        // the refused attempt left neither a registered name nor the old file content in use.
        WriteDescription("bad.vx", ObjectForm({32, 65}, "Fixed"));
        EXPECT_EQ(RunScript(scr::glint_add_font, {Value("font1"), Value("bad.vx")}).error, "") << c.what;
        EXPECT_EQ(kvl::Length(Glyph(GlintSetupFont("font1"), 65)), kGlyphSlots) << c.what;
    }
}

TEST_F(Glint, TheDigitSpriteFont)
{
    Forget("thin_numbers_spr");
    // The characters stand for the sprite's frames in order, thirteen for thirteen, and the last
    // argument is the separation in pixels.
    ASSERT_EQ(RunScript(scr::glint_add_spritefont, {Value("thin_numbers_spr"), Value("0123456789,:."), Value(1)}).error,
              "");
    Value f = GlintSetupFont("thin_numbers_spr");
    EXPECT_EQ(GlintSetupNum(kvl::Slot(f, font_kind)), 1);
    EXPECT_EQ(GlintSetupText(kvl::Slot(f, font_map_string)), "0123456789,:.");
    Value sprite(int(spr::thin_numbers_spr));
    double w = GlintSetupNum(GlintSetupCall("sprite_get_width", {sprite})),
           h = GlintSetupNum(GlintSetupCall("sprite_get_height", {sprite}));
    for (char c : std::string("0123456789,:.")) {
        Value g = Glyph(f, c);
        ASSERT_EQ(kvl::Length(g), kGlyphSlots) << c;
        // The advance is the glyph's own width plus the separation of 1. The width may be less
        // than the sprite's, as narrow digits don't take up the whole frame, so the sprite's size
        // is only an upper bound.
        EXPECT_EQ(GlintSetupNum(kvl::Slot(g, glyph_advance)), GlintSetupNum(kvl::Slot(g, glyph_width)) + 1) << c;
        EXPECT_LE(GlintSetupNum(kvl::Slot(g, glyph_width)), w) << c;
        EXPECT_GT(GlintSetupNum(kvl::Slot(g, glyph_width)), 0) << c;
        EXPECT_LE(GlintSetupNum(kvl::Slot(g, glyph_height)), h) << c;
    }
    // The space isn't among the characters given, yet the font has one. Its width is the sprite's
    // plus the separation, and its advance adds the separation once more: for a sprite 10 wide, 11
    // and 12.
    Value space = Glyph(f, 32);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(space, glyph_width)), w + 1);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(space, glyph_advance)), w + 2);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(space, glyph_height)), h);

    struct Case {
        const char* what;
        std::vector<Value> args;
        const char* error;
        // The count includes the added space: "0123" gives 4 + 1 = 5, and "0000" gives 2 because a
        // repeated character shares one map key. Refused rows carry -1, which is never compared.
        int glyphs;  // glyph map size when imported, the space included
    } cases[] = {
        {"more characters than frames",
         {Value("thin_numbers_spr"), Value("0123456789,:.x"), Value(1)},
         "has more characters (14) than the sprite (13)",
         -1},
        {"fewer characters", {Value("thin_numbers_spr"), Value("0123"), Value(1)}, nullptr, 5},
        {"a repeated character", {Value("thin_numbers_spr"), Value("0000"), Value(1)}, nullptr, 2},
        {"a space width", {Value("thin_numbers_spr"), Value("01"), Value(1), Value(9)}, nullptr, 3},
        {"no such sprite",
         {Value("nope_spr"), Value("0"), Value(1)},
         "Sprite \"nope_spr\" not found in the project",
         -1},
        {"a sprite index", {sprite, Value("0"), Value(1)}, "which might be sprite \"thin_numbers_spr\"", -1},
    };
    for (const Case& c : cases) {
        Forget("thin_numbers_spr");
        Outcome o;
        try {
            std::vector<RValue*> argv;
            for (const Value& a : c.args) argv.push_back(const_cast<Value*>(&a));
            VXKVL_CallScriptFunction(nullptr, nullptr, &o.result, int(argv.size()),
                                     kFunctionIdScriptBase + scr::glint_add_spritefont, argv.data());
        } catch (const VXKVLException& e) {
            o.error = e.what();
        }
        if (c.error) {
            EXPECT_NE(o.error.find(c.error), std::string::npos) << c.what << ": " << o.error;
            // A refused row has registered no font, so there is no glyph map to measure.
            continue;
        }
        ASSERT_EQ(o.error, "") << c.what;
        Value map = kvl::Slot(GlintSetupFont("thin_numbers_spr"), font_glyph_map);
        EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {map})), c.glyphs) << c.what;
    }
    // The space width given is the space's width and advance.
    Forget("thin_numbers_spr");
    ASSERT_EQ(RunScript(scr::glint_add_spritefont, {Value("thin_numbers_spr"), Value("01"), Value(1), Value(9)}).error,
              "");
    // A given space width is used as it stands for both values; the separation of 1 isn't added as
    // it is for the default space.
    Value spaced = Glyph(GlintSetupFont("thin_numbers_spr"), 32);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(spaced, glyph_width)), 9);
    EXPECT_EQ(GlintSetupNum(kvl::Slot(spaced, glyph_advance)), 9);
}

// Two sprite-made fonts of known extents, built by hand in the registry.
Value HandFont(const char* name, std::vector<std::vector<double>> glyphs)
{
    Value map = GlintSetupCall("ds_map_create", {});
    // Slots not set below stay undefined. That matters for the glyph array: being undefined, it
    // sends Glyph to the map.
    Value record = GlintSetupCall("array_create", {Value(kFontSlots), kvl::Undefined()});
    kvl::SetSlot(record, font_name, Value(name), nullptr);
    kvl::SetSlot(record, font_kind, Value(1LL), nullptr);
    kvl::SetSlot(record, font_glyph_map, map, nullptr);
    // Each triple is code, height and vertical offset, the values that combining fonts works with.
    // The advance is 10 throughout, so a test that changes one can tell which copy it changed.
    for (const auto& g : glyphs) {
        Value glyph = GlintSetupCall("array_create", {Value(kGlyphSlots), Value(0)});
        kvl::SetSlot(glyph, glyph_code, Value(g[0]), nullptr);
        kvl::SetSlot(glyph, glyph_height, Value(g[1]), nullptr);
        kvl::SetSlot(glyph, glyph_y_offset, Value(g[2]), nullptr);
        kvl::SetSlot(glyph, glyph_advance, Value(10), nullptr);
        GlintSetupCall("ds_map_set", {map, Value(g[0]), glyph});
    }
    // An existing font of the same name is replaced, unlike with the import scripts, which refuse
    // it.
    GlintSetupCall("ds_map_set", {GlintSetupGlobal(var::__glint_font_data), Value(name), record});
    return record;
}

TEST_F(Glint, CombiningCentresAndCopies)
{
    // The extents are chosen for the centring: "tall" spans 0 to 20, "short" 0 to 10, "odd" leaves
    // an uneven remainder, and "high" starts above zero at -3.
    HandFont("tall", {{65, 20, 0}, {66, 20, 0}});
    HandFont("short", {{65, 10, 0}, {67, 10, 0}});
    HandFont("odd", {{68, 11, 0}});
    HandFont("high", {{69, 10, -3}});
    struct Case {
        const char* name;
        std::vector<Value> inputs;
        int code;
        double y;
    } cases[] = {
        {"c1", {Value("tall"), Value("short")}, 65, 0},  // first input wins
        {"c2", {Value("tall"), Value("short")}, 67, 5},  // 0..10 in 0..20
        {"c3", {Value("tall"), Value("odd")}, 68, 4},  // 0..11 in 0..20
        {"c4", {Value("tall"), Value("high")}, 65, -2},  // the common top is -3: (-3 - 0) + half(23 - 20)
        {"c4b", {Value("tall"), Value("high")}, 69, 3},  // -3..7 in -3..20: -3 + (0 + half(23 - 10))
    };
    // Halves are cut to whole pixels. In c3 the glyph of 11 leaves 20 - 11 = 9, whose half is
    // taken as 4. In c1 both inputs have code 65: an offset of 0 shows that the tall one was kept,
    // as the short one would have been moved down by 5.
    for (const Case& c : cases) {
        std::vector<Value> args{Value(c.name)};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        Outcome o;
        try {
            std::vector<RValue*> argv;
            for (const Value& a : args) argv.push_back(const_cast<Value*>(&a));
            VXKVL_CallScriptFunction(nullptr, nullptr, &o.result, int(argv.size()),
                                     kFunctionIdScriptBase + scr::glint_combine_fonts, argv.data());
        } catch (const VXKVLException& e) {
            o.error = e.what();
        }
        ASSERT_EQ(o.error, "") << c.name;
        EXPECT_EQ(GlintSetupNum(kvl::Slot(Glyph(GlintSetupFont(c.name), c.code), glyph_y_offset)), c.y) << c.name;
    }
    // A bad input leaves no font, so a corrected call can take the name.
    Outcome bad = RunScript(scr::glint_combine_fonts, {Value("c5"), Value("tall"), Value("missing")});
    EXPECT_NE(bad.error.find("\"missing\" doesn't exist"), std::string::npos) << bad.error;
    // The first input was good, so an entry made before all the inputs were looked up would still
    // be here and would block the next call.
    EXPECT_TRUE(IsUndefined(GlintSetupFont("c5")));
    EXPECT_EQ(RunScript(scr::glint_combine_fonts, {Value("c5"), Value("tall")}).error, "");
    EXPECT_NE(RunScript(scr::glint_combine_fonts, {Value("c5"), Value("tall")}).error.find("already exists as a font"),
              std::string::npos);
    // Copies are independent both ways.
    RunScript(scr::glint_set_glyph_property, {Value("c1"), Value("A"), Value(glyph_advance), Value(7)});
    EXPECT_EQ(GlintSetupNum(kvl::Slot(Glyph(GlintSetupFont("tall"), 65), glyph_advance)), 10);
    RunScript(scr::glint_set_glyph_property, {Value("tall"), Value("B"), Value(glyph_advance), Value(8)});
    EXPECT_EQ(GlintSetupNum(kvl::Slot(Glyph(GlintSetupFont("c1"), 66), glyph_advance)), 10);
}

TEST_F(Glint, GlyphPropertiesAndColours)
{
    HandFont("props", {{65, 10, 0}});
    // Relative twice: 12 then 14; the record every reader holds is the one changed.
    Value held = Glyph(GlintSetupFont("props"), 65);
    // Set to an absolute 10 first, so that the relative changes below start from a known number.
    RunScript(scr::glint_set_glyph_property, {Value("props"), Value("A"), Value(glyph_advance), Value(10)});
    // Only the first character of "Ab" selects the glyph, and the last argument makes the change
    // relative: 10 + 2 = 12, which is also the script's result.
    EXPECT_EQ(GlintSetupNum(RunScript(scr::glint_set_glyph_property,
                                      {Value("props"), Value("Ab"), Value(glyph_advance), Value(2), kvl::Bool(true)})
                                .result),
              12);
    EXPECT_EQ(GlintSetupNum(RunScript(scr::glint_set_glyph_property,
                                      {Value("props"), Value("A"), Value(glyph_advance), Value(2), kvl::Bool(true)})
                                .result),
              14);
    // This record was fetched before the changes. It reads 14 only because the script writes into
    // the existing array; a record replaced by an altered copy would still show 10 here.
    EXPECT_EQ(GlintSetupNum(kvl::Slot(held, glyph_advance)), 14);
    struct Refusal {
        Value font, character, property;
        const char* error;
    } refusals[] = {
        {Value("props"), Value("A"), Value(12), "should be a whole number from 0 to 11"},
        {Value("props"), Value("A"), Value(-1), "should be a whole number from 0 to 11"},
        {Value("props"), Value("A"), Value(2.5), "should be a whole number from 0 to 11"},
        {Value("props"), Value("Z"), Value(2), "Character \"Z\" not found for font \"props\""},
        {Value("nofont"), Value("A"), Value(2), "Font \"nofont\" not found"},
    };
    for (const Refusal& r : refusals) {
        Outcome o = RunScript(scr::glint_set_glyph_property, {r.font, r.character, r.property, Value(1)});
        EXPECT_NE(o.error.find(r.error), std::string::npos) << o.error;
        // A property of 12 is one past the last slot. Writing it without the range check would
        // lengthen the array, so the length is compared after each refusal.
        EXPECT_EQ(kvl::Length(held), kGlyphSlots);
    }
    // An array-form hole has no glyph.
    Forget("font1");
    // Codes 32 and 34 span three slots with one hole, few enough holes for the array form. The
    // character '!' is code 33, inside the range but without a glyph.
    WriteDescription("holes.vx", ObjectForm({32, 34}));
    ASSERT_EQ(RunScript(scr::glint_add_font, {Value("font1"), Value("holes.vx")}).error, "");
    EXPECT_NE(RunScript(scr::glint_set_glyph_property, {Value("font1"), Value("!"), Value(2), Value(1)})
                  .error.find("not found for font"),
              std::string::npos);

    Value colours = GlintSetupGlobal(var::__glint_colours);
    // Colours are given as red, green, blue and stored with red and blue exchanged: 0x008080
    // becomes 0x808000. A truthy third argument stores the number as it is, and an undefined one
    // counts as false. For c_red the new value is pure green, which the exchange leaves alike.
    // "wave" is already an effect's name, so it must not become a colour.
    struct Colour {
        const char* name;
        std::vector<Value> args;
        double want;  // -1: not registered
    } cases[] = {
        {"teal1", {Value("teal1"), Value(0x008080)}, 0x808000},
        {"teal2", {Value("teal2"), Value(0x008080), kvl::Bool(true)}, 0x008080},
        {"teal3", {Value("teal3"), Value(0x008080), kvl::Undefined()}, 0x808000},
        {"c_red", {Value("c_red"), Value(0x00FF00)}, 0x00FF00},
        {"wave", {Value("wave"), Value(0x123456)}, -1},
    };
    for (const Colour& c : cases) {
        std::vector<RValue*> argv;
        for (const Value& a : c.args) argv.push_back(const_cast<Value*>(&a));
        Value r;
        // No exception is caught here, so each row must return normally. The refused "wave" is
        // expected to be passed over without a script error, and one raised would end the test.
        VXKVL_CallScriptFunction(nullptr, nullptr, &r, int(argv.size()), kFunctionIdScriptBase + scr::glint_add_color,
                                 argv.data());
        if (c.want < 0) EXPECT_FALSE(kvl::Truthy(GlintSetupCall("ds_map_exists", {colours, Value(c.name)}))) << c.name;
        else EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_find_value", {colours, Value(c.name)})), c.want) << c.name;
    }
    EXPECT_NE(RunScript(scr::glint_add_color, {Value("s"), Value("12")}).error.find("24-bit integers"),
              std::string::npos);
    // The same number as a 64-bit integer is refused just like a text, while the plain ints in the
    // table above are accepted.
    EXPECT_NE(RunScript(scr::glint_add_color, {Value("s"), Value(12LL)}).error.find("24-bit integers"),
              std::string::npos);
}

}  // namespace

namespace {

// Set up again once its guard is gone: the directory gains a separator unless it ends in one or
// is empty, and the scan imports the game's fonts and passes over the ones made at run time. Last
// of the suite, it leaves the renderer set up as the game sets it up.
TEST_F(Glint, SetUpAgainTheDirectoryTakesItsSeparatorAndTheScanSkipsRunTimeFonts)
{
    const Value sprite(int(spr::thin_numbers_spr));
    // A font made from a sprite while the game runs. It has no description file, so the scan below
    // has to pass over it.
    const Value made = GlintSetupCall("font_add_sprite", {sprite, Value(48), Value(1), Value(1)});
    ASSERT_EQ(GlintSetupText(GlintSetupCall("font_get_name", {made})).rfind("__newfont", 0), 0u);
    // Clearing the guard global is what lets glint_init run again. Each run builds new registries,
    // so handles read before a call refer to the old ones and must be fetched again afterwards.
    auto again = [](const Value& dir, bool scan) {
        kvl::Set(kvl::Global(), var::__glint_lcg, Value(MakeUnset()));
        return RunScript(scr::glint_init, {dir, Value("font0"), kvl::Bool(scan)});
    };
    // Either slash counts as a separator already present. Where one is needed a backslash is
    // added, even after a path written with forward slashes, and the empty directory stays empty.
    const struct {
        const char* given;
        const char* kept;
    } dirs[] = {{"data/fonts/", "data/fonts/"}, {"data/fonts", "data/fonts\\"}, {"data\\fonts\\", "data\\fonts\\"},
                {"", ""}};
    for (const auto& d : dirs) {
        Outcome o = again(Value(d.given), false);
        ASSERT_EQ(o.error, "") << d.given;
        EXPECT_TRUE(kvl::Truthy(o.result)) << d.given;
        EXPECT_EQ(GlintSetupText(GlintSetupGlobal(var::__glint_font_directory)), d.kept) << d.given;
        // With scanning off nothing is imported, and zero also shows that the fonts of the earlier
        // tests didn't carry over into the new map.
        EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {GlintSetupGlobal(var::__glint_font_data)})), 0)
            << d.given;
    }
    ASSERT_EQ(again(Value("data/fonts/"), true).error, "");
    // Fetched after the last set-up, since each earlier run left its own map. The count of 2
    // covers the scan's imports alone; the digit sprite font has to be added by its own call.
    Value fonts = GlintSetupGlobal(var::__glint_font_data);
    EXPECT_EQ(GlintSetupNum(GlintSetupCall("ds_map_size", {fonts})), 2);
    for (const char* name : {"font0", "font1"}) EXPECT_EQ(kvl::Length(GlintSetupFont(name)), kFontSlots) << name;
    EXPECT_FALSE(kvl::Truthy(GlintSetupCall("ds_map_exists", {fonts, GlintSetupCall("font_get_name", {made})})));
    // The flag that marks a running scan must be down again, as the import just below is an
    // ordinary call and is expected to report its error.
    EXPECT_FALSE(kvl::Truthy(GlintSetupGlobal(var::__glint_autoscanning)));
    // A font without its glyph description is refused with the file named.
    const std::string name = GlintSetupText(GlintSetupCall("font_get_name", {made}));
    Outcome lacking = RunScript(scr::glint_add_font, {Value(name.c_str())});
    EXPECT_NE(lacking.error.find("Could not find \"data/fonts/" + name + ".vx\""), std::string::npos) << lacking.error;
    EXPECT_TRUE(IsUndefined(GlintSetupFont(name.c_str())));
    // The run-time font is deleted only after its name has been used for the refusal above.
    GlintSetupCall("font_delete", {made});
    // The scan doesn't bring back the digit font, so it is registered here with the same
    // characters and separation as in TheDigitSpriteFont.
    ASSERT_EQ(RunScript(scr::glint_add_spritefont, {Value("thin_numbers_spr"), Value("0123456789,:."), Value(1)}).error,
              "");
}

}  // namespace
