#pragma once
// Whether a window manager runs on the X server of an SDL window. A full-screen request is the
// window manager's to grant: without one SDL still sends it and waits a tenth of a second for an
// answer that never comes, and the window stays as it was.
#include <SDL2/SDL.h>

// True only when the window is on SDL's X11 driver and the server shows no window manager: the
// root window names no live window as its window manager's check window (the window a manager
// that follows the desktop conventions keeps, naming itself the same way). False when one runs, or
// when the server cannot be asked.
bool X11_NoWindowManager(SDL_Window* window);
