// The game's window as the X server shows it (window_picture_test): its pixels read back from the
// server with XGetImage, not from the application surface or the GL drawable, and the server's
// size of it. Apart from the test file, since Xlib's headers define names (None, Bool, Status)
// that the runner's and the test's headers use.
#pragma once

#include <string>

#include "tests/game/game_harness.h"

namespace window_pixels {

// The game's one window: its pixels, rows top first, opaque; false, with why, when there is none
// on an X server.
bool Read(game_harness::Picture* out, std::string* why);
// The window's size and place on the server, and the size of its screen.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
};
bool Place(Geometry* out);
// The window resized from outside the game, as a window manager or a user's drag would.
bool Resize(int width, int height);

}  // namespace window_pixels
