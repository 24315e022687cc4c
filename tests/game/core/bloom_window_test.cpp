// labels: gamelook game e2e
// links: vx_game
// The glow over a real 1280 x 720 X window of the test's own: the real game started windowed on a
// virtual X server whose screen holds that window (the off-screen display fits every window into
// 1024 x 768), the window set to 1280 x 720, the view and the application surface at 320 x 180 as
// the screen ratio keeps them, so the window is four times the view each way; the composite lays
// the glow up to the window's far corner. Skipped, with the reason, where no X server can start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/x_window_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

constexpr int kBloomWindowBloomSetting = 6, kBloomWindowFlashingSetting = 9;

int Real(const char* builtin, std::initializer_list<Value> args = {}) { return kvl::Int(Harness::Call(builtin, args)); }
void BloomWindowSetting(int slot, double value)
{
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(value), slot);
}

TEST(BloomWindow, TheCompositeReachesTheFarCornerOfA1280By720Window)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    game_harness::XWindowGame x("1920x1080x24");
    if (!x.Up()) GTEST_SKIP() << "no virtual X server could start";
    {
        Harness game;
        game.Windowed();
        game.KeepSaveFolder(x.SaveFolder());
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.Step(2));
        ASSERT_TRUE(game_harness::SizeTheWindow(game, 1280, 720));
        ASSERT_TRUE(game.Step(2));
        const Value camera = Harness::Call("view_get_camera", {Value(0)});
        const Value app = Harness::Global(var::application_surface);
        EXPECT_EQ(Real("camera_get_view_width", {camera}), 320);
        EXPECT_EQ(Real("camera_get_view_height", {camera}), 180);
        EXPECT_EQ(Real("surface_get_width", {app}), 320);
        EXPECT_EQ(Real("surface_get_height", {app}), 180);

        game_values::SetFirstColour(0x303030);
        BloomWindowSetting(kBloomWindowFlashingSetting, 0);  // the strength sits at the minimum, 0.25 for this grey
        ASSERT_TRUE(game.Step(2));
        const game_harness::Picture on = Harness::WindowPicture();
        BloomWindowSetting(kBloomWindowBloomSetting, 0);
        ASSERT_TRUE(game.Step(1));
        const game_harness::Picture off = Harness::WindowPicture();
        ASSERT_EQ(on.width, 1280);
        ASSERT_EQ(on.height, 720);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{1279, 0}, std::pair{0, 719}, std::pair{1279, 719}}) {
            const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
            EXPECT_EQ(off.rgba[i], 0x30) << x << "," << y;
            EXPECT_NEAR(on.rgba[i], 0x30 + 0x30 / 4, 2) << x << "," << y;
        }
    }
}

}  // namespace
