#pragma once
// What the shell asks the X server itself, beside SDL: the X connection and window of an SDL window
// on SDL's X11 driver, and the few Xlib calls made on them. Both libraries are in the process
// already whenever an X11 window exists (SDL opened the one, its X11 driver the other); they are
// only looked up here, never loaded, and Xlib's header (its macros) stays out of the runner.
#include <SDL2/SDL.h>

struct X11Server {
    using Window = unsigned long;
    using Atom = unsigned long;
    using ErrorHandler = int (*)(void*, void*);

    int (*getGeometry)(void*, Window, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
    Atom (*internAtom)(void*, const char*, int) = nullptr;
    int (*getWindowProperty)(void*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*, unsigned long*,
                             unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    int (*sync)(void*, int) = nullptr;
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
};

// The entries; any of them null when its library is not in the process.
const X11Server& X11_Server();

// The X connection and window of an SDL window, when it is on SDL's X11 driver.
bool X11_WindowOf(SDL_Window* window, void** display, X11Server::Window* xwindow);
