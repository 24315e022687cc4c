#include "runner/platform/x11_window_manager.h"

#include "runner/platform/x11_server.h"

namespace {

constexpr X11Server::Atom kAtomWindow = 33;  // XA_WINDOW, one of the core protocol's atoms
constexpr int kPropertySuccess = 0;

// Asking a window that is gone for a property is an error, which Xlib's own handler ends the
// process for: while the check window is asked, errors are only counted.
int s_errors = 0;
int CountError(void*, void*)
{
    ++s_errors;
    return 0;
}

// The window that `holder`'s check property names, or 0 when it has none.
X11Server::Window CheckWindow(const X11Server& x, void* display, X11Server::Window holder, X11Server::Atom check)
{
    X11Server::Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    X11Server::Window named = 0;
    if (x.getWindowProperty(display, holder, check, 0, 1, 0, kAtomWindow, &type, &format, &items, &after, &data) ==
            kPropertySuccess &&
        type == kAtomWindow && format == 32 && items == 1 && data)
        named = X11Server::Window(*reinterpret_cast<unsigned long*>(data));
    if (data) x.free(data);
    return named;
}

}  // namespace

bool X11_NoWindowManager(SDL_Window* window)
{
    const X11Server& x = X11_Server();
    void* display = nullptr;
    X11Server::Window xwindow = 0;
    if (!x.getGeometry || !x.internAtom || !x.getWindowProperty || !x.free || !x.sync || !x.setErrorHandler ||
        !X11_WindowOf(window, &display, &xwindow))
        return false;
    X11Server::Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!x.getGeometry(display, xwindow, &root, &left, &top, &width, &height, &border, &depth)) return false;
    // An atom nobody ever made is a property no window manager ever set.
    const X11Server::Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (!check) return true;
    const X11Server::Window named = CheckWindow(x, display, root, check);
    if (!named) return true;
    // A manager that ended leaves the root's property behind; a live one's window names itself.
    x.sync(display, 0);  // earlier requests' errors go to the handler they were made under
    s_errors = 0;
    X11Server::ErrorHandler previous = x.setErrorHandler(CountError);
    const X11Server::Window self = CheckWindow(x, display, named, check);
    x.sync(display, 0);
    x.setErrorHandler(previous);
    return s_errors > 0 || self != named;
}
