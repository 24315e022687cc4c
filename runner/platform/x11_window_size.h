#pragma once
// The size of an SDL window as the X server holds it. SDL's X11 driver takes a full-screen
// request as done the moment it is made: with no window manager to honour it (a kiosk, a plain X
// desktop, a virtual server), or with one that takes its time, SDL reports the display's size
// while the server's window, and the GL drawable with it, keeps its own. Only the server knows.
#include <SDL2/SDL.h>

// Whether the window is on SDL's X11 driver; then *w and *h are the server's size of it. False
// (and nothing written) on any other driver, or when the server cannot be asked.
bool X11_WindowSize(SDL_Window* window, int* w, int* h);
