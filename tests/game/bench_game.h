// The real game for a benchmark: one harness for the process, started at the first call with its
// save folder on tmpfs (and, when that call asks, its audio on the pull device, or a window on the
// display the environment names), running until the process ends, when the folder goes with it;
// null when the game does not start.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/game/game_harness.h"

namespace game_harness {

inline Harness* BenchGame(bool playAudio = false, bool windowed = false)
{
    static Harness* game = [playAudio, windowed] {
        setenv("TMPDIR", "/dev/shm", 1);
        auto* g = new Harness;
        if (playAudio) g->PlayAudio();
        if (windowed) g->Windowed();
        if (!g->Start()) {
            delete g;
            return static_cast<Harness*>(nullptr);
        }
        static std::string folder = g->SaveFolder();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return g;
    }();
    return game;
}

// Frames until the menu controller is there (the title's start makes it, a few frames in); false
// when it does not come within ten or the game ends first.
inline bool StepUntilMenus(Harness& game)
{
    for (int frame = 0;; ++frame) {
        if (kvl::Truthy(Harness::Call("instance_exists", {kvl::Value(int(obj::menu_obj))}))) return true;
        if (frame == 10 || !game.Step()) return false;
    }
}

}  // namespace game_harness
