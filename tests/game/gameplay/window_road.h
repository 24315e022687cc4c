// The road of the window smoke runs (window_smoke_test): the game started in a window and walked by
// the desktop's scancodes to its main menu, and the checks of how the run ends.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "tests/game/game_harness.h"

namespace window_road {

constexpr int kTitle = 1, kMainMenu = 9, kQuitRow = 5;
constexpr int kConfirm = SDL_SCANCODE_X, kSpinLeft = SDL_SCANCODE_Z, kDown = SDL_SCANCODE_DOWN;

// A scancode down for a frame, then `gap` more frames.
void Tap(game_harness::Harness& game, int scancode, int gap);
// The game started in a window and walked to its main menu; how it ends is the test's.
void ToTheMainMenu(game_harness::Harness& game, const std::string& saveFolder);
// The run's end: status 0 within a generous count of frames, and the files there.
void EndsWellAndSaved(game_harness::Harness& game, const std::string& saveFolder);

}  // namespace window_road
