#include "runner/platform/error_window_shell.h"

#include <cstdio>
#include <string>

#include "runner/core/error_window.h"
#include "runner/platform/main_window.h"
#include "runner/platform/sdl_library.h"
#include "runner/platform/shell_host.h"

void (*g_pfnShowInWindowMessage)(const char* text) = nullptr;

namespace {

void ToStdErr(const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

class ShellErrorWindowImpl final : public IErrorWindow {
public:
    void Show(const char* text, bool) override
    {
        if (!text) text = "";
        IShellHost* host = MainWindow_Host();
        if (!host || host->Headless()) return ToStdErr(text);
        // The laid-out text ends its lines for a text view; the box splits them at line feeds.
        std::string shown;
        for (const char* p = text; *p; ++p)
            if (*p != '\r') shown += *p;
        const std::string caption = DisplayedGameName.empty() ? std::string("Error") : DisplayedGameName + " - error";
        // Centred on the screen rather than over the window: a long text makes the box wider than
        // a small game's window, and placed over it the box runs off the screen.
        if (Sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), shown.c_str(), nullptr) == 0) return;
        if (g_pfnShowInWindowMessage) {
            // Also on standard error: the box in the window goes when the player closes it.
            ToStdErr(text);
            return g_pfnShowInWindowMessage(shown.c_str());
        }
        ToStdErr(text);
    }
};

ShellErrorWindowImpl s_window;

}  // namespace

IErrorWindow* ShellErrorWindow() { return &s_window; }
