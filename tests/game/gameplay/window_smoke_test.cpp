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

#include "tests/game/gameplay/window_road.h"
#include "tests/game/screens/menu_walk.h"
#include "tests/run/virtual_display.h"

namespace {

using game_harness::Harness;
using namespace window_road;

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
