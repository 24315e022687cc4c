// labels: gameflow game e2e
// links: vx_game
// The full-screen switch on a real X window of the test's own: the real game started windowed
// (its settings say so) on a virtual X server, the setting turned on with a key held, the window
// still windowed while the key is down and full screen after its release; and the view following
// a resize of the real window. Skipped, with the
// reason, where no X server can start.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/run/virtual_display.h"

namespace {

using game_harness::Harness;
using kvl::Value;

bool WindowFullScreen()
{
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

TEST(FullscreenXvfb, TheSwitchWaitsForTheKeysReleaseThenTheWindowIsFullScreen)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    test_process::VirtualDisplay display("1280x720x24");
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    char pattern[] = "/tmp/vx_fullscreen_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    mkdir((folder + "/game").c_str(), 0755);
    std::ofstream(folder + "/game/game_settings.ini") << "[user_settings]\nfullscreen=\"0\"\n";
    {
        Harness game;
        game.Windowed();
        game.KeepSaveFolder(folder);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.Step(5));
        ASSERT_FALSE(WindowFullScreen()) << "the settings asked for a window";

        // A window resized in play: the camera, the viewport and the application surface follow it
        // the step after.
        Harness::Call("window_set_size", {Value(800), Value(600)});
        for (int i = 0; i < 10 && kvl::Int(Harness::Call("window_get_width", {})) != 800; ++i)
            ASSERT_TRUE(game.Step(1));
        ASSERT_EQ(kvl::Int(Harness::Call("window_get_width", {})), 800);
        ASSERT_TRUE(game.Step(2));
        const Value camera = kvl::Get(kvl::Global(), var::view_camera, 0);
        EXPECT_EQ(kvl::Real(kvl::Get(kvl::Global(), var::view_wport, 0)), 800);
        EXPECT_EQ(kvl::Real(kvl::Get(kvl::Global(), var::view_hport, 0)), 600);
        EXPECT_EQ(kvl::Real(Harness::Call("camera_get_view_width", {camera})), 400);
        EXPECT_EQ(kvl::Real(Harness::Call("camera_get_view_height", {camera})), 300);
        EXPECT_EQ(kvl::Real(Harness::Call("camera_get_view_x", {camera})), -40);
        EXPECT_EQ(kvl::Real(Harness::Call("camera_get_view_y", {camera})), -60);
        const Value surface = Harness::Global(var::application_surface);
        EXPECT_EQ(kvl::Real(Harness::Call("surface_get_width", {surface})), 400);
        EXPECT_EQ(kvl::Real(Harness::Call("surface_get_height", {surface})), 300);

        const int key = kvl::Int(kvl::Slot(kvl::Get(kvl::Object(obj::input_obj), var::key, 0), 0));
        game.KeyDownAt(game.Frame(), key);
        ASSERT_TRUE(game.Step(2));
        kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(1), 3);
        Harness::Call("instance_create_layer",
                      {Value(0), Value(0), Value("Instances"), Value(int(obj::fullscreen_obj))});
        ASSERT_TRUE(game.Step(10));
        EXPECT_FALSE(WindowFullScreen()) << "switched while the key was held";
        EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::fullscreen_obj))})), 1);

        game.KeyUpAt(game.Frame(), key);
        for (int i = 0; i < 30 && !WindowFullScreen(); ++i) ASSERT_TRUE(game.Step(1));
        EXPECT_TRUE(WindowFullScreen());
        EXPECT_TRUE(kvl::Truthy(Harness::Call("window_get_fullscreen", {})));
        EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::fullscreen_obj))})), 0);
        // The view follows the full-screen window's size.
        ASSERT_TRUE(game.Step(3));
        EXPECT_EQ(kvl::Real(kvl::Get(kvl::Global(), var::view_wport, 0)),
                  kvl::Real(Harness::Call("window_get_width", {})));
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
