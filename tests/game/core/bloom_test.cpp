// labels: gamelook game
// links: vx_game
// The glow in the real game headless on Mesa's software rasteriser: its strength between the
// palette's minimum and maximum by the first colour's brightness, with and without flashing; the
// bloom setting at 0 and a palette preview doing nothing at all; surfaces made again at a new view
// size with the texel size kept; the blur's program without the far pair drawing the same pixels
// as the whole one where that pair weighs nothing; and the window with the glow over a dark and a
// light palette against stored pictures. (The composite over a window four times the view is
// bloom_window_test, on an X server of its own, since the off-screen display holds no window that
// large.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/one_game.h"
#include "tests/game/surface_canvas.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using game_values::AsGame;
using game_values::Entry;
using game_values::Game;
using game_values::SetGame;
using kvl::Value;

using game_harness::s_game;
const bool s_bloomEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kPaletteSetting = 0, kBloomSetting = 6, kFlashingSetting = 9;

kvl::Target Bloom() { return kvl::Object(obj::bloom_obj); }
double BloomNum(int v) { return kvl::Real(kvl::Get(Bloom(), v)); }
void SetNum(int v, double value) { kvl::Set(Bloom(), v, Value(value)); }
void Setting(int slot, double value) { kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(value), slot); }
bool Exists(int surface) { return kvl::Truthy(Harness::Call("surface_exists", {kvl::Get(Bloom(), surface)})); }
void FreeSurfaces()
{
    for (int s : {var::surf_ping, var::surf_pong}) Harness::Call("surface_free", {kvl::Get(Bloom(), s)});
}
Value Camera() { return Harness::Call("view_get_camera", {Value(0)}); }
void ViewSize(int w, int h) { Harness::Call("camera_set_view_size", {Camera(), Value(w), Value(h)}); }

uint32_t Grey(int v) { return uint32_t(v) * 0x010101u; }

// Each test leaves the bloom as the game runs it: on, flashing, the data's first palette.
class Glow : public ::testing::Test {
protected:
    void TearDown() override
    {
        Setting(kBloomSetting, 1);
        Setting(kFlashingSetting, 1);
        Setting(kPaletteSetting, 0);
        AsGame(scr::swap_palette);
        AsGame(scr::apply_palette);
    }
};

TEST_F(Glow, TheControllerMakesItWithTheViewsSizeAndItsShadersHandles)
{
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::bloom_obj))})), 1);
    EXPECT_EQ(BloomNum(var::surf_w), 320);
    EXPECT_EQ(BloomNum(var::surf_h), 180);
    EXPECT_EQ(BloomNum(var::texel_w), 1.0 / 320);
    EXPECT_EQ(BloomNum(var::texel_h), 1.0 / 180);
    EXPECT_EQ(BloomNum(var::blur), int(shader::blur_shader));
    EXPECT_EQ(BloomNum(var::blur_near), int(shader::blur_near_shader));
    EXPECT_EQ(BloomNum(var::bloom_blend_darken), int(shader::bloom_blend_shader));
    EXPECT_EQ(BloomNum(var::blur_steps), 3);
    EXPECT_EQ(BloomNum(var::sigma), 0.5);
    for (int handle : {var::u_blur_steps, var::u_texel_steps, var::u_sigma, var::u_blur_vector, var::u_near_blur_steps,
                       var::u_near_texel_steps, var::u_near_sigma, var::u_near_blur_vector, var::u_bloom_texture})
        EXPECT_GE(BloomNum(handle), 0) << handle;
    // The first drawn frame makes both surfaces at the view's size.
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_TRUE(Exists(var::surf_ping));
    EXPECT_TRUE(Exists(var::surf_pong));
    EXPECT_EQ(kvl::Real(Harness::Call("surface_get_width", {kvl::Get(Bloom(), var::surf_ping)})), 320);
}

// One blur pass of the application surface by a program, into a canvas cleared to black.
game_harness::Picture BlurPass(int shader, double steps, double sigma, double dx, double dy)
{
    game_harness::SurfaceCanvas canvas(320, 180);
    const auto handle = [&](const char* name) {
        return Harness::Call("shader_get_uniform", {Value(shader), Value(name)});
    };
    canvas.Draw([&] {
        Harness::Call("gpu_set_tex_filter", {kvl::Bool(true)});
        Harness::Call("shader_set", {Value(shader)});
        Harness::Call("shader_set_uniform_f", {handle("blur_steps"), Value(steps)});
        Harness::Call("shader_set_uniform_f", {handle("sigma"), Value(sigma)});
        Harness::Call("shader_set_uniform_f", {handle("texel_steps"), Value(1.0 / 320), Value(1.0 / 180)});
        Harness::Call("shader_set_uniform_f", {handle("blur_vector"), Value(dx), Value(dy)});
        Harness::Call("draw_surface", {kvl::Get(kvl::Global(), var::application_surface), Value(0), Value(0)});
        Harness::Call("shader_reset", {});
        Harness::Call("gpu_set_tex_filter", {kvl::Bool(false)});
    });
    return canvas.Pixels();
}

// The program without the far pair blurs a frame exactly as the whole one wherever the glow runs
// it, the passes of fewer than three steps; from three steps on the far pair counts and the two
// part.
TEST_F(Glow, TheNearProgramBlursAsTheWholeOneBelowThreeSteps)
{
    ASSERT_TRUE(s_game->Step(1));
    struct Case {
        double steps, sigma, dx, dy;
        bool same;
    } cases[] = {
        {1.5, 0.25, 1, 0, true}, {1.5, 0.25, 0, 1, true}, {2.9, 0.5, 1, 0, true},
        {1, 1, 0, 1, true},      {3, 0.5, 1, 0, false},   {4, 0.5, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, sigma " << c.sigma);
        const game_harness::Picture whole = BlurPass(shader::blur_shader, c.steps, c.sigma, c.dx, c.dy);
        const game_harness::Picture near = BlurPass(shader::blur_near_shader, c.steps, c.sigma, c.dx, c.dy);
        EXPECT_EQ(whole.rgba == near.rgba, c.same);
    }
}

// The strength eases 80 % of the way to minimum + pulse × (maximum − minimum) each frame and the
// pulse decays by 2 %; without flashing it sits at the minimum.
TEST_F(Glow, TheStrengthFollowsTheFirstColoursBrightness)
{
    struct Case {
        int value;
        double m, M;
    } cases[] = {
        {0, 0.4, 2},
        {128, 0, 0},  // exactly 128 is dark
        {129, 0.05, 1.0 / 128 - 0.4},
        {185, 0.05, 57.0 / 128 - 0.4},  // the maximum below the minimum
        {186, 0.05, 58.0 / 128 - 0.4},
        {255, 0.05, 127.0 / 128 - 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        game_values::SetFirstColour(Grey(c.value));
        ASSERT_EQ(kvl::Real(Harness::Call("color_get_value", {Value(double(Grey(c.value)))})), c.value);
        Setting(kFlashingSetting, 1);
        SetNum(var::bloom_actual, 0.3);
        SetNum(var::bloom_intensity, 0.5);
        ASSERT_TRUE(s_game->Step(1));
        EXPECT_NEAR(BloomNum(var::bloom_actual), 0.3 + (c.m + 0.5 * (c.M - c.m) - 0.3) * 0.8, 1e-12);
        EXPECT_NEAR(BloomNum(var::bloom_intensity), 0.5 * 0.98, 1e-12);
        Setting(kFlashingSetting, 0);
        SetNum(var::bloom_actual, 0.3);
        ASSERT_TRUE(s_game->Step(1));
        EXPECT_NEAR(BloomNum(var::bloom_actual), c.m, 1e-12) << "clears do not flash";
    }
}

TEST_F(Glow, SettingZeroOrAPreviewDoesNothingAtAll)
{
    ASSERT_TRUE(s_game->Step(1));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "setting 0" : "previewing");
        if (pass == 0) Setting(kBloomSetting, 0);
        else SetGame(var::palette_previewing, kvl::Bool(true));
        SetNum(var::bloom_actual, 0.7);
        SetNum(var::bloom_intensity, 0.6);
        ASSERT_TRUE(s_game->Step(2));
        EXPECT_TRUE(Exists(var::surf_ping)) << "the surfaces it has stay";
        FreeSurfaces();
        ASSERT_TRUE(s_game->Step(2));
        EXPECT_FALSE(Exists(var::surf_ping));
        EXPECT_FALSE(Exists(var::surf_pong));
        EXPECT_EQ(BloomNum(var::bloom_actual), 0.7);
        EXPECT_EQ(BloomNum(var::bloom_intensity), 0.6) << "no decay";
        Setting(kBloomSetting, 1);
        SetGame(var::palette_previewing, kvl::Bool(false));
        ASSERT_TRUE(s_game->Step(1));
        EXPECT_TRUE(Exists(var::surf_ping));
        EXPECT_TRUE(Exists(var::surf_pong));
    }
}

TEST_F(Glow, FreedSurfacesComeBackAtTheNewViewSizeWithTheTexelSizeKept)
{
    ViewSize(400, 200);
    FreeSurfaces();
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(BloomNum(var::surf_w), 400);
    EXPECT_EQ(BloomNum(var::surf_h), 200);
    for (int s : {var::surf_ping, var::surf_pong}) {
        EXPECT_EQ(kvl::Real(Harness::Call("surface_get_width", {kvl::Get(Bloom(), s)})), 400);
        EXPECT_EQ(kvl::Real(Harness::Call("surface_get_height", {kvl::Get(Bloom(), s)})), 200);
    }
    EXPECT_EQ(BloomNum(var::texel_w), 1.0 / 320);
    EXPECT_EQ(BloomNum(var::texel_h), 1.0 / 180);
    ViewSize(320, 180);
    FreeSurfaces();
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(BloomNum(var::surf_w), 320);
}

// The first screens with the glow over them, the application surface at the view's size as the
// screen ratio keeps it: added on the dark default palette, darkening on the data's light one (its
// first colour near white).
TEST_F(Glow, TheWindowWithTheGlowMatchesTheStoredPictures)
{
    constexpr int kLight = 5;
    struct Case {
        int palette;
        const char* name;
    } cases[] = {{0, "bloom_dark_start"}, {kLight, "bloom_light_start"}};
    Harness::SurfaceAtView();
    for (const Case& c : cases) {
        Setting(kPaletteSetting, c.palette);
        AsGame(scr::swap_palette);
        AsGame(scr::apply_palette);
        const double v = kvl::Real(Harness::Call("color_get_value", {kvl::Slot(Game(var::color), 0)}));
        ASSERT_EQ(v > 128, c.palette == kLight) << v;
        kvl::Set(kvl::Object(obj::demo_tutorial_obj), var::state, Value(1));
        SetNum(var::bloom_actual, 0.15);
        SetNum(var::bloom_intensity, 0.15);
        ASSERT_TRUE(s_game->Step(20));
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(Harness::WindowPicture(), c.name, 8, ::testing::TempDir(), &report))
            << report;
    }
}

}  // namespace
