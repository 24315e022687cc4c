// labels: gamelook game
// links: vx_game
// The palettes in the real game headless: the colour texts, the player's template written at the
// first start, the two files read up to their first gap, the chosen index held within the list,
// the preview and the palette in use, and the background drawn in the palette's first colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/layer/particle_types.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/save_area.h"
#include "tests/game/game_values.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using save_area::Bytes;

using game_harness::s_game;
const bool s_palettesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr const char* kUser = "user_palettes.ini";
constexpr const char* kBuiltIn = "data/palettes.ini";  // laid in the save area, it is read before the game's
constexpr int64_t kDefaults[] = {0x000000, 0x532b1d, 0xffffff, 0x27ecff, 0xffad29, 0x4d00ff};

kvl::Target PalettesGame() { return kvl::Object(obj::game_obj); }
Value GameVar(int v, int index = ARRAY_INDEX_NO_INDEX) { return kvl::Get(PalettesGame(), v, index); }
std::string Root() { return save_area::Root(s_game->SaveFolder()); }
using game_values::Str;
int64_t Int64(const Value& v) { return INT64_RValue(&v); }

Value PalettesAsGame(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}

std::vector<std::string> Names()
{
    std::vector<std::string> out;
    const Value names = GameVar(var::palette_names);
    for (int i = 0; i < kvl::Length(names); ++i) out.push_back(Str(kvl::Slot(names, i)));
    return out;
}
std::vector<int64_t> Colours(int palette)
{
    std::vector<int64_t> out;
    const Value p = kvl::Slot(GameVar(var::palettes), palette);
    for (int i = 0; i < kvl::Length(p); ++i) out.push_back(Int64(kvl::Slot(p, i)));
    return out;
}
std::vector<int64_t> Row(int v)
{
    std::vector<int64_t> out;
    const Value p = GameVar(v);
    for (int i = 0; i < kvl::Length(p); ++i) out.push_back(Int64(kvl::Slot(p, i)));
    return out;
}
const std::vector<int64_t> kDefaultRow(std::begin(kDefaults), std::end(kDefaults));

// Sections "0" to count-1, each named by its prefix and number.
std::string Sections(const std::string& prefix, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "[" + std::to_string(i) + "]\r\nname=\"" + prefix + std::to_string(i) + "\"\r\n";
    return s;
}

// The palette files laid out as given, the palettes read again; the laid files go after.
class Palettes : public ::testing::Test {
protected:
    void Load(const Bytes& builtIn, const Bytes& user)
    {
        save_area::Lay(Root(), kBuiltIn, builtIn);
        save_area::Lay(Root(), kUser, user);
        PalettesAsGame(scr::load_palettes);
    }
    void TearDown() override
    {
        save_area::Lay(Root(), kBuiltIn, std::nullopt);
        save_area::Lay(Root(), kUser, std::nullopt);
        PalettesAsGame(scr::load_palettes);
        kvl::Set(PalettesGame(), var::user_settings, Value(0), 0);
        PalettesAsGame(scr::swap_palette);
        PalettesAsGame(scr::apply_palette);
    }
};

// ---- the first start ------------------------------------------------------------------------

TEST(PaletteStart, TheTemplateIsWrittenAndReadAfterTheGamesPalettes)
{
    EXPECT_EQ(save_area::Show(save_area::Read(Root(), kUser)),
              save_area::Show(std::string("[0]\r\nname=\"Default Template\"\r\nauthor=\"Olvantira\"\r\n"
                                          "0=\"000000\"\r\n1=\"1d2b53\"\r\n2=\"ffffff\"\r\n3=\"ffec27\"\r\n"
                                          "4=\"29adff\"\r\n5=\"ff004d\"\r\n")));
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.back(), "Default Template");
    EXPECT_EQ(Colours(int(names.size()) - 1), kDefaultRow);
    EXPECT_EQ(Str(kvl::Slot(GameVar(var::palette_authors), int(names.size()) - 1)), "Olvantira");
    // The saved choice, palette 0, is the one in use and shown, applied.
    EXPECT_EQ(Row(var::color), Colours(0));
    EXPECT_EQ(Row(var::palette_preview), Colours(0));
    EXPECT_FALSE(kvl::Truthy(GameVar(var::palette_previewing)));
}

// ---- the colour texts ---------------------------------------------------------------------------

TEST(PaletteColours, TextsReadAsHexadecimalAndTurnedToTheDrawingOrder)
{
    struct Case {
        std::string text;
        int64_t hex, colour;
    } cases[] = {
        {"FF004D", 0xff004d, 0x4d00ff},
        {"ff004d", 0xff004d, 0x4d00ff},
        {"#ff004d", 0xff004d, 0x4d00ff},  // '#' takes a place as a 0 above the six digits
        {"abc", 0xabc, 0xbc0a00},
        {"1ff004d", 0x1ff004d, 0x4d00ff},
        {"", 0, 0},
        {"zz", 0, 0},
        {"12zz", 0x1200, 0x001200},
        {std::string(194, 'f') + "123456", int64_t(0xffffffffff123456ull), 0x563412},
    };
    for (const Case& c : cases) {
        const Value hex = PalettesAsGame(scr::hex, {Value(c.text.c_str())});
        EXPECT_EQ(Int64(hex), c.hex) << c.text;
        EXPECT_EQ(Int64(PalettesAsGame(scr::rgb_to_bgr, {hex})), c.colour) << c.text;
    }
    EXPECT_EQ(Int64(PalettesAsGame(scr::rgb_to_bgr, {Value(0x123456)})), 0x563412);
    EXPECT_EQ(Int64(PalettesAsGame(scr::rgb_to_bgr, {Value(static_cast<long long>(0x7a00000000123456ll))})), 0x563412);
}

// ---- the two files ------------------------------------------------------------------------------

TEST_F(Palettes, TheGamesComeFirstAndEachFileStopsAtItsFirstGap)
{
    struct Case {
        const char* what;
        Bytes builtIn, user;
        std::vector<std::string> names;
    } cases[] = {
        {"10 and 2",
         Sections("b", 10),
         Sections("u", 2),
         {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "u0", "u1"}},
        {"a gap after 1", std::string("[0]\nname=a\n[1]\nname=b\n[3]\nname=c\n"), std::string(""), {"a", "b"}},
        {"no section 0", std::string("[1]\nname=a\n[x]\nname=b\n"), Sections("u", 1), {"u0"}},
        {"both empty", std::string(""), std::string(""), {"default"}},
    };
    for (const Case& c : cases) {
        Load(c.builtIn, c.user);
        EXPECT_EQ(Names(), c.names) << c.what;
        // An existing player's file is read as it stands, never rewritten.
        EXPECT_EQ(save_area::Show(save_area::Read(Root(), kUser)), save_area::Show(c.user)) << c.what;
    }
    // With no palette in either file the list holds the default one.
    EXPECT_EQ(Colours(0), kDefaultRow);
    EXPECT_EQ(Str(kvl::Slot(GameVar(var::palette_authors), 0)), "");
}

TEST_F(Palettes, MissingKeysTakeTheDefaultsAndBadColoursReadAsTheirDigits)
{
    Load(std::string("[0]\n[1]\nname=\"odd\"\nauthor='me'\n0=zz\n2=" + std::string(194, '9') +
                     "abcdef\n3=\"#ff004d\"\nother=1\n"),
         std::string(""));
    ASSERT_EQ(Names(), (std::vector<std::string>{"default", "odd"}));
    EXPECT_EQ(Colours(0), kDefaultRow);
    EXPECT_EQ(Str(kvl::Slot(GameVar(var::palette_authors), 0)), "");
    EXPECT_EQ(Str(kvl::Slot(GameVar(var::palette_authors), 1)), "me");
    EXPECT_EQ(Colours(1), (std::vector<int64_t>{0, kDefaults[1], 0xefcdab, 0x4d00ff, kDefaults[4], kDefaults[5]}));
}

TEST_F(Palettes, AMissingPlayersFileIsWrittenOnce)
{
    Load(Sections("b", 1), std::nullopt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b0", "Default Template"}));
    const Bytes written = save_area::Read(Root(), kUser);
    ASSERT_TRUE(written);
    PalettesAsGame(scr::load_palettes);
    EXPECT_EQ(save_area::Show(save_area::Read(Root(), kUser)), save_area::Show(written));
}

// A save folder the template cannot be written into (its name taken by a folder, which no user
// can write a file over): no template, the game's palettes read, and the next start tries again.
TEST_F(Palettes, ATemplateThatCannotBeWrittenIsLeftOutAndTriedAgain)
{
    save_area::Lay(Root(), kBuiltIn, Sections("b", 2));
    save_area::Lay(Root(), kUser, std::nullopt);
    std::filesystem::create_directory(Root() + kUser);
    PalettesAsGame(scr::load_palettes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b0", "b1"}));
    EXPECT_TRUE(std::filesystem::is_directory(Root() + kUser));
    std::filesystem::remove(Root() + kUser);
    PalettesAsGame(scr::load_palettes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b0", "b1", "Default Template"}));
    EXPECT_TRUE(save_area::Read(Root(), kUser));
}

// ---- choosing and applying ----------------------------------------------------------------------

TEST_F(Palettes, AnIndexOutsideTheListIsResetAndSaved)
{
    Load(Sections("b", 10), Sections("u", 2));
    kvl::Set(PalettesGame(), var::current_player, Value("P1"));
    for (double index : {12.0, 40.0, -1.0}) {
        kvl::Set(PalettesGame(), var::user_settings, Value(index), 0);
        PalettesAsGame(scr::save_settings);
        const Bytes before = save_area::Read(Root(), "profiles/p1_settings.ini");
        ASSERT_TRUE(before && before->find("color_palette=\"0.000000\"") == std::string::npos) << index;
        PalettesAsGame(scr::swap_palette);
        EXPECT_EQ(kvl::Real(GameVar(var::user_settings, 0)), 0) << index;
        const Bytes after = save_area::Read(Root(), "profiles/p1_settings.ini");
        EXPECT_TRUE(after && after->find("color_palette=\"0.000000\"") != std::string::npos)
            << index << ": " << save_area::Show(after);
        EXPECT_EQ(Row(var::palette_preview), Colours(0)) << index;
    }
    // The last palette is within the list.
    kvl::Set(PalettesGame(), var::user_settings, Value(11), 0);
    PalettesAsGame(scr::swap_palette);
    EXPECT_EQ(kvl::Real(GameVar(var::user_settings, 0)), 11);
    kvl::Set(PalettesGame(), var::current_player, kvl::Undefined());
}

TEST_F(Palettes, ThePaletteInUseIsACopyOfThePreview)
{
    Load(std::string("[0]\n0=010203\n[1]\n0=a0b0c0\n"), std::string(""));
    kvl::Set(PalettesGame(), var::user_settings, Value(1), 0);
    const std::vector<int64_t> before = Row(var::color);
    PalettesAsGame(scr::swap_palette);
    EXPECT_TRUE(kvl::Truthy(GameVar(var::palette_previewing)));
    EXPECT_EQ(Row(var::color), before);  // only shown
    PalettesAsGame(scr::apply_palette);
    EXPECT_FALSE(kvl::Truthy(GameVar(var::palette_previewing)));
    EXPECT_EQ(Row(var::color), Colours(1));
    kvl::Set(PalettesGame(), var::user_settings, Value(0), 0);
    PalettesAsGame(scr::swap_palette);
    EXPECT_EQ(Row(var::palette_preview), Colours(0));
    EXPECT_EQ(Row(var::color), Colours(1));
}

// The room's background takes entry 0 as its blend colour and is drawn in it.
TEST_F(Palettes, TheBackgroundIsDrawnInTheFirstColour)
{
    Load(std::string("[0]\n0=204060\n[1]\n0=c08040\n"), std::string(""));
    for (int palette : {0, 1}) {
        kvl::Set(PalettesGame(), var::user_settings, Value(palette), 0);
        PalettesAsGame(scr::swap_palette);
        PalettesAsGame(scr::apply_palette);
        const int64_t colour = Colours(palette)[0];
        const Value background = Harness::Call("layer_background_get_id", {Value("Background")});
        EXPECT_EQ(Int64(Harness::Call("layer_background_get_blend", {background})) & 0xffffff, colour);
        ASSERT_TRUE(s_game->Step(1));
        const auto shot = Harness::Screenshot();
        ASSERT_GT(shot.width, 0);
        const uint8_t* px = &shot.rgba[0];
        EXPECT_EQ(px[0] | px[1] << 8 | px[2] << 16, colour) << "palette " << palette;
    }
}

// Every particle type of both holders takes entry 2 for the particles made after; a holder's
// instances are all tinted, and with no holder nothing else changes.
TEST_F(Palettes, TheHoldersTypesAreTintedWithTheThirdColour)
{
    Load(std::string("[0]\n2=102030\n[1]\n2=a0b0c0\n"), std::string(""));
    struct Holder {
        int object;
        std::vector<int> types;
    } holders[] = {{obj::block_clear_particle_obj, {var::part1, var::part2}},
                   {obj::background_particle_obj, {var::part_wave, var::part2, var::part3, var::part4, var::part5}}};
    std::vector<int> ids, types;
    for (const Holder& h : holders)
        for (int copy = 0; copy < 2; ++copy) {
            const int id =
                kvl::Int(Harness::Call("instance_create_depth", {Value(0), Value(0), Value(0), Value(h.object)}));
            ids.push_back(id);
            for (int v : h.types) {
                const int type = kvl::Int(Harness::Call("part_type_create", {}));
                types.push_back(type);
                Harness::SetOfInstance(id, v, Value(type));
            }
        }
    for (int palette : {1, 0}) {
        kvl::Set(PalettesGame(), var::user_settings, Value(palette), 0);
        PalettesAsGame(scr::swap_palette);
        PalettesAsGame(scr::apply_palette);
        const int64_t tint = Colours(palette)[2];
        for (int id : ids) EXPECT_EQ(Int64(Harness::OfInstance(id, var::part_color)), tint) << "instance " << id;
        for (int type : types) {
            const RParticleType* t = ParticleType_Get(type);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->colourMode, PT_COLOUR_ONE);
            EXPECT_EQ(int64_t(t->colour[0]), tint) << "type " << type << ", palette " << palette;
        }
    }
    for (int id : ids) Harness::Call("instance_destroy", {Value(id)});
    for (int type : types) Harness::Call("part_type_destroy", {Value(type)});
    ASSERT_TRUE(s_game->Step(1));
}

// The room as the game's second palette draws it, the stored frame taken in that palette.
TEST_F(Palettes, TheRoomIsDrawnInTheChosenPalette)
{
    Load(std::nullopt, std::nullopt);
    kvl::Set(PalettesGame(), var::user_settings, Value(1), 0);
    PalettesAsGame(scr::swap_palette);
    PalettesAsGame(scr::apply_palette);
    ASSERT_TRUE(s_game->Step(2));
    std::string report;
    EXPECT_TRUE(
        game_harness::MatchesScreen(Harness::Screenshot(), "palette_second_room", 8, ::testing::TempDir(), &report))
        << report;
}

}  // namespace
