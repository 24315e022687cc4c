/*
 * Finds X11 entry points at run time in libraries the process has already loaded, and gets the X11
 * display and window behind an SDL window.
 */
#include "runner/platform/x11_server.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// SDL_SysWMinfo as SDL2's ABI fixes it, for the X11 member only: SDL's header would bring Xlib's
// macros into every file built with this one.
struct SysWmInfo {
    SDL_version version;
    int subsystem;
    union {
        struct {
            void* display;
            unsigned long window;
        } x11;
        // Keeps the union at least 64 bytes long, since SDL fills in the structure by its own
        // layout.
        Uint8 dummy[64];
    } info;
};
constexpr int kSysWmX11 = 2;

using GetWmInfoFn = SDL_bool (*)(SDL_Window*, SysWmInfo*);

template <class F>
void LookUp(void* library, const char* name, F* out)
{
    if (library) *out = reinterpret_cast<F>(dlsym(library, name));
}

GetWmInfoFn WmInfoEntry()
{
    static const GetWmInfoFn entry = [] {
        GetWmInfoFn f = nullptr;
        // RTLD_NOLOAD gives a handle only if the library is already loaded. The result is kept for
        // good, even a null one, so SDL must be loaded before the first call.
        LookUp(dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD), "SDL_GetWindowWMInfo", &f);
        return f;
    }();
    return entry;
}

}  // namespace

const X11Server& X11_Server()
{
    static const X11Server server = [] {
        X11Server s;
        // If Xlib is not loaded, the handle is null and LookUp leaves every entry untouched.
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
        LookUp(x11, "XGetGeometry", &s.getGeometry);
        LookUp(x11, "XInternAtom", &s.internAtom);
        LookUp(x11, "XGetWindowProperty", &s.getWindowProperty);
        LookUp(x11, "XFree", &s.free);
        LookUp(x11, "XSync", &s.sync);
        LookUp(x11, "XSetErrorHandler", &s.setErrorHandler);
        return s;
    }();
    return server;
}

bool X11_WindowOf(SDL_Window* window, void** display, X11Server::Window* xwindow)
{
    GetWmInfoFn wmInfo = WmInfoEntry();
    if (!window || !wmInfo) return false;
    SysWmInfo wm;
    std::memset(&wm, 0, sizeof wm);
    // SDL reads the version to learn which layout the caller expects, so it must be set before the
    // call.
    SDL_VERSION(&wm.version);
    // The subsystem is checked before the x11 member is read, as the union holds other data
    // elsewhere. On failure the outputs stay unwritten.
    if (!wmInfo(window, &wm) || wm.subsystem != kSysWmX11 || !wm.info.x11.display) return false;
    *display = wm.info.x11.display;
    *xwindow = wm.info.x11.window;
    return true;
}
