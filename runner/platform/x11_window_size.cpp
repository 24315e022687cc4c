#include "runner/platform/x11_window_size.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// SDL_SysWMinfo as SDL2's ABI fixes it, for the X11 member only: SDL's header would bring Xlib's
// macros into every file built with this one.
struct WmInfo {
    SDL_version version;
    int subsystem;
    union {
        struct {
            void* display;
            unsigned long window;
        } x11;
        Uint8 dummy[64];
    } info;
};
constexpr int kSysWmX11 = 2;

using GetWmInfoFn = SDL_bool (*)(SDL_Window*, WmInfo*);
using GetGeometryFn = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                              unsigned*);

struct Entries {
    GetWmInfoFn wmInfo = nullptr;
    GetGeometryFn geometry = nullptr;
};

// Both libraries are in the process already when an X11 window exists (SDL opened the one, its
// X11 driver the other): they are only looked up, never loaded here.
const Entries& Find()
{
    static const Entries entries = [] {
        Entries e;
        if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD))
            e.wmInfo = reinterpret_cast<GetWmInfoFn>(dlsym(sdl, "SDL_GetWindowWMInfo"));
        if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD))
            e.geometry = reinterpret_cast<GetGeometryFn>(dlsym(x11, "XGetGeometry"));
        return e;
    }();
    return entries;
}

}  // namespace

bool X11_WindowSize(SDL_Window* window, int* w, int* h)
{
    if (!window) return false;
    const Entries& e = Find();
    if (!e.wmInfo || !e.geometry) return false;
    WmInfo wm;
    std::memset(&wm, 0, sizeof wm);
    SDL_VERSION(&wm.version);
    if (!e.wmInfo(window, &wm) || wm.subsystem != kSysWmX11 || !wm.info.x11.display) return false;
    unsigned long root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!e.geometry(wm.info.x11.display, wm.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    *w = int(width);
    *h = int(height);
    return true;
}
