// labels: window_picture gameplay game e2e
// links: vx_game
// one process per test
// The game as a player sees it: the real game in a real window on a virtual X server of the
// test's own with no window manager (so a full-screen request is never honoured, as on a kiosk or
// a plain X desktop), on displays of 960x540, 1280x720, 1280x800 and 1920x1080, with the
// "fullscreen" setting 0 and 1 (1 is the default: no settings file at all). The pixels are read
// back from the X server (XGetImage of the game's window), never from the application surface:
// the size the game reads is the window's own, the picture fills it, the warning's text lies
// wholly inside it and centred, and it matches the stored picture of that size within
// kTolerance per channel. The same after the full-screen switch by its key (Control+Enter) in
// play, there and back, and after a resize made on the server. A tour at 1280x800 in full screen takes the warning, the title, the main
// menu and a game; a game on 960x540 played for a few pieces, the picture the README shows (its
// CTest run writes it into the build tree's docs/). With VX_WINDOW_SHOTS naming a folder, the
// pictures are also written there.
// Skipped, with the reason, where no X server can start.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/game/gameplay/window_pixels.h"
#include "tests/run/virtual_display.h"

namespace {

using game_harness::Harness;
using game_harness::Picture;
using kvl::Value;

// The software rasteriser is exact from run to run; a little room for the text's smoothing.
constexpr int kTolerance = 8;
constexpr int kWarningPage = 0, kTitlePage = 1, kMainMenuPage = 9;
constexpr int kShown = 2;  // a page's state once its fade-in is over
constexpr int kConfirmKey = 88, kSpinLeftKey = 90, kSpinRightKey = 88;
constexpr int kMoveLeftKey = 37, kMoveRightKey = 39, kHardDropKey = 40;
constexpr int kNewTetrad = 6, kFalling = 7;

kvl::Value Menu(int v) { return kvl::Get(kvl::Object(obj::menu_obj), v); }
bool MenuOn(int page)
{
    return kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::menu_obj))})) &&
           kvl::Int(Menu(var::page)) == page;
}
// The warning and the title, once their fade-in is over.
bool MenuShows(int page)
{
    return kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::menu_obj))})) &&
           kvl::Int(Menu(var::page)) == page && kvl::Int(Menu(var::state)) == kShown;
}
int GameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }

template <typename Done>
bool StepUntil(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) return false;
    return done();
}

class WindowPicture : public ::testing::Test {
protected:
    // The display's size ("1280x800") and the full-screen setting; -1 for no settings file.
    void Open(const std::string& screen, int fullscreen)
    {
        if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        m_display = std::make_unique<test_process::VirtualDisplay>((screen + "x24").c_str());
        if (!m_display->Up()) GTEST_SKIP() << "no virtual X server could start";
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = ::testing::TempDir() + "vx_window_picture_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_save = pattern;
        if (fullscreen >= 0) {
            mkdir((m_save + "/game").c_str(), 0755);
            std::ofstream(m_save + "/game/game_settings.ini")
                << "[user_settings]\nfullscreen=\"" << fullscreen << "\"\n";
        }
        m_game = std::make_unique<Harness>();
        m_game->Windowed();
        m_game->KeepSaveFolder(m_save);
        ASSERT_TRUE(m_game->Start()) << m_game->Error();
    }
    void TearDown() override
    {
        // The game ends (and writes what it writes) before its folder goes.
        m_game.reset();
        if (!m_save.empty()) std::filesystem::remove_all(m_save);
    }

    void ToTheSettledWarning()
    {
        ASSERT_TRUE(StepUntil(*m_game, [] { return MenuShows(kWarningPage); }, 300)) << "the warning never settled";
        ASSERT_TRUE(m_game->Step(10));
    }

    // The window read back from the server: as large as the size the game reads and lays out
    // for, wholly on the display, and as the stored picture `name` (with its size) shows it.
    Picture Seen(const std::string& name)
    {
        Picture p;
        std::string why;
        EXPECT_TRUE(window_pixels::Read(&p, &why)) << why;
        window_pixels::Geometry g;
        EXPECT_TRUE(window_pixels::Place(&g));
        const int w = kvl::Int(Harness::Call("window_get_width", {}));
        const int h = kvl::Int(Harness::Call("window_get_height", {}));
        EXPECT_EQ(w, g.width) << name << ": the width the game reads is not the window's";
        EXPECT_EQ(h, g.height) << name << ": the height the game reads is not the window's";
        EXPECT_GE(g.x, 0) << name;
        EXPECT_GE(g.y, 0) << name;
        EXPECT_LE(g.x + g.width, g.screenWidth) << name << ": the window runs off the display";
        EXPECT_LE(g.y + g.height, g.screenHeight) << name << ": the window runs off the display";
        // The game lays out for that size: its viewport is the whole window.
        EXPECT_EQ(kvl::Int(kvl::Get(kvl::Global(), var::view_wport, 0)), w) << name;
        EXPECT_EQ(kvl::Int(kvl::Get(kvl::Global(), var::view_hport, 0)), h) << name;
        const std::string stored = name + "_" + std::to_string(p.width) + "x" + std::to_string(p.height);
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(p, stored, kTolerance, ::testing::TempDir(), &report)) << report;
        if (const char* shots = std::getenv("VX_WINDOW_SHOTS")) {
            std::filesystem::create_directories(shots);
            game_harness::WritePicture(std::string(shots) + "/" + name + ".png", p);
        }
        return p;
    }

    // The warning's text (its bright pixels above the prompt line) lies inside the window with
    // margins on every side, and as far from the left edge as from the right, within a base pixel.
    static void TextCentred(const Picture& p)
    {
        const int rows = p.height * 85 / 100;
        int left = p.width, right = -1, top = rows, bottom = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* c = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
                if (c[0] + c[1] + c[2] < 3 * 160) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << "no text seen";
        const int scale = std::max(1, p.width / 320);
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 0);
        EXPECT_LT(right, p.width - 1);
        EXPECT_NEAR(left, p.width - 1 - right, 2 * scale) << "the text is not centred: " << left << " to " << right;
    }

    void Warning(const std::string& screen, int fullscreen)
    {
        Open(screen, fullscreen);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheSettledWarning();
        if (HasFatalFailure()) return;
        TextCentred(Seen("window_warning"));
        EXPECT_EQ(m_game->Console().find("ERROR"), std::string::npos) << m_game->Console();
    }

    void KeysHeld(std::initializer_list<int> keys, int frames)
    {
        for (int k : keys) m_game->KeyDownAt(m_game->Frame(), k);
        for (int k : keys) m_game->KeyUpAt(m_game->Frame() + frames, k);
    }

    void ToAGame()
    {
        CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
        ASSERT_TRUE(menu);
        kvl::Script(menu, menu, scr::set_game_mode, {Value(0)});
        kvl::Script(menu, menu, scr::start_gameplay);
        ASSERT_TRUE(StepUntil(*m_game, [] { return GameState() == kNewTetrad || GameState() == kFalling; }, 600))
            << "play never began";
        ASSERT_TRUE(m_game->Step(90));
    }

    // The warning, the title and the main menu by their keys, as a player leaves them.
    void ToTheMainMenu()
    {
        ToTheSettledWarning();
        if (HasFatalFailure()) return;
        KeysHeld({kConfirmKey}, 60);
        ASSERT_TRUE(StepUntil(*m_game, [] { return MenuShows(kTitlePage); }, 900)) << "the title never settled";
        KeysHeld({kSpinLeftKey, kSpinRightKey}, 60);
        ASSERT_TRUE(StepUntil(*m_game, [] { return MenuOn(kMainMenuPage); }, 900)) << "the main menu never came";
        ASSERT_TRUE(m_game->Step(60));
    }

    // Windowed on a display of that size, through the menus into a marathon.
    void InPlay(const std::string& screen)
    {
        Open(screen, 0);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheMainMenu();
        if (HasFatalFailure()) return;
        ToAGame();
    }

    // One piece: its keys pressed in turn, then the hard drop, and the frames until the next
    // piece falls.
    void PlayPiece(std::initializer_list<int> keys)
    {
        ASSERT_TRUE(StepUntil(*m_game, [] { return GameState() == kFalling; }, 600)) << "no piece fell";
        for (int k : keys) {
            KeysHeld({k}, 2);
            ASSERT_TRUE(m_game->Step(6));
        }
        KeysHeld({kHardDropKey}, 2);
        ASSERT_TRUE(StepUntil(*m_game, [] { return GameState() != kFalling; }, 600)) << "the piece never locked";
    }

    // Control+Enter as the desktop sends it, then frames for the window and the game to follow.
    void FullScreenKey()
    {
        m_game->ScancodeDownAt(m_game->Frame(), SDL_SCANCODE_LCTRL);
        m_game->ScancodeDownAt(m_game->Frame() + 1, SDL_SCANCODE_RETURN);
        m_game->ScancodeUpAt(m_game->Frame() + 3, SDL_SCANCODE_RETURN);
        m_game->ScancodeUpAt(m_game->Frame() + 4, SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(m_game->Step(30));
    }

    std::unique_ptr<test_process::VirtualDisplay> m_display;
    std::string m_save;
    std::unique_ptr<Harness> m_game;
};

TEST_F(WindowPicture, WarningOn960x540Windowed) { Warning("960x540", 0); }
TEST_F(WindowPicture, WarningOn960x540FullScreen) { Warning("960x540", -1); }
TEST_F(WindowPicture, WarningOn1280x720Windowed) { Warning("1280x720", 0); }
TEST_F(WindowPicture, WarningOn1280x720FullScreen) { Warning("1280x720", -1); }
TEST_F(WindowPicture, WarningOn1280x800Windowed) { Warning("1280x800", 0); }
TEST_F(WindowPicture, WarningOn1920x1080Windowed) { Warning("1920x1080", 0); }
TEST_F(WindowPicture, WarningOn1920x1080FullScreen) { Warning("1920x1080", 1); }

// The 1280x800 full-screen warning, then the title, the main menu and a game, all from the window.
TEST_F(WindowPicture, ATourOn1280x800FullScreen)
{
    Open("1280x800", -1);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheSettledWarning();
    if (HasFatalFailure()) return;
    TextCentred(Seen("window_warning"));
    KeysHeld({kConfirmKey}, 60);
    ASSERT_TRUE(StepUntil(*m_game, [] { return MenuShows(kTitlePage); }, 900)) << "the title never settled";
    ASSERT_TRUE(m_game->Step(10));
    Seen("window_title");
    KeysHeld({kSpinLeftKey, kSpinRightKey}, 60);
    ASSERT_TRUE(StepUntil(*m_game, [] { return MenuOn(kMainMenuPage); }, 900)) << "the main menu never came";
    ASSERT_TRUE(m_game->Step(60));
    Seen("window_main_menu");
    ToAGame();
    if (HasFatalFailure()) return;
    Seen("window_game");
    EXPECT_EQ(m_game->Console().find("ERROR"), std::string::npos) << m_game->Console();
}

// A marathon on 960x540 in a window, a few pieces moved, spun and dropped: the board, the next
// pieces and the score as a player sees them. It is the README's picture (docs/game.png, copied
// from the build tree's docs/window_play.png that this test's CTest run writes).
TEST_F(WindowPicture, APlayedBoardOn960x540)
{
    InPlay("960x540");
    if (IsSkipped() || HasFatalFailure()) return;
    const std::initializer_list<int> pieces[] = {
        {kMoveLeftKey, kMoveLeftKey, kMoveLeftKey}, {kSpinRightKey, kMoveLeftKey}, {kSpinLeftKey},
        {kMoveRightKey, kMoveRightKey}, {kSpinRightKey, kMoveRightKey, kMoveRightKey, kMoveRightKey},
        {kMoveLeftKey, kSpinLeftKey, kMoveLeftKey},
    };
    for (const auto& keys : pieces) {
        PlayPiece(keys);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(StepUntil(*m_game, [] { return GameState() == kFalling; }, 600)) << "no piece fell";
    ASSERT_TRUE(m_game->Step(20));
    Seen("window_play");
    EXPECT_EQ(m_game->Console().find("ERROR"), std::string::npos) << m_game->Console();
}

// The window resized on the server while the warning shows (as a window manager would when it
// takes a full-screen request late, or a player's drag): the game reads the new size and lays
// the warning out for it in the frames after.
TEST_F(WindowPicture, AResizeOnTheServerIsFollowed)
{
    Open("1920x1080", 0);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheSettledWarning();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(window_pixels::Resize(1280, 720));
    ASSERT_TRUE(StepUntil(*m_game, [] { return kvl::Int(Harness::Call("window_get_width", {})) == 1280; }, 120))
        << "the game never read the new size";
    ASSERT_TRUE(m_game->Step(5));
    TextCentred(Seen("window_warning"));
}

// In play on 1280x800, started windowed: the switch's key asks for full screen, which nothing
// honours here, so the window stays as it was and the game keeps laying out for it; the key again
// goes back to the window.
TEST_F(WindowPicture, TheFullScreenKeyInPlayThereAndBack)
{
    InPlay("1280x800");
    if (IsSkipped() || HasFatalFailure()) return;
    FullScreenKey();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(kvl::Truthy(Harness::Call("window_get_fullscreen", {})));
    Seen("window_game_full_screen_asked");
    FullScreenKey();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(kvl::Truthy(Harness::Call("window_get_fullscreen", {})));
    Seen("window_game_back_to_the_window");
    EXPECT_EQ(m_game->Console().find("ERROR"), std::string::npos) << m_game->Console();
}

}  // namespace
