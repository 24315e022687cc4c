// labels: gamelook gameplay game e2e
// links: vx_game
// The glow at every strength the settings slider offers (0 to 1 in steps of 1/256), as the X
// server shows the game's 1280 x 720 window (XGetImage, not the GL drawable), over a dark and a
// light palette, in a relaxed game whose board is half filled with blocks. The pulse and the drawn
// strength are pinned before each frame, so that the glow's alpha is the slider's value times the
// palette's maximum. Each frame's window gives one tile (a part of the board's edge, its blocks and
// the backdrop) to a sheet of all 257 tiles a palette, compared with the stored sheet; the whole
// window is compared at the slider's ends and its middle. Stored from the build before the frame's
// passes were cut, and held to kGlowTolerance per channel: the cuts may move a channel by a
// rounding or two, never more. Skipped, with the reason, where no X server can start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/gameplay/window_pixels.h"
#include "tests/game/x_window_game.h"

namespace {

using game_harness::Harness;
using game_harness::Picture;
using kvl::Value;

constexpr int kGlowTolerance = 2;
constexpr int kGlowPaletteSetting = 0, kGlowBloomSetting = 6, kGlowFlashingSetting = 9;
constexpr int kSliderSteps = 256;  // the slider moves by 1/256 a press
constexpr int kGlowConfirm = 88, kGlowSpinLeft = 90, kGlowSpinRight = 88;
constexpr int kGlowTitlePage = 1, kGlowMainMenuPage = 9, kGlowFalling = 7;
// One tile a strength, from the window: the board's left edge with its blocks and the backdrop.
constexpr int kTileX = 500, kTileY = 270, kTileW = 80, kTileH = 45, kTilesARow = 16;

void GlowSetting(int slot, double value)
{
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(value), slot);
}
int GlowPage()
{
    if (!kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::menu_obj))}))) return -1;
    return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page));
}
int GlowState() { return kvl::Int(game_values::Game(var::state)); }

template <typename Done>
bool GlowUntil(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) return false;
    return done();
}

double FirstColourValue()
{
    return kvl::Real(Harness::Call("color_get_value", {kvl::Slot(game_values::Game(var::color), 0)}));
}

// The palette's maximum strength, which a pulse of 1 eases the glow to, clamped as it is drawn.
double FullStrength()
{
    const double v = FirstColourValue();
    const double top = v > 128 ? (v - 128) / 128 - 0.4 : (1 - v / 128) * 2;
    return top < 0 ? 0 : top > 1 ? 1 : top;
}

// The frame drawn at slider value k / 256, the glow at its palette's maximum strength.
bool FrameAt(Harness& game, int k)
{
    const kvl::Target bloom = kvl::Object(obj::bloom_obj);
    GlowSetting(kGlowBloomSetting, double(k) / kSliderSteps);
    kvl::Set(bloom, var::bloom_intensity, Value(1.0));
    kvl::Set(bloom, var::bloom_actual, Value(FullStrength()));
    return game.Step(1);
}

void PutTile(const Picture& window, int k, Picture* sheet)
{
    const int ox = (k % kTilesARow) * kTileW, oy = (k / kTilesARow) * kTileH;
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x)
            for (int c = 0; c < 4; ++c)
                sheet->rgba[((size_t(oy + y) * size_t(sheet->width)) + size_t(ox + x)) * 4 + c] =
                    window.rgba[((size_t(kTileY + y) * size_t(window.width)) + size_t(kTileX + x)) * 4 + c];
}

void ExpectStored(const Picture& p, const std::string& name)
{
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(p, name, kGlowTolerance, ::testing::TempDir(), &report)) << report;
}

TEST(BloomLevels, EveryStrengthOfTheSliderOverADarkAndALightPaletteMatchesTheStoredWindow)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    game_harness::XWindowGame x("1920x1080x24");
    if (!x.Up()) GTEST_SKIP() << "no virtual X server could start";
    Harness game;
    game.Windowed();
    game.KeepSaveFolder(x.SaveFolder());
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.Step(2));
    ASSERT_TRUE(game_harness::SizeTheWindow(game, 1280, 720));

    // The title and the main menu by their keys, each held until its page has gone.
    ASSERT_TRUE(GlowUntil(game, [] { return GlowPage() == 0; }, 300));
    game.KeyDownAt(game.Frame(), kGlowConfirm);
    ASSERT_TRUE(GlowUntil(game, [] { return GlowPage() == kGlowTitlePage; }, 900));
    game.KeyUpAt(game.Frame(), kGlowConfirm);
    ASSERT_TRUE(game.Step(2));
    game.KeyDownAt(game.Frame(), kGlowSpinLeft);
    game.KeyDownAt(game.Frame(), kGlowSpinRight);
    ASSERT_TRUE(GlowUntil(game, [] { return GlowPage() == kGlowMainMenuPage; }, 900));
    game.KeyUpAt(game.Frame(), kGlowSpinLeft);
    game.KeyUpAt(game.Frame(), kGlowSpinRight);
    ASSERT_TRUE(game.Step(30));

    // A relaxed game (the piece hangs where it spawned), every other open cell a block.
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(self, self, scr::set_game_mode, {Value(3)});
    kvl::Script(self, self, scr::start_gameplay);
    ASSERT_TRUE(GlowUntil(game, [] { return GlowState() == kGlowFalling; }, 2000));
    const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 8; ++c)
            if ((c + r) % 2 == 0 && kvl::Real(Harness::Call("ds_grid_get", {grid, Value(c), Value(r)})) == 0)
                Harness::Call("ds_grid_set", {grid, Value(c), Value(r), Value(1 + (c + r) % 4)});
    GlowSetting(kGlowFlashingSetting, 1);
    ASSERT_TRUE(game.Step(60));

    struct Case {
        int palette;
        bool light;
        const char* name;
    } cases[] = {{0, false, "glow_levels_dark"}, {5, true, "glow_levels_light"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlowSetting(kGlowPaletteSetting, c.palette);
        game_values::AsGame(scr::swap_palette);
        game_values::AsGame(scr::apply_palette);
        const double v = FirstColourValue();
        ASSERT_EQ(v > 128, c.light) << v;
        ASSERT_GT(FullStrength(), 0.3) << "the palette's glow is too faint to show a fault";
        ASSERT_TRUE(game.Step(30));
        Picture sheet;
        sheet.width = kTilesARow * kTileW;
        sheet.height = ((kSliderSteps + kTilesARow) / kTilesARow) * kTileH;
        sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
        for (int k = 0; k <= kSliderSteps; ++k) {
            ASSERT_TRUE(FrameAt(game, k));
            Picture window;
            std::string why;
            ASSERT_TRUE(window_pixels::Read(&window, &why)) << why;
            ASSERT_EQ(window.width, 1280);
            ASSERT_EQ(window.height, 720);
            PutTile(window, k, &sheet);
            if (k == 0 || k == kSliderSteps / 2 || k == kSliderSteps)
                ExpectStored(window, std::string(c.name) + "_" + std::to_string(k));
        }
        ExpectStored(sheet, std::string(c.name) + "_tiles");
    }
    EXPECT_EQ(game.Console().find("ERROR"), std::string::npos) << game.Console();
}

}  // namespace
