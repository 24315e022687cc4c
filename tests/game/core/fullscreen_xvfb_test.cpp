// labels: gameflow game e2e
// links: vx_game
// The full-screen switch on a real X window of the test's own: the real game started windowed
// (its settings say so) on a virtual X server, the setting turned on with a key held, the window
// still windowed while the key is down and full screen after its release. Skipped, with the
// reason, where no X server can start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runner/platform/main_window.h"
#include "runner/platform/shell_host.h"
#include "tests/game/game_harness.h"
#include "tests/game/x_window_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

// Whether the game's window, as the runner's window host holds it, is full screen: SDL's own state
// where a window manager can grant the switch, the host's where none can (nobody runs one here,
// and SDL is then not asked).
bool WindowFullScreen()
{
    IShellHost* host = MainWindow_Host();
    return host && host->IsFullScreen();
}

TEST(FullscreenXvfb, TheSwitchWaitsForTheKeysReleaseThenTheWindowIsFullScreen)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    game_harness::XWindowGame x("1280x720x24");
    if (!x.Up()) GTEST_SKIP() << "no virtual X server could start";
    {
        Harness game;
        game.Windowed();
        game.KeepSaveFolder(x.SaveFolder());
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.Step(5));
        ASSERT_FALSE(WindowFullScreen()) << "the settings asked for a window";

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
        // The X server takes the switch in its own time: frames run until it has (two seconds at most).
        for (int i = 0; i < 200 && !WindowFullScreen(); ++i) {
            ASSERT_TRUE(game.Step(1));
            usleep(10000);
        }
        EXPECT_TRUE(WindowFullScreen());
        EXPECT_TRUE(kvl::Truthy(Harness::Call("window_get_fullscreen", {})));
        EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::fullscreen_obj))})), 0);
        // The view follows the full-screen window's size.
        ASSERT_TRUE(game.Step(3));
        EXPECT_EQ(kvl::Real(kvl::Get(kvl::Global(), var::view_wport, 0)),
                  kvl::Real(Harness::Call("window_get_width", {})));
    }
}

}  // namespace
