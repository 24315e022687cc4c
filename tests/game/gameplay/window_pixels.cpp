// The game's window read back from the X server (window_pixels.h).
#include "tests/game/gameplay/window_pixels.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include "tests/run/x_image_rgba.h"

namespace window_pixels {

namespace {

// The runner makes one window; SDL numbers windows from 1.
bool GameWindow(Display** display, Window* window)
{
    for (Uint32 id = 1; id < 16; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (!w) continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
        *display = info.info.x11.display;
        *window = info.info.x11.window;
        return true;
    }
    return false;
}

}  // namespace

bool Place(Geometry* out)
{
    Display* display = nullptr;
    Window window = 0;
    if (!GameWindow(&display, &window)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    out->x = a.x, out->y = a.y, out->width = a.width, out->height = a.height;
    out->screenWidth = WidthOfScreen(a.screen), out->screenHeight = HeightOfScreen(a.screen);
    return true;
}

bool Resize(int width, int height)
{
    Display* display = nullptr;
    Window window = 0;
    if (!GameWindow(&display, &window)) return false;
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    XSync(display, False);
    return true;
}

bool Read(game_harness::Picture* out, std::string* why)
{
    Display* display = nullptr;
    Window window = 0;
    if (!GameWindow(&display, &window)) {
        *why = "no window of the game on an X server";
        return false;
    }
    // Everything the game sent (its last frame's copy into the window among it) is done first.
    XSync(display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) {
        *why = "the game's window is not shown";
        return false;
    }
    // What of the window lies on the screen: the rest has no pixels to read.
    const int w = std::min(a.width, WidthOfScreen(a.screen) - std::max(a.x, 0));
    const int h = std::min(a.height, HeightOfScreen(a.screen) - std::max(a.y, 0));
    XImage* image = XGetImage(display, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) {
        *why = "the server gave no image of the window";
        return false;
    }
    out->width = w, out->height = h;
    out->rgba = x_image_rgba::Pixels(image, w, h);
    XDestroyImage(image);
    return true;
}

}  // namespace window_pixels
