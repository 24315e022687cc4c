#pragma once
// The real game headless for the music benches, its audio on the pull device and its save folder
// on tmpfs, started once a process and its save folder removed at exit; null when it did not start.
#include <cstdlib>
#include <string>

#include "tests/game/game_harness.h"

namespace music_bench {

inline game_harness::Harness* Game()
{
    static game_harness::Harness* game = [] {
        setenv("TMPDIR", "/dev/shm", 1);
        auto* g = new game_harness::Harness;
        g->PlayAudio();
        if (!g->Start()) {
            delete g;
            return static_cast<game_harness::Harness*>(nullptr);
        }
        static std::string folder = g->SaveFolder();
        std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
        return g;
    }();
    return game;
}

}  // namespace music_bench
