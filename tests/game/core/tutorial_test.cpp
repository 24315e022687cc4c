// labels: gamelook game
// links: vx_game
// The how-to-play picture in the real game headless: placed by the room, drawn in the palette's
// fourth colour from the next frame after a palette is applied, frozen and hidden while the game
// is paused, and, frame by frame, faded in over 180 sixtieths, held until level 2, faded out over
// 480 and gone; the pages of a new run leave the place of its ink empty, and the remap pages,
// whose rows run through it, draw over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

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
const bool s_tutorialEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

constexpr int kTutorialPause = 11;
constexpr int kX = 23, kY = 22;  // where the picture's top left corner lies on the logical screen

kvl::Target Tutorial() { return kvl::Object(obj::demo_tutorial_obj); }
double TutorialNum(int v) { return kvl::Real(kvl::Get(Tutorial(), v)); }
void SetNum(int v, double value) { kvl::Set(Tutorial(), v, Value(value)); }
int TutorialCount() { return kvl::Int(Harness::Call("instance_number", {Value(int(obj::demo_tutorial_obj))})); }
int Size(const char* builtin) { return kvl::Int(Harness::Call(builtin, {Value(int(spr::tutorial_spr))})); }
// One frame's time in sixtieths of a second, as the game measures it.
double Tick() { return kvl::Real(Game(var::delta_t)) * 60; }
double EaseOut(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * (2 - x); }
double EaseIn(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * x; }

struct Pixel {
    int r, g, b;
};
Pixel TutorialAt(const game_harness::Picture& p, int x, int y)
{
    const uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
    return {px[0], px[1], px[2]};
}
Pixel Colour(uint32_t bgr) { return {int(bgr & 0xff), int(bgr >> 8 & 0xff), int(bgr >> 16 & 0xff)}; }
bool Near(Pixel a, Pixel b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(Tutorial, ARunStartsWithTheRoomsPictureFadingIn)
{
    EXPECT_EQ(TutorialCount(), 1);
    EXPECT_EQ(TutorialNum(var::state), 0);
    EXPECT_EQ(TutorialNum(var::time_in), 180);
    EXPECT_EQ(TutorialNum(var::ease_in), 2);
    EXPECT_EQ(TutorialNum(var::time_out), 480);
    EXPECT_EQ(TutorialNum(var::ease_out), 1);
}

// The remap pages' rows run through the picture's place, where both their layouts and the picture's
// are fixed: the room puts the picture on a layer behind the menus' and the board's, so whatever a
// page draws there shows over it. Each page against itself without the picture, at the pixels of
// the picture's box that the page keeps still from frame to frame, without the glow, whose halo is
// no part of the page.
TEST(Tutorial, TheRemapPagesRowsShowOverThePicture)
{
    game_harness::OneGame::PastTheFirstFrame();
    ASSERT_EQ(TutorialCount(), 1);
    const int x0 = kX - Size("sprite_get_xoffset"), y0 = kY - Size("sprite_get_yoffset");
    const int x1 = x0 + Size("sprite_get_width"), y1 = y0 + Size("sprite_get_height");
    const Value bloom = kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 6);
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(0), 6);
    SetNum(var::state, 1);
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    const Value page0 = kvl::Get(menu, var::page);
    const Value picture = Value(int(obj::demo_tutorial_obj));
    const Pixel background = Colour(Entry(0));
    for (int page : {19, 20}) {
        kvl::Set(menu, var::page, Value(page));
        kvl::Set(menu, var::state, Value(1));
        kvl::Set(menu, var::t, Value(0));
        ASSERT_TRUE(s_game->Step(60));
        Harness::Call("instance_deactivate_object", {picture});
        ASSERT_TRUE(s_game->Step(1));
        const game_harness::Picture without = Harness::Screenshot();
        Harness::Call("instance_activate_object", {picture});
        ASSERT_TRUE(s_game->Step(1));
        const game_harness::Picture with = Harness::Screenshot();
        Harness::Call("instance_deactivate_object", {picture});
        ASSERT_TRUE(s_game->Step(1));
        const game_harness::Picture again = Harness::Screenshot();
        Harness::Call("instance_activate_object", {picture});
        const int scale = without.width / 320;
        int ink = 0, covered = 0, shown = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int sx = x * scale + scale / 2, sy = y * scale + scale / 2;
                const Pixel page = TutorialAt(without, sx, sy);
                if (!Near(page, TutorialAt(again, sx, sy))) continue;  // the page moves here
                const bool differs = !Near(TutorialAt(with, sx, sy), page);
                if (Near(page, background, 24)) {
                    shown += differs;
                    continue;
                }
                ++ink;
                covered += differs;
            }
        EXPECT_GT(ink, 20) << "page " << page << ": its rows lie in the picture's place";
        EXPECT_GT(shown, 100) << "page " << page << ": the picture shows around them";
        EXPECT_EQ(covered, 0) << "page " << page;
    }
    kvl::Set(menu, var::page, page0);
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, bloom, 6);
}

// The brightest pixel the picture adds is drawn in entry 3 of the palette in use, and in the new
// entry 3 the frame after another palette is applied.
TEST(Tutorial, ItIsDrawnInThePalettesFourthColourFromTheNextFrame)
{
    SetNum(var::state, 1);
    SetGame(var::state, Value(kTutorialPause));
    ASSERT_TRUE(s_game->Step(1));
    const game_harness::Picture hidden = Harness::Screenshot();
    SetGame(var::state, Value(0));
    ASSERT_TRUE(s_game->Step(1));
    const game_harness::Picture shown = Harness::Screenshot();
    ASSERT_EQ(shown.width, hidden.width);
    const int scale = shown.width / 320;
    ASSERT_GT(scale, 0);
    int bx = -1, by = -1, best = 0;
    const int w = Size("sprite_get_width"), h = Size("sprite_get_height");
    for (int y = kY * scale; y < (kY + h) * scale; ++y)
        for (int x = kX * scale; x < (kX + w) * scale; ++x) {
            const Pixel a = TutorialAt(shown, x, y), b = TutorialAt(hidden, x, y);
            const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (d > best) best = d, bx = x, by = y;
        }
    ASSERT_GT(best, 100) << "the picture shows";
    EXPECT_TRUE(Near(TutorialAt(shown, bx, by), Colour(Entry(3))));

    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(1), 0);
    AsGame(scr::swap_palette);
    AsGame(scr::apply_palette);
    ASSERT_NE(Entry(3), uint32_t(kvl::Int(kvl::Slot(kvl::Slot(Game(var::palettes), 0), 3))));
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_TRUE(Near(TutorialAt(Harness::Screenshot(), bx, by), Colour(Entry(3))));

    // Paused, it stands still and is not drawn.
    SetNum(var::state, 0);
    SetNum(var::t, 50);
    SetGame(var::state, Value(kTutorialPause));
    ASSERT_TRUE(s_game->Step(1));
    const double alpha = TutorialNum(var::alpha);
    ASSERT_TRUE(s_game->Step(30));
    EXPECT_EQ(TutorialNum(var::t), 50);
    EXPECT_EQ(TutorialNum(var::alpha), alpha);
    const Pixel paused = TutorialAt(Harness::Screenshot(), bx, by);
    EXPECT_FALSE(Near(paused, Colour(Entry(3))));
    SetGame(var::state, Value(0));
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(TutorialNum(var::t), 50 + Tick()) << "the fade goes on from where it stood";

    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(0), 0);
    AsGame(scr::swap_palette);
    AsGame(scr::apply_palette);
}

TEST(Tutorial, ItFadesInHoldsUntilLevelTwoFadesOutAndGoes)
{
    SetGame(var::level, Value(0));
    SetNum(var::state, 0);
    SetNum(var::t, 0);
    const double d = Tick();
    // Step k of the fade-in draws at the time k - 1 frames in.
    for (int k = 1; k <= 180; ++k) {
        ASSERT_TRUE(s_game->Step(1));
        ASSERT_EQ(TutorialNum(var::state), 0) << k;
        ASSERT_NEAR(TutorialNum(var::alpha), EaseOut((k - 1) * d / 180), 1e-9) << k;
    }
    EXPECT_NEAR(TutorialNum(var::alpha), 1, 1e-4);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(TutorialNum(var::state), 1) << "once more than 180 sixtieths have passed";
    // However long it takes, it is whole until the game reaches level 2.
    SetGame(var::level, Value(1));
    ASSERT_TRUE(s_game->Step(600));
    EXPECT_EQ(TutorialNum(var::state), 1);
    EXPECT_EQ(TutorialNum(var::alpha), 1);
    SetGame(var::level, Value(2));
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(TutorialNum(var::state), 2);
    EXPECT_EQ(TutorialNum(var::t), 0);
    for (int k = 1; k <= 480; ++k) {
        ASSERT_TRUE(s_game->Step(1));
        ASSERT_EQ(TutorialNum(var::state), 2) << k;
        ASSERT_NEAR(TutorialNum(var::alpha), 1 - EaseIn((k - 1) * d / 480), 1e-9) << k;
    }
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(TutorialNum(var::state), 3);
    EXPECT_EQ(TutorialCount(), 1);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(TutorialCount(), 0) << "gone the step after its fade-out";
    SetGame(var::level, Value(0));
}

// The pages a new run passes through while the picture is shown, from the warning to the album
// choice, draw nothing where the picture has ink: read at every fifth frame of their fade-ins
// and after, without the glow, whose halo is no part of a page.
TEST(Tutorial, ThePagesOfANewRunDrawNothingUnderThePicture)
{
    std::vector<std::pair<int, int>> ink;  // logical pixels the picture covers
    {
        game_harness::SurfaceCanvas canvas(320, 180);
        canvas.Draw([] {
            Harness::Call("draw_sprite", {Value(int(spr::tutorial_spr)), Value(0), Value(kX), Value(kY)});
        });
        const game_harness::Picture p = canvas.Pixels();
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (game_harness::PixelColour(p, x, y) != 0) ink.emplace_back(x, y);
    }
    ASSERT_GT(ink.size(), 100u);
    if (TutorialCount() > 0) Harness::Call("instance_destroy", {Value(int(obj::demo_tutorial_obj))});
    const Value bloom = kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 6);
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(0), 6);
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    const Pixel background = Colour(Entry(0));
    for (int page : {0, 1, 9, 10, 11}) {
        kvl::Set(menu, var::page, Value(page));
        kvl::Set(menu, var::state, Value(1));
        kvl::Set(menu, var::t, Value(0));
        for (int frame = 0; frame < 120; frame += 5) {
            ASSERT_TRUE(s_game->Step(5));
            const game_harness::Picture shot = Harness::Screenshot();
            const int scale = shot.width / 320;
            int covered = 0;
            for (const auto& [x, y] : ink)
                covered += !Near(TutorialAt(shot, x * scale + scale / 2, y * scale + scale / 2), background, 24);
            ASSERT_EQ(covered, 0) << "page " << page << ", frame " << frame;
        }
    }
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, bloom, 6);
}

}  // namespace
