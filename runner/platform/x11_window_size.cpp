/*
 * Asks the X server for a window's geometry through the looked-up Xlib entry and hands back only
 * width and height, written after the last step that can fail.
 */
#include "runner/platform/x11_window_size.h"

#include "runner/platform/x11_server.h"

bool X11_WindowSize(SDL_Window* window, int* w, int* h)
{
    const X11Server& x = X11_Server();
    void* display = nullptr;
    X11Server::Window xwindow = 0;
    if (!x.getGeometry || !X11_WindowOf(window, &display, &xwindow)) return false;
    X11Server::Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!x.getGeometry(display, xwindow, &root, &left, &top, &width, &height, &border, &depth)) return false;
    *w = int(width);
    *h = int(height);
    return true;
}
