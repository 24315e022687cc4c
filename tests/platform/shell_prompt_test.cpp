// labels: input shell
// links: SDL2
// The SDL host's own text panel on SDL's off-screen driver: the keys the player types (pushed
// as the desktop would send them) edit the default text, Return takes it and Escape or closing
// the panel cancels; the title shows the prompt and the text, hidden for a password.
#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/platform/shell_host.h"
#include "runner/platform/shell_prompt_sdl.h"

namespace {

class SdlPrompt : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_host = ShellHost_CreateSdl().release();
        s_up = s_host->Start(true);
        // Off screen the host loads the GL driver on a thread of its own until it makes its
        // window; the panels make windows with SDL after that, as they do in the runner.
        if (s_up && s_host->CreateWindow("prompt test", 16, 16, false)) s_host->DestroyWindow();
    }
    static void TearDownTestSuite()
    {
        s_host->Stop();
        delete s_host;
    }
    void SetUp() override
    {
        if (!s_up) GTEST_SKIP() << "no SDL video";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // What the player does, queued before the panel opens; "\r" Return, "\x1b" Escape, "\b"
    // Backspace, "\x7f" the panel's close button, anything else typed text.
    static void Player(const std::vector<std::string>& actions)
    {
        for (const std::string& a : actions) {
            SDL_Event e{};
            if (a == "\r" || a == "\x1b" || a == "\b") {
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = a == "\r" ? SDLK_RETURN : a == "\x1b" ? SDLK_ESCAPE : SDLK_BACKSPACE;
            } else if (a == "\x7f") {
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                e.window.windowID = NextWindowId();
            } else {
                e.type = SDL_TEXTINPUT;
                std::strncpy(e.text.text, a.c_str(), sizeof e.text.text - 1);
            }
            SDL_PushEvent(&e);
        }
    }
    // The id SDL gives the next window it makes.
    static Uint32 NextWindowId()
    {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        Uint32 id = SDL_GetWindowID(probe) + 1;
        SDL_DestroyWindow(probe);
        return id;
    }

    static IShellHost* s_host;
    static bool s_up;
};

IShellHost* SdlPrompt::s_host = nullptr;
bool SdlPrompt::s_up = false;

TEST_F(SdlPrompt, TheTypedKeysGiveTheAnswer)
{
    struct Case {
        const char* what;
        std::vector<std::string> actions;
        bool ok;
        const char* text;  // what the caller's text holds afterwards
    } cases[] = {
        {"default taken", {"\r"}, true, "Bob"},
        {"typed on", {"by", "\r"}, true, "Bobby"},
        {"erased past the default", {"\b", "\b", "\b", "\b", "Al", "\r"}, true, "Al"},
        {"a two-byte character erased whole", {"\xc3\xa9", "\b", "!", "\r"}, true, "Bob!"},
        {"escape", {"xyz", "\x1b"}, false, "Bob"},
        {"closed", {"xyz", "\x7f"}, false, "Bob"},
    };
    for (const Case& c : cases) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Player(c.actions);
        std::string text = "Bob";
        EXPECT_EQ(SdlTextPrompt("Game", "Name?", &text, false), c.ok) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(SdlPrompt, AQuitWhileThePanelIsOpenCancelsItAndStaysQueued)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::string text = "x";
    EXPECT_FALSE(SdlTextPrompt("Game", "Name?", &text, false));
    SDL_Event e;
    EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST(SdlPromptText, TitleAndBackspace)
{
    EXPECT_EQ(SdlPromptTitle("Name?", "Bob", false), "Name? Bob_");
    EXPECT_EQ(SdlPromptTitle("Password:",
                             "s\xc3\xa9"
                             "cret",
                             true),
              "Password: ******_");
    EXPECT_EQ(SdlPromptTitle("", "", false), "_");
    EXPECT_EQ(SdlPromptBackspace("a\xe2\x82\xac"), "a");
    EXPECT_EQ(SdlPromptBackspace("ab"), "a");
    EXPECT_EQ(SdlPromptBackspace(""), "");
}

}  // namespace
