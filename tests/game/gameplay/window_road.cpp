// The window smoke runs' road (window_road.h).
#include "tests/game/gameplay/window_road.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/screens/menu_walk.h"

namespace window_road {

using game_harness::Harness;
using menu_walk::Exists;

namespace {

int Page() { return Exists(obj::menu_obj) ? menu_walk::Page() : -1; }

template <typename Done>
bool Until(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) break;
    return done();
}
}  // namespace

void Tap(Harness& game, int scancode, int gap)
{
    game.ScancodeDownAt(game.Frame(), scancode);
    game.ScancodeUpAt(game.Frame() + 1, scancode);
    game.Step(1 + gap);
}

// The game started in a window and walked to its main menu; how it ends is the test's.
void ToTheMainMenu(Harness& game, const std::string& saveFolder)
{
    game.Windowed();
    game.KeepSaveFolder(saveFolder);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(Until(game, [] { return Exists(obj::menu_obj); }, 300)) << "no menus";
    game.ScancodeDownAt(game.Frame(), kConfirm);
    game.ScancodeUpAt(game.Frame() + 400, kConfirm);
    ASSERT_TRUE(Until(game, [] { return Page() == kTitle; }, 900)) << "the warning stayed";
    game.Step(2);
    for (int code : {kSpinLeft, kConfirm}) {
        game.ScancodeDownAt(game.Frame(), code);
        game.ScancodeUpAt(game.Frame() + 120, code);
    }
    ASSERT_TRUE(Until(game, [] { return Page() == kMainMenu; }, 900)) << "the title stayed";
    game.Step(150);
}

// The run's end: status 0 within a generous count of frames, and the files there.
void EndsWellAndSaved(Harness& game, const std::string& saveFolder)
{
    for (int i = 0; i < 600 && game.Step(1);) ++i;
    ASSERT_TRUE(game.Finished()) << "the game still runs";
    EXPECT_EQ(game.ExitCode(), 0);
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(saveFolder + "/game/game_settings.ini"));
    EXPECT_TRUE(fs::exists(saveFolder + "/game/profiles/profiles.json"));
    EXPECT_EQ(game.Console().find("ERROR"), std::string::npos) << game.Console();
}

}  // namespace window_road
