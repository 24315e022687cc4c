// labels: game glintfx
// links: vx_game
// Custom shader effects, the in-line sprite whitelist and glyph reads in the real game, headless
// in the real runner with the game's fonts and sprites: the effect registries both ways, the bit
// a custom effect's tag sets in the laid-out vertices, the whitelist the layout enforces, and
// glyph properties with their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/glint_vertices.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;

// Runs the text scripts inside one running game that the whole suite shares, and checks both what
// they return and what they leave in the game's global maps. The fixture starts the game before
// the first test, so the helpers work only inside it. A reset script runs around each test, but no
// test unregisters the effects it adds: indices 3, 20 and 23 are in use, and a new test should
// take another name and index.
Harness* s_glintEffectsGame = nullptr;

Value GlintEffectsGlobal(int v) { return Harness::Global(v); }
Value GlintEffectsCall(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double GlintEffectsNum(const Value& v) { return kvl::Real(v); }
using game_values::Undef;
std::string Text(const Value& v)
{
    const char* t = kvl::Text(v);
    // Building a std::string from a null pointer is undefined, so a value without text becomes a
    // marker that makes the comparison fail readably.
    return t ? t : "<not a string>";
}
// Takes the variable id of a global that holds a map handle; a missing key gives undefined, which
// the tests check with Undef.
Value Find(int registry, const Value& key)
{
    return GlintEffectsCall("ds_map_find_value", {GlintEffectsGlobal(registry), key});
}

class GlintEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { game_harness::StartTextSuite(&s_glintEffectsGame); }
    static void TearDownTestSuite()
    {
        delete s_glintEffectsGame;
        s_glintEffectsGame = nullptr;
    }
    void SetUp() override
    {
        RunScript(scr::glint_reset);
        // Set after the reset, so nothing the reset writes can replace it.
        kvl::Set(kvl::Global(), var::glint_state_starting_font, Value("font0"));
    }
    void TearDown() override
    {
        RunScript(scr::glint_reset);
        EXPECT_EQ(s_glintEffectsGame->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
    // Captures are not nested and nothing here closes one on an exception, so f must neither
    // capture nor throw. Failure messages from expectations inside f land in the returned string.
    static std::string StdoutOf(const std::function<void()>& f)
    {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }
    static Outcome Cache(const char* text) { return RunScript(scr::glint_cache, {Value(text)}); }
};

TEST_F(GlintEffects, CustomEffectsEnterBothMapsBothWays)
{
    std::string out = StdoutOf([] { EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value("sparkle"), Value(3)}).error, ""); });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << "built-in effects are entered by name only: " << out;
    // Two names now map to index 3, while the reverse key 3 can hold only one name. The overwrite
    // warning depends on that reverse key.
    EXPECT_EQ(GlintEffectsNum(Find(var::__glint_effects, Value("rainbow"))), 3);
    EXPECT_EQ(GlintEffectsNum(Find(var::__glint_effects, Value("sparkle"))), 3);
    EXPECT_EQ(Text(Find(var::__glint_effects, Value(3))), "sparkle");
    EXPECT_EQ(GlintEffectsNum(Find(var::__glint_effects_slash, Value("/sparkle"))), 3);
    EXPECT_EQ(Text(Find(var::__glint_effects_slash, Value(3))), "/sparkle");

    out = StdoutOf([] { EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value("glow"), Value(3)}).error, ""); });
    EXPECT_NE(out.find("Glint: WARNING! Overwriting effect index 3 \"sparkle\""), std::string::npos) << out;
    // Taking over an index has to drop the old name from both maps, or "sparkle" would still
    // resolve to the effect now called "glow".
    EXPECT_TRUE(Undef(Find(var::__glint_effects, Value("sparkle"))));
    EXPECT_TRUE(Undef(Find(var::__glint_effects_slash, Value("/sparkle"))));
    EXPECT_EQ(Text(Find(var::__glint_effects, Value(3))), "glow");
    EXPECT_EQ(Text(Find(var::__glint_effects_slash, Value(3))), "/glow");
    EXPECT_EQ(GlintEffectsNum(Find(var::__glint_effects, Value("rainbow"))), 3);

    // Counted before the refused call, so an entry added in either direction would show. The clash
    // with a colour is printed as a warning and raises no error.
    const double size = GlintEffectsNum(GlintEffectsCall("ds_map_size", {GlintEffectsGlobal(var::__glint_effects)}));
    out = StdoutOf([] { EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value("c_red"), Value(9)}).error, ""); });
    EXPECT_NE(out.find("Glint: WARNING! Effect name \"c_red\" has already been defined as a color"), std::string::npos);
    EXPECT_EQ(GlintEffectsNum(GlintEffectsCall("ds_map_size", {GlintEffectsGlobal(var::__glint_effects)})), size);

    // Indices that are no whole number from 1 to 23 (the last bit a float holds exactly).
    const std::pair<Value, const char*> bad[] = {
        {Value(2.5), "2.50"}, {Value(0), "0"}, {Value(-1), "-1"}, {Value("3"), "3"}, {Value(24), "24"}};
    // The string "3" is refused although it reads as a valid index, and 2.5 is reported with two
    // decimals.
    for (const auto& [index, shown] : bad) {
        EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value("odd"), index}).error,
                  std::string("Glint:\nCustom effect indexes should be an integer greater than 0 to const MAX_EFFECTS (in "
                              "shd_glint)\n(Index was \"") + shown + "\")\n ");
    }
    EXPECT_TRUE(Undef(Find(var::__glint_effects, Value("odd"))));
    // Index 5 is valid, so the name alone causes the refusal.
    EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value(5), Value(5)}).error,
              "Glint:\nCustom effect names should be strings\n ");
    // Together with the refusal of 24 this pins the upper limit.
    EXPECT_EQ(RunScript(scr::glint_add_shader_effect, {Value("top"), Value(23)}).error, "");
}

// The effect index is a bit number in nz: index 20 gives 1 << 20 = 1048576, which a float holds
// exactly, so plain equality works. Tags produce no quad, so A is vertices 0 to 5 and B is 6 to
// 11.
TEST_F(GlintEffects, ACustomTagSetsItsBitInTheVerticesAndItsSlashFormClearsIt)
{
    ASSERT_EQ(RunScript(scr::glint_add_shader_effect, {Value("flare"), Value(20)}).error, "");
    Outcome o = Cache("[flare]A[/flare]B");
    ASSERT_EQ(o.error, "");
    std::vector<game_harness::TextVertex> v = game_harness::AllVertices(o.result);
    ASSERT_EQ(v.size(), 12u) << "two quads";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[size_t(i)].nz, float(1 << 20)) << i;
    for (int i = 6; i < 12; ++i) EXPECT_EQ(v[size_t(i)].nz, 0.0f) << i;
}

TEST_F(GlintEffects, TheWhitelistLimitsInLineSprites)
{
    auto NotListed = [](const char* name) { return std::string("Glint:\nSprite \"") + name + "\" not whitelisted\n "; };
    // This is the map's handle, so entries added later are seen through it.
    const Value list = GlintEffectsGlobal(var::__glint_sprite_whitelist_map);
    EXPECT_EQ(Cache("free [bar_spr]").error, "") << "no whitelist yet";

    // No argument: the whitelist is on and empty, so every in-line sprite is refused.
    EXPECT_EQ(RunScript(scr::glint_whitelist_sprite).error, "");
    EXPECT_TRUE(kvl::Truthy(GlintEffectsGlobal(var::__glint_sprite_whitelist)));
    // Each text starts differently because a text built before could come from the cache without
    // reaching the whitelist check.
    EXPECT_EQ(Cache("a [bar_spr]").error, NotListed("bar_spr"));
    EXPECT_EQ(Cache("b [block_spr]").error, NotListed("block_spr"));

    // An index, a name, an index: the name is reported, which ends the call after the first.
    EXPECT_EQ(RunScript(scr::glint_whitelist_sprite, {Value(spr::block_spr), Value("plus_spr"), Value(spr::bar_spr)}).error,
              "Glint:\nSprite index was a string but should be an asset index\n ");
    // Arguments are entered in order and an error undoes nothing: block_spr stays, and bar_spr,
    // after the bad name, is not reached.
    EXPECT_TRUE(kvl::Truthy(GlintEffectsCall("ds_map_exists", {list, Value(spr::block_spr)})));
    EXPECT_FALSE(kvl::Truthy(GlintEffectsCall("ds_map_exists", {list, Value(spr::bar_spr)})));
    EXPECT_EQ(RunScript(scr::glint_whitelist_sprite, {Value(spr::bar_spr)}).error, "");
    EXPECT_EQ(GlintEffectsNum(GlintEffectsCall("ds_map_size", {list})), 2);
    EXPECT_EQ(Cache("c [block_spr][bar_spr]").error, "");
    EXPECT_EQ(Cache("d [plus_spr]").error, NotListed("plus_spr"));

    // Later tests would have their in-line sprites refused without this. The test uses only
    // EXPECT, so a failed check does not skip it.
    kvl::Set(kvl::Global(), var::__glint_sprite_whitelist, kvl::Bool(false));
    GlintEffectsCall("ds_map_clear", {list});
}

TEST_F(GlintEffects, GlyphReadsGiveASlotOrReportWhatIsWrong)
{
    // Expected values come from the font records themselves, so no metrics are written down here.
    // The property number is the slot in the glyph record: 2 is the width, 6 the advance and 11
    // the last texture coordinate.
    Value fonts = GlintEffectsGlobal(var::__glint_font_data);
    Value numbers = GlintEffectsCall("ds_map_find_value", {fonts, Value("thin_numbers_spr")});
    Value space = GlintEffectsCall("ds_map_find_value", {kvl::Slot(numbers, font_glyph_map), Value(32)});
    Outcome shift = RunScript(scr::glint_get_glyph_property, {Value("thin_numbers_spr"), Value(" "), Value(6)});
    ASSERT_EQ(shift.error, "");
    EXPECT_EQ(GlintEffectsNum(shift.result), GlintEffectsNum(kvl::Slot(space, glyph_advance)));
    // Rules out a match between two zeros.
    EXPECT_GT(GlintEffectsNum(shift.result), 0);
    Value font0 = GlintEffectsCall("ds_map_find_value", {fonts, Value("font0")});
    // This font's array starts at code 32, so "A", code 65, is element 33.
    Value a = kvl::Slot(kvl::Slot(font0, font_glyph_array), 'A' - 32);
    EXPECT_EQ(GlintEffectsNum(RunScript(scr::glint_get_glyph_property, {Value("font0"), Value("A"), Value(2)}).result),
              GlintEffectsNum(kvl::Slot(a, glyph_width)));
    EXPECT_EQ(GlintEffectsNum(RunScript(scr::glint_get_glyph_property, {Value("font0"), Value("A"), Value(11)}).result),
              GlintEffectsNum(kvl::Slot(a, glyph_v1)));

    const std::string property = "\" should be a whole number from 0 to 11\n ";
    // The property cases sit just outside both ends of 0 to 11, plus a word. The text of character
    // 300 comes from the runner's own chr, so the expected message has the same encoding.
    struct Case {
        Value font, character, property;
        std::string error;
    } cases[] = {
        {Value("nofont"), Value("A"), Value(2), "Glint:\nFont \"nofont\" not found\n "},
        {Value("font0"), GlintEffectsCall("chr", {Value(300)}), Value(2),
         "Glint:\nCharacter \"" + Text(GlintEffectsCall("chr", {Value(300)})) + "\" not found for font \"font0\""},
        {Value("font0"), Value("A"), Value(12), "Glint:\nGlyph property \"12" + property},
        {Value("font0"), Value("A"), Value(-1), "Glint:\nGlyph property \"-1" + property},
        {Value("font0"), Value("A"), Value("x"), "Glint:\nGlyph property \"x" + property},
    };
    for (const Case& c : cases) {
        Outcome o = RunScript(scr::glint_get_glyph_property, {c.font, c.character, c.property});
        EXPECT_EQ(o.error, c.error);
        EXPECT_TRUE(Undef(o.result));
    }
}

}  // namespace
