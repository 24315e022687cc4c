// The real game for a benchmark: one harness for the process, started at the first call with its
// save folder on tmpfs, and running until the process ends, when the folder goes with it; null
// when the game does not start.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/game/game_harness.h"

namespace game_harness {

inline Harness* BenchGame()
{
    static Harness* game = [] {
        setenv("TMPDIR", "/dev/shm", 1);
        auto* g = new Harness;
        if (!g->Start()) {
            delete g;
            return static_cast<Harness*>(nullptr);
        }
        static std::string folder = g->SaveFolder();
        std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
        return g;
    }();
    return game;
}

}  // namespace game_harness
