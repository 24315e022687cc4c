// labels: game
// links: vx_game
// The harness's off-screen window at the view's size: the window is 320 x 180 from the game's
// first frame, while the application surface, the camera's view and the GUI keep the sizes the
// game's own 960 x 540 window gives them, and the game's full-screen switch, on and off, leaves
// the window at that size (a test run at the view's size that the game sized back would draw the
// full window again without anyone noticing).
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;

using game_harness::s_game;
const bool s_windowAtViewEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

int Num(const char* name, std::initializer_list<Value> args = {}) { return kvl::Int(Harness::Call(name, args)); }

// Every size a test at the view's size relies on, in one line to compare.
std::string Sizes()
{
    const Value camera = kvl::Get(kvl::Global(), var::view_camera, 0);
    const Value surface = kvl::Get(kvl::Global(), var::application_surface);
    return "window " + std::to_string(Num("window_get_width")) + "x" + std::to_string(Num("window_get_height")) +
           " surface " + std::to_string(Num("surface_get_width", {surface})) + "x" +
           std::to_string(Num("surface_get_height", {surface})) + " view " +
           std::to_string(Num("camera_get_view_width", {camera})) + "x" +
           std::to_string(Num("camera_get_view_height", {camera})) + " gui " +
           std::to_string(Num("display_get_gui_width")) + "x" + std::to_string(Num("display_get_gui_height"));
}

TEST(WindowAtView, TheWindowIsTheViewsSizeAndStaysSoThroughTheFullScreenSwitch)
{
    game_harness::OneGame::PastTheFirstFrame();
    const std::string want = "window 320x180 surface 320x180 view 320x180 gui 320x180";
    EXPECT_EQ(Sizes(), want);
    const game_harness::Picture shot = Harness::Screenshot();
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 180);
    for (bool on : {true, false}) {
        Harness::Call("window_set_fullscreen", {kvl::Bool(on)});
        ASSERT_TRUE(s_game->Step(2));
        EXPECT_EQ(kvl::Truthy(Harness::Call("window_get_fullscreen", {})), on);
        EXPECT_EQ(Sizes(), want) << (on ? "in full screen" : "back from full screen");
    }
    // The menus' first pages come and go on their own: none sizes the window back.
    ASSERT_TRUE(s_game->Step(120));
    EXPECT_EQ(Sizes(), want);
}

}  // namespace
