// labels: assets game
// links: vx_game
// The game's own assets, as the real game loads them headless: every sprite the code addresses
// by index or by name is there with the frames and origin the code expects, every shader compiles
// on the context with the uniforms its users ask for, the glyph descriptions in the data folder
// decode through the engine's JSON reader to the glyph tables of the fonts and cover every
// character of the localisation table, the localisation table holds every key in every language,
// the palettes keep their blocks readable on the board, and the contact sheet and a picture drawn
// with the game's fonts match their stored copies.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;

Harness* s_assetsGame = nullptr;

class GameAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_assetsGame = new Harness;
        ASSERT_TRUE(s_assetsGame->Start()) << s_assetsGame->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_assetsGame;
        s_assetsGame = nullptr;
    }
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string GameAssetsStr(const kvl::Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "";
}

std::string DataFolder()
{
    std::string file = VX_GAME_FILE;
    return file.substr(0, file.find_last_of('/') + 1) + "data/";
}

// Code points of UTF-8 text (the tables are ours and valid; a bad byte shows as itself).
std::set<uint32_t> CodePoints(const std::string& text)
{
    std::set<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        uint32_t c = b;
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (n > 1) {
            c = b & (0x3F >> (n - 1));
            for (size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (uint8_t(text[i + k]) & 0x3F);
        }
        if (c >= 32) out.insert(c);
        i += n;
    }
    return out;
}

TEST_F(GameAssets, EverySpriteTheCodeAddressesHasItsFramesAndOrigin)
{
    struct Case {
        int index;
        const char* name;
        int frames, xorigin, yorigin;
        int width, height;  // 0: any
    };
    // clang-format off
    const Case cases[] = {
        {spr::block_spr, "block_spr", 5, 4, 4, 8, 8},             // frame = cell code, 3 also the row marker
        {spr::board_spr, "board_spr", 1, 20, 124, 68, 120},       // cells span x -20..48, y -124..-4
        {spr::title_spr, "title_spr", 1, 96, 28, 0, 0},            // centred on (160, 90)
        {spr::thin_numbers_spr, "thin_numbers_spr", 13, 0, 0, 0, 0},  // "0123456789,:."
        {spr::default_cover_spr, "default_cover_spr", 1, 0, 0, 96, 96},
        {spr::menu_frame_spr, "menu_frame_spr", 1, 0, 0, 0, 0},
        {spr::menu_arrow_spr, "menu_arrow_spr", 1, 3, 4, 0, 0},
        {spr::mode_icons_spr, "mode_icons_spr", 7, 12, 12, 0, 0},   // the highlight, then six modes
        {spr::bar_spr, "bar_spr", 1, 0, 0, 1, 1},
        {spr::settings_preview_back_spr, "settings_preview_back_spr", 1, 0, 0, 48, 40},
        {spr::settings_preview_front_spr, "settings_preview_front_spr", 1, 0, 0, 48, 40},
        {spr::tutorial_spr, "tutorial_spr", 1, 0, 0, 0, 0},
        {spr::leaderboard_icons_spr, "leaderboard_icons_spr", 12, 5, 5, 0, 0},
        {spr::page_turn_spr, "page_turn_spr", 1, 0, 0, 0, 0},
    };
    // clang-format on
    const int fixed[] = {4, 5, 7, 8, 16, 17, 18, 19, 20, 25, 26, 28, 29, 46};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.index, fixed[i]);  // the code hard-wires these numbers
        EXPECT_STREQ(Sprite_Name(c.index), c.name);
        EXPECT_EQ(kvl::Int(Harness::Call("sprite_get_number", {Value(c.index)})), c.frames);
        EXPECT_EQ(kvl::Int(Harness::Call("sprite_get_xoffset", {Value(c.index)})), c.xorigin);
        EXPECT_EQ(kvl::Int(Harness::Call("sprite_get_yoffset", {Value(c.index)})), c.yorigin);
        if (c.width) {
            EXPECT_EQ(kvl::Int(Harness::Call("sprite_get_width", {Value(c.index)})), c.width);
        }
        if (c.height) {
            EXPECT_EQ(kvl::Int(Harness::Call("sprite_get_height", {Value(c.index)})), c.height);
        }
    }
    // Every index up to the last exists, placeholders included, since code counts on numbers.
    for (int i = 0; i < spr::count; ++i) EXPECT_TRUE(kvl::Truthy(Harness::Call("sprite_exists", {Value(i)}))) << i;
}

TEST_F(GameAssets, TheSpritesTextNamesInLineExistWithFewerThan64Frames)
{
    const char* const names[] = {
        "plus_spr",         "trash_spr",   "edit_spr",      "new_player_spr", "delete_icon_spr", "caps_off_icon_spr",
        "caps_on_icon_spr", "ok_icon_spr", "bspr_a",        "bspr_b",         "bspr_x",          "bspr_y",
        "bspr_lb",          "bspr_rb",     "bspr_lt",       "bspr_rt",        "bspr_xbselect",   "bspr_xbstart",
        "bspr_l3",          "bspr_r3",     "bspr_padu",     "bspr_padd",      "bspr_padl",       "bspr_padr",
        "bspr_circle",      "bspr_square", "bspr_triangle", "bspr_l1",        "bspr_r1",         "bspr_l2",
        "bspr_r2",          "bspr_ps",     "bspr_psopt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const int index = kvl::Int(Harness::Call("asset_get_index", {Value(name)}));
        ASSERT_GE(index, 0);
        EXPECT_EQ(kvl::Int(Harness::Call("asset_get_type", {Value(name)})), 1);  // a sprite
        const int frames = kvl::Int(Harness::Call("sprite_get_number", {Value(index)}));
        EXPECT_GE(frames, 1);
        EXPECT_LT(frames, 64);
        // Drawn: some pixel of the icon is visible.
        EXPECT_GT(kvl::Int(Harness::Call("sprite_get_bbox_right", {Value(index)})), 0);
    }
}

TEST_F(GameAssets, EveryShaderCompilesWithTheUniformsItsUsersAsk)
{
    struct Case {
        int shader;
        std::vector<const char*> uniforms;
        std::vector<const char*> samplers;
    };
    const Case cases[] = {
        {shader::shd_glint,
         {"u_fTime", "u_vColourBlend", "u_fTypewriterMethod", "u_fTypewriterWindowArray", "u_fTypewriterSmoothness",
          "u_aDataFields"},
         {}},
        {shader::shd_glint_bake, {"u_iOutlineSize", "u_iOutlineSamples", "u_vOutlineColor", "u_vTexel"}, {}},
        {shader::shd_glint_effects, {}, {}},
        {shader::blur_shader, {"blur_steps", "texel_steps", "sigma", "blur_vector"}, {}},
        {shader::bloom_blend_shader, {}, {"bloom_texture"}},
        {shader::cover_shader, {"u_color1", "u_color2"}, {}},
        {shader::blur_near_shader, {"blur_steps", "texel_steps", "sigma", "blur_vector"}, {}},
    };
    ASSERT_EQ(shader::count, int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(shader::names[c.shader]);
        EXPECT_TRUE(kvl::Truthy(Harness::Call("shader_is_compiled", {Value(c.shader)}))) << s_assetsGame->Console();
        for (const char* u : c.uniforms)
            EXPECT_GE(kvl::Int(Harness::Call("shader_get_uniform", {Value(c.shader), Value(u)})), 0) << u;
        for (const char* s : c.samplers)
            EXPECT_GE(kvl::Int(Harness::Call("shader_get_sampler_index", {Value(c.shader), Value(s)})), 0) << s;
    }
}

// The figures are a proportional sprite font ("0123456789,:." with 1 px between), as the game
// makes it at start-up: each frame's page entry is trimmed to its pixels, which the widths follow.
TEST_F(GameAssets, TheFiguresMakeAProportionalSpriteFont)
{
    const Value uvs = Harness::Call("sprite_get_uvs", {Value(int(spr::thin_numbers_spr)), Value(1)});
    const auto slot = [](const Value& array, int i) {
        return kvl::Real(Harness::Call("array_get", {array, Value(i)}));
    };
    EXPECT_DOUBLE_EQ(slot(uvs, 4), 0);  // "1" starts at the frame's left edge
    EXPECT_NEAR(slot(uvs, 6), 2.0 / 5.0, 1e-6);  // and keeps 2 of its 5 columns
    const Value f = Harness::Call("font_add_sprite_ext",
                                  {Value(int(spr::thin_numbers_spr)), Value("0123456789,:."), Value(1), Value(1)});
    ASSERT_GE(kvl::Int(f), 0);
    Harness::Call("draw_set_font", {f});
    const auto width = [](const char* text) { return kvl::Int(Harness::Call("string_width", {Value(text)})); };
    EXPECT_EQ(width("0"), 5);  // 4 columns and the separation
    EXPECT_EQ(width("1"), 3);
    EXPECT_EQ(width("."), 2);
    EXPECT_EQ(width("10:05"), 3 + 5 + 2 + 5 + 5);
    Harness::Call("draw_set_font", {Value(int(font::font0))});
    Harness::Call("font_delete", {f});
}

// A glyph description read as the text renderer's import reads it: the whole file through
// json_decode, then "glyphs" as a map from decimal code to a glyph map.
struct DecodedGlyph {
    int x, y, w, h, offset, shift;
};

bool DecodeDescription(const std::string& path, std::map<uint32_t, DecodedGlyph>* out, std::string* family)
{
    const Value map = Harness::Call("json_decode", {Value(ReadText(path).c_str())});
    if (kvl::Real(map) < 0) return false;
    const auto member = [](const Value& m, const char* key) {
        return Harness::Call("ds_map_find_value", {m, Value(key)});
    };
    *family =
        GameAssetsStr(member(map, "fontName")) + "." + GameAssetsStr(Harness::Call("string", {member(map, "size")}));
    const Value glyphs = member(map, "glyphs");
    if (!kvl::Truthy(Harness::Call("ds_exists", {glyphs, Value(1)}))) return false;
    const int n = kvl::Int(Harness::Call("ds_map_size", {glyphs}));
    Value key = Harness::Call("ds_map_find_first", {glyphs});
    for (int i = 0; i < n; ++i) {
        const Value g = Harness::Call("ds_map_find_value", {glyphs, key});
        const auto num = [&](const char* k) { return kvl::Int(member(g, k)); };
        const uint32_t code = uint32_t(num("character"));
        if (std::to_string(code) != GameAssetsStr(key)) return false;  // keyed by its own code
        (*out)[code] = DecodedGlyph{num("x"), num("y"), num("w"), num("h"), num("offset"), num("shift")};
        key = Harness::Call("ds_map_find_next", {glyphs, key});
    }
    Harness::Call("ds_map_destroy", {map});
    return true;
}

TEST_F(GameAssets, GlyphDescriptionsMatchTheFontsAndCoverEveryText)
{
    const std::set<uint32_t> used = CodePoints(ReadText(DataFolder() + "localization.csv"));
    ASSERT_GT(used.size(), 60u);
    for (int f : {int(font::font0), int(font::font1)}) {
        SCOPED_TRACE(font::names[f]);
        std::map<uint32_t, DecodedGlyph> glyphs;
        std::string family;
        ASSERT_TRUE(DecodeDescription(DataFolder() + "fonts/" + font::names[f] + ".vx", &glyphs, &family));
        EXPECT_EQ(family.rfind("DejaVu Sans.", 0), 0u) << family;
        CFontKV* asset = Font_Data(f);
        ASSERT_NE(asset, nullptr);
        // The description says where each glyph of the asset's bitmap lies, exactly.
        for (const auto& [code, g] : glyphs) {
            VXGlyph2* have = asset->GetGlyph(code);
            ASSERT_NE(have, nullptr) << code;
            EXPECT_EQ((std::vector<int>{g.x, g.y, g.w, g.h, g.offset, g.shift}),
                      (std::vector<int>{have->x, have->y, have->w, have->h, have->offset, have->shift}))
                << code;
        }
        // A starting font needs the space and "?"; every character a text shows is there.
        EXPECT_TRUE(glyphs.count(32) && glyphs.count('?'));
        for (uint32_t c : used) EXPECT_TRUE(glyphs.count(c)) << "U+" << std::hex << c;
        // A visible character has pixels and an advance.
        EXPECT_GT(glyphs['A'].w, 0);
        EXPECT_GT(glyphs['A'].shift, 0);
    }
    // The licence of the fonts ships beside their descriptions.
    EXPECT_NE(ReadText(DataFolder() + "fonts/dejavu_licence.txt").find("Bitstream"), std::string::npos);
}

// The keys a source looks up by literal: the first string of every statement that names
// get_localization.
std::vector<std::string> LookedUpKeys(const std::string& text)
{
    std::vector<std::string> keys;
    for (size_t at = text.find("get_localization"); at != std::string::npos;
         at = text.find("get_localization", at + 1)) {
        const size_t end = text.find(';', at);
        const size_t open = text.find('"', at);
        if (open == std::string::npos || open > end) continue;
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos || close > end) continue;
        const std::string key = text.substr(open + 1, close - open - 1);
        if (!key.empty() && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
            keys.push_back(key);
    }
    return keys;
}

// The keys the text struct reads, in its order.
const char* const kKeys[] = {
#include "game/menus/localised_keys.inc"
#include "tests/support/tree_path.h"
};

TEST_F(GameAssets, TheLocalisationTableHoldsEveryKeyInEveryLanguage)
{
    // Read as the game reads it: load_csv into a grid.
    const Value grid = Harness::Call("load_csv", {Value((DataFolder() + "localization.csv").c_str())});
    ASSERT_GE(kvl::Int(grid), 0);
    const int w = kvl::Int(Harness::Call("ds_grid_width", {grid}));
    const int h = kvl::Int(Harness::Call("ds_grid_height", {grid}));
    ASSERT_GE(w, 5);  // the key and at least four languages
    std::map<std::string, std::vector<std::string>> rows;
    for (int y = 0; y < h; ++y) {
        std::vector<std::string> cells;
        for (int x = 1; x < w; ++x) {
            const Value cell = Harness::Call("ds_grid_get", {grid, Value(x), Value(y)});
            cells.push_back(GameAssetsStr(cell));
        }
        const std::string key = GameAssetsStr(Harness::Call("ds_grid_get", {grid, Value(0), Value(y)}));
        EXPECT_FALSE(rows.count(key)) << "key given twice: " << key;
        rows[key] = cells;
    }
    Harness::Call("ds_grid_destroy", {grid});
    ASSERT_TRUE(rows.count("language_id"));
    EXPECT_EQ(rows["language_id"][0], "en-us");  // the language the game selects comes first
    EXPECT_EQ(std::set<std::string>(rows["language_id"].begin(), rows["language_id"].end()).size(), size_t(w - 1));

    // Every key the text struct reads, and every key a game source looks up by literal.
    // The scan of the sources sees a lookup as compiled code writes it, and only that.
    EXPECT_EQ(LookedUpKeys(R"(v = kvl::Script(self, other, scr::get_localization, {kvl::Value("mode_rush")});
                              kvl::Value("not_a_key"); get_localization_language_names();)"),
              std::vector<std::string>{"mode_rush"});
    std::set<std::string> wanted(std::begin(kKeys), std::end(kKeys));
    EXPECT_EQ(wanted.size(), 204u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VX_GAME_SOURCES)) {
        if (entry.path().extension() != ".cpp") continue;
        for (const std::string& key : LookedUpKeys(ReadText(entry.path()))) wanted.insert(key);
    }
    for (const std::string& key : wanted) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(rows.count(key));
        for (size_t lang = 0; lang < rows[key].size(); ++lang)
            EXPECT_FALSE(rows[key][lang].empty()) << rows["language_id"][lang];
    }
}

// WCAG relative luminance of an RRGGBB colour, and the contrast of two of them.
double Luminance(double r, double g, double b)
{
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

TEST_F(GameAssets, EveryPaletteKeepsItsBlocksReadableOnTheBoard)
{
    // Read as the game reads it: INI sections "0", "1", ... until the first gap.
    Harness::Call("ini_open", {Value((DataFolder() + "palettes.ini").c_str())});
    int count = 0;
    std::set<std::string> names;
    for (; kvl::Truthy(Harness::Call("ini_section_exists", {Value(count)})); ++count) {
        const std::string name =
            GameAssetsStr(Harness::Call("ini_read_string", {Value(count), Value("name"), Value("")}));
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second);
        double rgb[6][3];
        for (int e = 0; e < 6; ++e) {
            const std::string hex = GameAssetsStr(
                Harness::Call("ini_read_string", {Value(count), Value(std::to_string(e).c_str()), Value("")}));
            ASSERT_EQ(hex.size(), 6u) << e;
            const long v = std::stol(hex, nullptr, 16);
            for (int k = 0; k < 3; ++k) rgb[e][k] = double((v >> (16 - 8 * k)) & 0xFF) / 255.0;
        }
        // The board's backdrop is entry 1 at alpha 0.75 over the background, entry 0; the
        // blocks are entries 2 to 5, and text in entry 2 stands on the background too.
        double board[3];
        for (int k = 0; k < 3; ++k) board[k] = 0.75 * rgb[1][k] + 0.25 * rgb[0][k];
        const double lb = Luminance(board[0], board[1], board[2]);
        for (int e = 2; e <= 5; ++e) {
            const double le = Luminance(rgb[e][0], rgb[e][1], rgb[e][2]);
            EXPECT_GE((std::max(le, lb) + 0.05) / (std::min(le, lb) + 0.05), 3.0) << "entry " << e;
        }
        const double l0 = Luminance(rgb[0][0], rgb[0][1], rgb[0][2]);
        const double l2 = Luminance(rgb[2][0], rgb[2][1], rgb[2][2]);
        EXPECT_GE((std::max(l0, l2) + 0.05) / (std::min(l0, l2) + 0.05), 4.5) << "text on the background";
    }
    Harness::Call("ini_close", {});
    EXPECT_GE(count, 6);
}

void ExpectStored(const game_harness::Picture& picture, const std::string& name, int tolerance)
{
    const std::string stored = std::string(VX_GAME_SCREENS) + "/" + name + ".png";
    const std::string out = ::testing::TempDir() + "game_assets";
    std::filesystem::create_directories(out);
    if (std::getenv("VX_UPDATE_SCREENS")) {
        ASSERT_TRUE(game_harness::WritePicture(stored, picture));
    }
    std::string report;
    EXPECT_TRUE(game_harness::MatchesStored(picture, stored, tolerance, out, name, &report)) << report;
}

TEST_F(GameAssets, TheContactSheetMatchesItsStoredCopy)
{
    game_harness::Picture sheet;
    ASSERT_TRUE(game_harness::ReadPicture(VX_CONTACT_SHEET, &sheet));
    ExpectStored(sheet, "contact_sheet", 2);
}

// The first room's pieces drawn onto a 320x180 surface in the default palette: the backdrop,
// cells, the logo, the figures and texts of the localisation table in both fonts.
TEST_F(GameAssets, TheGamesFontsDrawTheFirstRoomAsStored)
{
    const Value surface = Harness::Call("surface_create", {Value(320), Value(180)});
    ASSERT_GE(kvl::Int(surface), 0);
    Harness::Call("surface_set_target", {surface});
    const auto bgr = [](int rgb) { return Value(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); };
    Harness::Call("draw_clear", {bgr(0x0b1020)});
    const auto sprite = [&](int s, int frame, int x, int y, int colour, double alpha) {
        Harness::Call("draw_sprite_ext", {Value(s), Value(frame), Value(x), Value(y), Value(1), Value(1), Value(0),
                                          bgr(colour), Value(alpha)});
    };
    sprite(spr::board_spr, 0, 144, 154, 0x23304f, 0.75);
    const int colours[] = {0xf4f1e8, 0xffc93c, 0x4cc9f0, 0xff5d73};
    for (int r = 0; r < 6; ++r)
        for (int i = 0; i < 8; ++i)
            sprite(spr::block_spr, 1 + (r + i) % 4, 144 - 12 + 8 * i - 4 * (r % 2), 154 - 8 - 4 * r,
                   colours[(r * 3 + i) % 4], 1);
    sprite(spr::title_spr, 0, 160, 40, 0xf4f1e8, 1);
    for (int d = 0; d < 13; ++d) sprite(spr::thin_numbers_spr, d, 8 + 6 * d, 170, 0xffc93c, 1);
    Harness::Call("draw_set_colour", {bgr(0xf4f1e8)});
    Harness::Call("draw_set_font", {Value(int(font::font0))});
    Harness::Call("draw_text", {Value(8), Value(70), Value("Play  Settings  Credits")});
    Harness::Call("draw_text", {Value(8), Value(84), Value("Paramètres  Einstellungen  Ajustes")});
    Harness::Call("draw_set_font", {Value(int(font::font1))});
    Harness::Call("draw_text", {Value(8), Value(100), Value("Zurück zum Menü · ¡Gracias por jugar!")});
    Harness::Call("draw_text", {Value(8), Value(112), Value("Score 0123456789  Niveau  Stufe")});
    Harness::Call("surface_reset_target", {});
    game_harness::Picture p;
    p.width = 320, p.height = 180;
    uint8_t* px = GR_Surface_Screenshot_Part(kvl::Int(surface), 0, 0, 320, 180);
    ASSERT_NE(px, nullptr);
    p.rgba.assign(px, px + 320 * 180 * 4);
    MemoryManager::Free(px);
    Harness::Call("surface_free", {surface});
    ExpectStored(p, "first_room_fonts", 8);
}

}  // namespace
