// labels: game glintfx
// links: vx_game
// Fonts baked through shaders in the real game, headless in the real runner (offscreen GL): the
// packing read back from the new glyphs' coordinates, the outline bake's glyph metrics, the render
// state a bake leaves (also after an error inside it), the refusals, a combined font baked from
// each of its pages, and a picture of outlined glyphs drawn from the baked texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/script_outcome.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;

// The whole suite shares this one game, so fonts, sprites and render state left by one test are
// still there for the next. Each test therefore registers fonts under names of its own.
Harness* s_game = nullptr;

Value Global(int v) { return Harness::Global(v); }
Value Call(const char* fn, std::initializer_list<Value> args = {}) { return Harness::Call(fn, args); }
double Num(const Value& v) { return kvl::Real(v); }
Value Slot(const Value& a, int i) { return kvl::Slot(a, i); }
// Looks the font's record up by name in the game's own table; a name that is not there gives
// undefined, so a test that expects a refusal asks Registered instead.
Value Font(const char* name) { return Call("ds_map_find_value", {Global(var::__glint_font_data), Value(name)}); }
bool Registered(const char* name) { return kvl::Truthy(Call("ds_map_exists", {Global(var::__glint_font_data), Value(name)})); }

Value MakeArray(std::initializer_list<Value> items)
{
    Value a = Call("array_create", {Value(int(items.size()))});
    int i = 0;
    for (const Value& v : items) {
        // The list's items are const and the setter takes a plain pointer, hence a local copy of
        // each.
        Value copy(v);
        SET_RValue_Array(&a, &copy, nullptr, i++);
    }
    return a;
}

// One value held twice: the same kind and the same bits (for strings, the same text).
bool Same(const Value& a, const Value& b)
{
    // The kind is compared first, so a real 1 and an integer 1 count as different. Strings go by
    // their text because their bits are a pointer; two arrays are the same only when they are one
    // array, and undefined has no payload to compare.
    if (KIND_RValue(&a) != KIND_RValue(&b)) return false;
    if (KIND_RValue(&a) == VALUE_STRING) return std::string(kvl::Text(a)) == kvl::Text(b);
    return KIND_RValue(&a) == VALUE_UNDEFINED || a.v64 == b.v64;
}

// The glyph of a font by code, either form.
Value GlyphOf(const Value& font, int code)
{
    // A font keeps its glyphs either in an array that starts at its lowest code or in a map keyed
    // by code. With a lowest code of 32, 'A' (65) is array slot 33. The array path checks no
    // range, so the code must lie in the font; the map path gives undefined for a code it lacks.
    Value array = Slot(font, font_glyph_array);
    if (KIND_RValue(&array) == VALUE_ARRAY) return Slot(array, code - kvl::Int(Slot(font, font_min_code)));
    return Call("ds_map_find_value", {Slot(font, font_glyph_map), Value(code)});
}

// A map-form font of glyphs of the given sizes ("a", "b", ... in order), each showing the top
// left of a glyph image of `from` (its texture and its u, v start), and a space unless told not to.
void AddSizedFont(const char* name, const std::vector<std::pair<int, int>>& sizes, bool space = true,
                  const char* from = "font0")
{
    // The source font must have an 'A': its texture and coordinates are lent to each glyph made
    // here, so the glyphs differ in code and size while their image is the same.
    Value a = GlyphOf(Font(from), 'A');
    Value map = Call("ds_map_create");
    auto glyph = [&](int code, int w, int h) {
        // The items go in by position and must follow the order of the glyph_ slots, since the
        // bake and GlyphOf's callers read them back by slot number.
        return MakeArray({Value(std::string(1, char(code)).c_str()), Value(code), Value(w), Value(h), Value(1), Value(2),
                          Value(w + 1), Slot(a, glyph_texture), Slot(a, glyph_u0), Slot(a, glyph_v0),
                          Slot(a, glyph_u1), Slot(a, glyph_v1)});
    };
    // The bake refuses a font without a space, so only the test of that refusal leaves it out.
    if (space) Call("ds_map_set", {map, Value(32), glyph(32, 4, 9)});
    for (size_t i = 0; i < sizes.size(); ++i)
        Call("ds_map_set", {map, Value(int('a' + i)), glyph('a' + int(i), sizes[i].first, sizes[i].second)});
    // Also by position, in the order of the font_ slots. The glyph array is left undefined and the
    // map filled, which sends GlyphOf down its map path.
    Value record = MakeArray({Value(name), Value(""), Value::Undefined(), Value(0), map, Value::Undefined(), Value(32),
                              Value(255), Value(4), Value(""), Value(0)});
    Call("ds_map_set", {Global(var::__glint_font_data), Value(name), record});
}

// The newest sprite: the one the last bake made.
int LastSprite()
{
    // Counts up until the next number has no sprite: with sprites 0 to 41 it gives 41. This relies
    // on numbers without gaps, so a deleted sprite in the middle would end the count early.
    int s = 0;
    while (kvl::Truthy(Call("sprite_exists", {Value(s + 1)}))) ++s;
    return s;
}

// Where the new glyphs' boxes start, in pixels of the baked sprite of `size`.
std::map<char, std::pair<double, double>> Places(const char* font, const std::string& codes, double size)
{
    // Call this straight after the bake, before anything else makes a sprite, because the page is
    // taken to be the newest one.
    Value uvs = Call("sprite_get_uvs", {Value(LastSprite()), Value(0)});
    const double su1 = Num(Slot(uvs, 0)), sv1 = Num(Slot(uvs, 1)), su2 = Num(Slot(uvs, 2)), sv2 = Num(Slot(uvs, 3));
    std::map<char, std::pair<double, double>> out;
    for (char c : codes) {
        // A glyph's coordinates are relative to the whole texture page, so they are rescaled to
        // the sprite's own part of it. If the sprite spans u 0.25 to 0.5 and the size is 64, a
        // glyph at u 0.2890625 starts at 0.0390625 / 0.25 * 64 = 10. Rounding removes the float
        // error, so the results can be compared exactly.
        Value g = GlyphOf(Font(font), c);
        out[c] = {std::round((Num(Slot(g, glyph_u0)) - su1) / (su2 - su1) * size),
                  std::round((Num(Slot(g, glyph_v0)) - sv1) / (sv2 - sv1) * size)};
    }
    return out;
}

// Bakes with the same padding on all four sides and a square page of the given size. A refusal
// comes back as the outcome's error text, which is empty on success.
Outcome Bake(const char* source, const char* target, double pads, double size)
{
    const Value p(pads);
    return RunScript(scr::glint_bake_shader, {Value(source), Value(target), Value(int(shader::shd_glint_effects)), Value(0),
                                              p, p, p, p, Value(0), kvl::Bool(false), Value(size)});
}

// The parts of the render state that a bake must hand back. They are handles and flags, so exact
// comparison of the doubles is right.
struct RenderState {
    double target, shader, blend, filter;
    bool operator==(const RenderState& o) const
    {
        return target == o.target && shader == o.shader && blend == o.blend && filter == o.filter;
    }
};
RenderState Now()
{
    return {Num(Call("surface_get_target")), Num(Call("shader_current")), Num(Call("gpu_get_blendenable")),
            Num(Call("gpu_get_tex_filter"))};
}

class GlintBake : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::StartTextSuite(&s_game);
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    // A memory error reported on the game's console fails the test even when its own expectations
    // held.
    void TearDown() override { EXPECT_EQ(s_game->Console().find("ERROR: AddressSanitizer"), std::string::npos); }
};

// With no padding a cell is as large as its glyph. In pack3, a and b tie at width 10, so the
// taller b goes first at 0, a follows at 10 and the narrower c at 20. On a 64 page 60 + 4 just
// fits, 60 + 5 moves b to a new row at y 10, under the 10 high a, and a single glyph 65 wide is
// refused.
TEST_F(GlintBake, CellsArePackedWidestAndTallestFirstBesideThenBelow)
{
    const std::string noSpace64 = "Glint:\nNo space left on 64x64 texture page\nPlease increase the size of the texture page\n ";
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        std::map<char, std::pair<double, double>> places;  // empty: refused
    } cases[] = {
        {"pack3", {{10, 12}, {10, 20}, {6, 30}}, {{'b', {0, 0}}, {'a', {10, 0}}, {'c', {20, 0}}}},
        {"edge_fits", {{60, 10}, {4, 10}}, {{'a', {0, 0}}, {'b', {60, 0}}}},
        {"edge_over", {{60, 10}, {5, 10}}, {{'a', {0, 0}}, {'b', {0, 10}}}},
        {"too_wide", {{65, 10}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSizedFont(c.name, c.sizes);
        const std::string baked = std::string(c.name) + "_baked";
        Outcome o = Bake(c.name, baked.c_str(), 0, 64);
        // A refused bake must also leave no half-made font behind under the new name.
        if (c.places.empty()) {
            EXPECT_EQ(o.error, noSpace64);
            EXPECT_FALSE(Registered(baked.c_str()));
            continue;
        }
        ASSERT_EQ(o.error, "");
        // Only the glyphs with an expected place are looked up, so the two maps have the same keys
        // and differ only if a position does.
        std::string codes;
        for (const auto& [code, place] : c.places) codes += code;
        EXPECT_EQ(Places(baked.c_str(), codes, 64), c.places);
    }
    AddSizedFont("huge", {{3000, 10}});
    // Here the size argument is left off, which shows the default page: 3000 is wider than 2048,
    // and the message names that size.
    EXPECT_EQ(RunScript(scr::glint_bake_shader, {Value("huge"), Value("huge_baked"), Value(int(shader::shd_glint_effects)),
                                                 Value(0), Value(0), Value(0), Value(0), Value(0), Value(0), kvl::Bool(false)})
                  .error,
              "Glint:\nNo space left on 2048x2048 texture page\nPlease increase the size of the texture page\n ");
    EXPECT_FALSE(Registered("huge_baked"));

    // Nothing but the space: a font of the space alone.
    AddSizedFont("only_space", {});
    ASSERT_EQ(Bake("only_space", "only_space_baked", 0, 64).error, "");
    EXPECT_EQ(Num(Call("ds_map_size", {Slot(Font("only_space_baked"), font_glyph_map)})), 1);
}

TEST_F(GlintBake, AnOutlineGrowsEveryGlyphAndLeavesTheRenderStateAsItWas)
{
    // Filtering is switched on first so that a bake which merely turned it off at the end, rather
    // than restoring it, would be caught.
    Call("gpu_set_tex_filter", {kvl::Bool(true)});
    const RenderState before = Now();
    ASSERT_EQ(RunScript(scr::glint_bake_outline, {Value("font0"), Value("font0_o2"), Value(2), Value(8), Value("c_black")}).error,
              "");
    EXPECT_TRUE(Now() == before);
    Call("gpu_set_tex_filter", {kvl::Bool(false)});

    Value source = Font("font0"), baked = Font("font0_o2");
    // Has to hold before going on, as the slots below are read by number.
    ASSERT_EQ(kvl::Length(baked), kFontSlots);
    EXPECT_EQ(std::string(kvl::Text(Slot(baked, font_name))), "font0_o2");
    EXPECT_EQ(Num(Slot(baked, font_kind)), 2);
    for (int s : {font_min_code, font_max_code, font_space_width, font_map_string, font_separation})
        EXPECT_TRUE(Same(Slot(baked, s), Slot(source, s))) << "slot " << s;
    // Nothing has made a sprite since the bake, so the newest one is the baked page.
    const int sprite = LastSprite();
    Value uvs = Call("sprite_get_uvs", {Value(sprite), Value(0)});
    const double su1 = Num(Slot(uvs, 0)), sv1 = Num(Slot(uvs, 1)), su2 = Num(Slot(uvs, 2)), sv2 = Num(Slot(uvs, 3));
    Value spriteTexture = Call("sprite_get_texture", {Value(sprite), Value(0)});
    int checked = 0;
    // Starts after the space, which is checked by itself below, and ends at 126, the last
    // printable ASCII code.
    for (int code = 33; code < 127; ++code) {
        Value g = GlyphOf(source, code), n = GlyphOf(baked, code);
        if (KIND_RValue(&g) != VALUE_ARRAY) continue;
        SCOPED_TRACE(code);
        ASSERT_EQ(KIND_RValue(&n), VALUE_ARRAY);
        // An outline of 2 adds 2 pixels on each side: a glyph 7 wide becomes 11, and an x offset
        // of 1 becomes -1 so that the letter itself stays in place. The advance grows by 2 only,
        // so 8 becomes 10 and neighbouring outlines may share room.
        EXPECT_EQ(Num(Slot(n, glyph_width)), Num(Slot(g, glyph_width)) + 4);
        EXPECT_EQ(Num(Slot(n, glyph_height)), Num(Slot(g, glyph_height)) + 4);
        EXPECT_EQ(Num(Slot(n, glyph_x_offset)), Num(Slot(g, glyph_x_offset)) - 2);
        EXPECT_EQ(Num(Slot(n, glyph_y_offset)), Num(Slot(g, glyph_y_offset)) - 2);
        EXPECT_EQ(Num(Slot(n, glyph_advance)), Num(Slot(g, glyph_advance)) + 2);
        EXPECT_EQ(Slot(n, glyph_texture).v64, spriteTexture.v64);
        // The box must lie inside the new sprite's part of the texture page and must not be empty
        // or flipped.
        EXPECT_TRUE(Num(Slot(n, glyph_u0)) >= su1 && Num(Slot(n, glyph_u1)) <= su2 && Num(Slot(n, glyph_u0)) < Num(Slot(n, glyph_u1)));
        EXPECT_TRUE(Num(Slot(n, glyph_v0)) >= sv1 && Num(Slot(n, glyph_v1)) <= sv2 && Num(Slot(n, glyph_v0)) < Num(Slot(n, glyph_v1)));
        ++checked;
    }
    // There are 94 codes in the loop, so at most three may be absent from font0; without this, a
    // font with no glyphs would pass unchecked.
    EXPECT_GT(checked, 90);
    // The space gets no outline and keeps its values, its texture included, but it must be a new
    // array: a shared one would let a change to the baked font alter the source.
    Value space = GlyphOf(source, 32), copied = GlyphOf(baked, 32);
    EXPECT_NE(copied.pRefArray, space.pRefArray);
    for (int s = 0; s < kGlyphSlots; ++s)
        EXPECT_TRUE(s == glyph_character || Same(Slot(copied, s), Slot(space, s))) << "slot " << s;

    // An error inside the bake (a shader that does not exist) gives the render state back too.
    AddSizedFont("small", {{4, 4}});
    Call("gpu_set_tex_filter", {kvl::Bool(true)});
    const RenderState again = Now();
    // Shader 77 stands for one that does not exist, so the error comes after the bake has passed
    // its checks of the fonts.
    Outcome broken = RunScript(scr::glint_bake_shader, {Value("small"), Value("small_baked"), Value(77), Value(0), Value(0),
                                                        Value(0), Value(0), Value(0), Value(0), kvl::Bool(false)});
    EXPECT_NE(broken.error, "");
    EXPECT_TRUE(Now() == again);
    EXPECT_FALSE(Registered("small_baked"));
    Call("gpu_set_tex_filter", {kvl::Bool(false)});
}

TEST_F(GlintBake, RefusalsRegisterNothing)
{
    AddSizedFont("spaceless", {{4, 4}}, false);
    // Counted before the refusals, so that a font registered under a name other than x would show
    // up too.
    const double fonts = Num(Call("ds_map_size", {Global(var::__glint_font_data)}));
    const Value s(int(shader::shd_glint_effects));
    const std::string names = "Glint:\nFonts should be specified using their name as a string.\n(Input was an invalid datatype)\n ";
    struct Case {
        int script;
        std::vector<Value> args;
        std::string error;
    } cases[] = {
        {scr::glint_bake_shader, {Value(5), Value("x"), s}, names},
        {scr::glint_bake_shader, {Value("font0"), Value(5), s}, names},
        {scr::glint_bake_shader, {Value("font0"), Value("font0"), s},
         "Glint:\nSource font and new font cannot share the same name\n "},
        {scr::glint_bake_shader, {Value("nofont"), Value("x"), s},
         "Glint:\nSource font \"nofont\" not found\n\"x\" will not be available\n "},
        {scr::glint_bake_shader, {Value("spaceless"), Value("x"), s},
         "Glint:\nSource font \"spaceless\" has no space character\n\"x\" will not be available\n "},
        {scr::glint_bake_outline, {Value("font0"), Value("x"), Value(1), Value(8), Value("c_nope")},
         "Glint:\nColour \"c_nope\" not recognised\n "},
    };
    for (const Case& c : cases) {
        Outcome o;
        try {
            // Cases give only the arguments that matter; the rest are filled with zeros to the
            // same ten. If a script does not throw, the error stays empty and the comparison below
            // fails.
            o.result = kvl::Script(nullptr, nullptr, c.script,
                                   {c.args[0], c.args[1], c.args[2], c.args.size() > 3 ? c.args[3] : Value(0),
                                    c.args.size() > 4 ? c.args[4] : Value(0), Value(0), Value(0), Value(0), Value(0),
                                    kvl::Bool(false)});
        } catch (const VXKVLException& e) {
            o.error = e.what();
        }
        EXPECT_EQ(o.error, c.error);
    }
    EXPECT_EQ(Num(Call("ds_map_size", {Global(var::__glint_font_data)})), fonts);
    EXPECT_FALSE(Registered("x"));
}

// Draws glyphs of a font from their textures and coordinates onto a surface, one after another.
game_harness::Picture DrawGlyphs(const char* font, const std::string& text, int width, int height, double background)
{
    const Value surface = Call("surface_create", {Value(width), Value(height)});
    Call("surface_set_target", {surface});
    Call("draw_clear", {Value(background)});
    // The pen starts 4 pixels in, as does the top, which leaves room for the negative offsets of
    // outlined glyphs.
    double x = 4;
    for (char c : text) {
        Value g = GlyphOf(Font(font), c);
        const double w = Num(Slot(g, glyph_width)), h = Num(Slot(g, glyph_height));
        const double left = x + Num(Slot(g, glyph_x_offset)), top = 4 + Num(Slot(g, glyph_y_offset));
        // The texture is set for each glyph, not once per font: a combined font's glyphs lie on
        // several pages, and a baked font's space still points at its source's page.
        Call("draw_primitive_begin_texture", {Value(4), Slot(g, glyph_texture)});
        const double u0 = Num(Slot(g, glyph_u0)), v0 = Num(Slot(g, glyph_v0)), u1 = Num(Slot(g, glyph_u1)),
                     v1 = Num(Slot(g, glyph_v1));
        // Two triangles make up the box, sharing the corners at top right and bottom left.
        const double corners[6][4] = {{left, top, u0, v0},         {left + w, top, u1, v0},     {left, top + h, u0, v1},
                                      {left + w, top, u1, v0},     {left + w, top + h, u1, v1}, {left, top + h, u0, v1}};
        for (const auto& p : corners) Call("draw_vertex_texture", {Value(p[0]), Value(p[1]), Value(p[2]), Value(p[3])});
        Call("draw_primitive_end");
        x += Num(Slot(g, glyph_advance));
    }
    // The target is put back before the surface is read, and the surface is freed only after its
    // picture has been taken.
    Call("surface_reset_target");
    game_harness::Picture p = Harness::SurfacePicture(kvl::Int(surface));
    Call("surface_free", {surface});
    return p;
}

TEST_F(GlintBake, ACombinedFontIsBakedFromEachOfItsPages)
{
    // Letters from font0's page, digits from the sprite font's: drawn from the bake, each looks as
    // drawn from its source.
    ASSERT_EQ(RunScript(scr::glint_combine_fonts, {Value("mixed"), Value("font0"), Value("thin_numbers_spr")}).error, "");
    ASSERT_EQ(Bake("mixed", "mixed_baked", 0, 256).error, "");
    for (const char* text : {"Ab", "305"}) {
        SCOPED_TRACE(text);
        // Without padding the metrics do not change, so both pictures lay the text out alike and
        // can be compared pixel by pixel.
        game_harness::Picture from = DrawGlyphs("mixed", text, 48, 24, 0x000000);
        game_harness::Picture baked = DrawGlyphs("mixed_baked", text, 48, 24, 0x000000);
        ASSERT_EQ(from.rgba.size(), baked.rgba.size());
        int lit = 0, differ = 0;
        for (size_t i = 0; i < from.rgba.size(); i += 4) {
            // Only the red byte of each pixel is looked at. Counting the bright ones keeps two
            // blank pictures from passing as equal, and a difference of up to 8 is ignored.
            lit += from.rgba[i] > 128;
            differ += std::abs(int(from.rgba[i]) - int(baked.rgba[i])) > 8;
        }
        EXPECT_GT(lit, 10);
        EXPECT_LE(differ, 2);
    }
}

TEST_F(GlintBake, TheGamesMenuFontBakesWithAnOutline)
{
    ASSERT_EQ(RunScript(scr::glint_bake_outline, {Value("font0"), Value("font0_outline"), Value(1), Value(8), Value("c_black")})
                  .error,
              "");
    // On the mid-grey background the black outline is visible, which it would not be on the black
    // one used above.
    game_harness::Picture p = DrawGlyphs("font0_outline", "Glint: 1,2!", 120, 24, 0x808080);
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(p, "glint_outline_bake", 8, ::testing::TempDir(), &report)) << report;
}

}  // namespace
