#include "runner/platform/shell_panel_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/platform/sdl_library.h"

extern char** environ;

namespace {

constexpr const char kPanelOption[] = "--vx-dialog-box";

}  // namespace

bool PanelProcess_Start(bool question, const std::string& caption, const std::string& text, pid_t* pid)
{
    // The texts go to the helper as its arguments, never through a shell.
    std::string kind = question ? "question" : "message";
    std::vector<char*> argv = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(kPanelOption), kind.data(),
                               const_cast<char*>(caption.c_str()),  const_cast<char*>(text.c_str()), nullptr};
    // A process group of its own, so that the box goes with it when it is stopped, whichever of
    // its processes shows it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const bool started = posix_spawn(pid, "/proc/self/exe", nullptr, &attr, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attr);
    return started;
}

int PanelProcess_Poll(pid_t pid)
{
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return -1;
    if (r < 0 || !WIFEXITED(status)) return 2;
    int code = WEXITSTATUS(status);
    return code == 0 || code == 1 ? code : 2;
}

void PanelProcess_Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

void PanelProcess_Main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], kPanelOption) != 0) return;
    const bool question = std::strcmp(argv[2], "question") == 0;
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = argv[3];
    data.message = argv[4];
    data.numbuttons = question ? 2 : 1;
    data.buttons = question ? yesNo : ok;
    int hit = 0;
    int code = 2;
    const SdlLibrary* sdl = Sdl_Library();
    // The helper ends when it is told to, as a whole.
    if (sdl) sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With video up the box is the display's own; without, SDL tries boxes of other desktops.
    if (!sdl) {
        std::fprintf(stderr, "The dialog box could not be shown: %s\n", Sdl_LoadError());
        code = 2;
    } else if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0 || sdl->ShowMessageBox(&data, &hit) != 0) {
        std::fprintf(stderr, "The dialog box could not be shown: %s\n", sdl->GetError());
        code = 2;
    } else {
        code = hit == 1 ? 1 : 0;
    }
    // Nothing of the helper is to be torn down or checked at its end: it only showed the box.
    _exit(code);
}
