// labels: gameplay game e2e
// links: vx_game
// one process per test
// The game in a real window on a virtual X server of the test's own (1280 x 720): started, the
// warning held through, the title, the main menu, and then either the quit row or the window
// closed as the desktop closes it; either way the run ends with status 0 and the save folder holds
// the machine's settings and the player's files. The keys go in as the desktop's scancodes
// through the runner's SDL layer. Skipped, with the reason, where no X server can start.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/game/screens/menu_walk.h"
#include "tests/run/virtual_display.h"

namespace {

using game_harness::Harness;
using menu_walk::Exists;

constexpr int kTitle = 1, kMainMenu = 9, kQuitRow = 5;
constexpr int kConfirm = SDL_SCANCODE_X, kSpinLeft = SDL_SCANCODE_Z, kDown = SDL_SCANCODE_DOWN;

int Page() { return Exists(obj::menu_obj) ? menu_walk::Page() : -1; }

template <typename Done>
bool Until(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) break;
    return done();
}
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

class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        m_display = std::make_unique<test_process::VirtualDisplay>("1280x720x24");
        if (!m_display->Up()) GTEST_SKIP() << "no virtual X server could start";
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = ::testing::TempDir() + "vx_window_smoke_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_save = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_save); }

    std::unique_ptr<test_process::VirtualDisplay> m_display;
    std::string m_save;
};

TEST_F(WindowSmoke, StartTitleMainMenuAndTheQuitRow)
{
    Harness game;
    ToTheMainMenu(game, m_save);
    if (HasFatalFailure()) return;
    for (int i = 0; i < kQuitRow; ++i) Tap(game, kDown, 6);
    EXPECT_EQ(menu_walk::Row(), kQuitRow);
    Tap(game, kConfirm, 1);
    EndsWellAndSaved(game, m_save);
}

TEST_F(WindowSmoke, StartTitleMainMenuAndTheWindowClosed)
{
    Harness game;
    ToTheMainMenu(game, m_save);
    if (HasFatalFailure()) return;
    // What the desktop's close button comes to in SDL's queue.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EndsWellAndSaved(game, m_save);
}

}  // namespace
