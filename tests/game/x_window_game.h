#pragma once
// What a test of the real game on a real X window of its own needs: a virtual X server with a
// screen of the given size, the environment that sends the game's window there (and its sound to
// no device), and a save folder whose settings ask for a window rather than the full screen,
// removed at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/run/virtual_display.h"

namespace game_harness {

class XWindowGame {
public:
    explicit XWindowGame(const char* screen) : m_display(screen)
    {
        if (!m_display.Up()) return;
        setenv("DISPLAY", m_display.Name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char pattern[] = "/tmp/vx_x_window_XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_folder = pattern;
        mkdir((m_folder + "/game").c_str(), 0755);
        std::ofstream(m_folder + "/game/game_settings.ini") << "[user_settings]\nfullscreen=\"0\"\n";
    }
    ~XWindowGame()
    {
        if (!m_folder.empty()) std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    bool Up() const { return m_display.Up() && !m_folder.empty(); }
    // The save folder for Harness::KeepSaveFolder.
    const std::string& SaveFolder() const { return m_folder; }

private:
    test_process::VirtualDisplay m_display;
    std::string m_folder;
};

// The game's window set to w x h; the X server takes the size in its own time, so frames run until
// the game reads it (two seconds at most). False when it never does or a frame fails.
inline bool SizeTheWindow(Harness& game, int w, int h)
{
    Harness::Call("window_set_size", {kvl::Value(w), kvl::Value(h)});
    for (int i = 0; i < 200 && kvl::Int(Harness::Call("window_get_width", {})) != w; ++i) {
        if (!game.Step(1)) return false;
        usleep(10000);
    }
    return kvl::Int(Harness::Call("window_get_width", {})) == w &&
           kvl::Int(Harness::Call("window_get_height", {})) == h;
}

}  // namespace game_harness
