/*
 * Carries the game's wishes about its window (size, full screen, cursor, title) to one bound host
 * and one bound view, keeping them in globals meanwhile. A size request runs from SetWindowSize
 * through UpdateRoomSize to SetContentSize, and the size the host then reports is written back
 * into the same globals. Full screen is a wish, wind_fullscreen, kept beside the window's last
 * seen state; GraphicsResetM brings the two together through SafeToggleFullScreen. MainWindow_Bind
 * has to come first, since without a host nothing reaches the window.
 */
#include "runner/platform/main_window.h"

#include <algorithm>
#include <cstdio>

#include "runner/core/console.h"
#include "runner/gfx/gl/context.h"
#include "runner/platform/gl_view.h"

// The starting value 2 is kScreenWaitVBlank alone, so full screen is refused until
// SetWindowOptions brings other bits.
uint32_t g_WindowFlags = 2;
bool wind_fullscreen = false;
bool g_CursorHidden = false;
int gMainWindowCursor = 0;
// Set by SetWindowOptions. Until then Window_LimitResize applies the limits even though the
// resizable bit is absent.
bool PassedInitialSetup = false;
// Raised when a size is set during full screen, so that leaving it through SafeToggleFullScreen
// also runs UpdateRoomSize.
bool g_NeedsResizeAfterFullScreen = false;
int g_InitialScreenSizeX = 0, g_InitialScreenSizeY = 0;
int g_WindowWidth = 0, g_WindowHeight = 0;
int wind_regionwidth = 0, wind_regionheight = 0;
int g_WindowMinWidth = -1, g_WindowMaxWidth = -1, g_WindowMinHeight = -1, g_WindowMaxHeight = -1;
std::string DisplayedGameName;

namespace {

// Both are borrowed from MainWindow_Bind and not deleted here, so they must outlive the binding.
IShellHost* s_host = nullptr;
GLView* s_view = nullptr;
bool s_windowWasFullScreen = false;  // the window's own state when last looked at

// Falls back to display 0 when the host cannot describe the window's own display. Callers check
// s_host first.
ShellDisplay WindowDisplay()
{
    ShellDisplay d;
    if (!s_host->GetDisplay(s_host->WindowDisplay(), &d)) s_host->GetDisplay(0, &d);
    return d;
}

}  // namespace

IShellHost* MainWindow_Host() { return s_host; }

void* GetWindow() { return s_host ? s_host->NativeWindow() : nullptr; }
void* GetOglContext() { return s_host ? s_host->NativeContext() : nullptr; }

// A null host unbinds. The reset hook is then cleared only if it is still this one, so a hook set
// by somebody else survives.
void MainWindow_Bind(IShellHost* host, GLView* view)
{
    s_host = host;
    s_view = view;
    // The drawing core's display reset ends here, in the window it is bound to.
    if (host) g_GraphicsPlatform.reset = GraphicsResetM;
    else if (g_GraphicsPlatform.reset == GraphicsResetM) g_GraphicsPlatform.reset = nullptr;
}

void GraphicsResetM()
{
    // SafeToggleFullScreen flips whatever state it finds, so it is called only when the real state
    // differs from the wish and a flip lands on it.
    if (s_host && s_host->IsFullScreen() != wind_fullscreen) SafeToggleFullScreen();
    dbg_csol->Output("Calling GraphicsResetM\n");
    if (s_view) s_view->SetWaitForVBlank(g_Sync != 0);
}

// Puts the globals back to their starting values; the binding and the reset hook stay as they are,
// and the host is told nothing.
void MainWindow_ResetState()
{
    g_WindowFlags = 2;
    wind_fullscreen = g_CursorHidden = PassedInitialSetup = g_NeedsResizeAfterFullScreen = false;
    s_windowWasFullScreen = false;
    gMainWindowCursor = 0;
    g_InterpolatePixels = true;
    g_InitialScreenSizeX = g_InitialScreenSizeY = g_WindowWidth = g_WindowHeight = 0;
    wind_regionwidth = wind_regionheight = 0;
    g_WindowMinWidth = g_WindowMaxWidth = g_WindowMinHeight = g_WindowMaxHeight = -1;
    DisplayedGameName.clear();
}

// Only ever shrinks, and an axis whose usable size is zero or less sets no bound. A 1600x1200 game
// in 1280x800 first becomes 1280x960 (divided by 1.25), then about 1066.7x800 (divided by 1.2).
void Window_FitContent(int gameW, int gameH, int usableW, int usableH, float* w, float* h)
{
    float width = float(gameW), height = float(gameH);
    if (gameW > usableW && usableW > 0) {
        float r = float(gameW) / float(usableW);
        width = float(usableW);
        height = float(gameH) / r;
    }
    // Tests the height already scaled by the width step; with the game's own height the result
    // could be shrunk too far.
    if (height > float(usableH) && usableH > 0) {
        float r = height / float(usableH);
        width = width / r;
        height = float(usableH);
    }
    *w = width;
    *h = height;
}

// Each axis is held on its own, so the aspect ratio may change. The maximum is applied last and
// wins over a larger minimum; a minimum of -1 has no effect on a real size.
void Window_LimitResize(int proposedW, int proposedH, int* w, int* h)
{
    if (PassedInitialSetup && !(g_WindowFlags & kScreenResizable) && s_host) {
        s_host->GetContentSize(w, h);
        return;
    }
    // Content sizes throughout: the desktop's decoration never enters them.
    int rw = std::max(g_WindowMinWidth, proposedW);
    if (g_WindowMaxWidth > 0) rw = std::min(g_WindowMaxWidth, rw);
    int rh = std::max(g_WindowMinHeight, proposedH);
    if (g_WindowMaxHeight > 0) rh = std::min(g_WindowMaxHeight, rh);
    *w = rw;
    *h = rh;
}

// The globals keep the raw values, -1 included, for Window_LimitResize, while the host gets 0 in
// place of anything negative.
void Window_SetSizeLimits(int minW, int minH, int maxW, int maxH)
{
    g_WindowMinWidth = minW;
    g_WindowMinHeight = minH;
    g_WindowMaxWidth = maxW;
    g_WindowMaxHeight = maxH;
    if (s_host) s_host->SetSizeLimits(std::max(minW, 0), std::max(minH, 0), std::max(maxW, 0), std::max(maxH, 0));
}

void SetContentSize()
{
    if (!s_host) return;
    ShellDisplay d = WindowDisplay();
    float w, h;
    Window_FitContent(g_InitialScreenSizeX, g_InitialScreenSizeY, d.usable.w, d.usable.h, &w, &h);
    dbg_csol->Output("Setting content size to %f %f\n", double(w), double(h));
    // The fraction is cut off, so a fitted width of 1066.7 asks for 1066.
    s_host->SetContentSize(int(w), int(h));
}

// The flag makes repeated calls reach the host once. It changes without a host too.
void HideMouseCursor()
{
    if (g_CursorHidden) return;
    g_CursorHidden = true;
    if (s_host) s_host->ShowCursor(false);
}

void ShowMouseCursor()
{
    if (!g_CursorHidden) return;
    g_CursorHidden = false;
    if (s_host) s_host->ShowCursor(true);
}

void Window_ApplyCursor()
{
    if (g_CursorHidden || gMainWindowCursor == -1) HideMouseCursor();
    else ShowMouseCursor();
}

// Flags 0x62, for example, mean resizable, cursor shown and vertical blank awaited, without
// interpolation or full screen. The start-full-screen bit is only stored here, and the
// full-screen-allowed bit is read later by SafeToggleFullScreen.
void SetWindowOptions(uint32_t flags)
{
    g_WindowFlags = flags;
    Window_Center();
    g_InterpolatePixels = (flags & kScreenInterpolate) != 0;
    // A missing bit hides the cursor; a present one leaves it as it is.
    if (!(flags & kScreenShowCursor)) HideMouseCursor();
    if (s_view) s_view->SetWaitForVBlank((flags & kScreenWaitVBlank) != 0);
    Graphics::SetVSync((flags & kScreenWaitVBlank) != 0);
    if (s_host) s_host->SetResizable((flags & kScreenResizable) != 0);
    PassedInitialSetup = true;
    if (s_host) s_host->RaiseWindow();
}

void UpdateRoomSize()
{
    int w = g_InitialScreenSizeX, h = g_InitialScreenSizeY;
    SetContentSize();
    Window_ApplyCursor();
    if (s_host && s_host->IsFullScreen())
        dbg_csol->Output("updateRoomSize in full screen: the view keeps the display's size\n");
    // The view gets the full size asked for, even where the window was shrunk to fit the display.
    if (s_view) s_view->SetRenderSize(w, h);
}

void SetWindowSize(int width, int height)
{
    // Compares with the size the host last reported, which can be smaller than the one last asked
    // for.
    if (width == g_WindowWidth && height == g_WindowHeight) return;
    g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = width;
    g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = height;
    // Needs the globals set above, since it takes its size from them and not from arguments. Asked
    // for 1920x1080 on a usable 1280x1000, the view gets 1920x1080 and the host is asked for
    // 1280x720.
    UpdateRoomSize();
    if (s_host) {
        int w, h;
        s_host->GetContentSize(&w, &h);
        g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = w;
        g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = h;
        if (s_host->IsFullScreen()) {
            g_NeedsResizeAfterFullScreen = true;
            dbg_csol->Output("Setting needs resize flag in setwindowsize\n");
        }
    }
}

void SetWindowPosition(int x, int y)
{
    // Tests the wish, so moves are already ignored while a switch to full screen is pending.
    if (!s_host || wind_fullscreen) return;
    s_host->SetPosition(x, y);
}

// Centres in the whole display, not its usable part, and needs g_WindowWidth and g_WindowHeight
// set. A 1280 wide window on a 1920 wide display starting at x 1920 goes to 1920 + 320 = 2240.
void Window_Center()
{
    if (!s_host || wind_fullscreen) return;
    ShellDisplay d = WindowDisplay();
    s_host->SetPosition(d.bounds.x + int((d.bounds.w - g_WindowWidth) * 0.5),
                        d.bounds.y + int((d.bounds.h - g_WindowHeight) * 0.5));
}

int GetWindowX()
{
    int x = 0, y = 0;
    if (s_host) s_host->GetPosition(&x, &y);
    return x;
}

int GetWindowY()
{
    int x = 0, y = 0;
    if (s_host) s_host->GetPosition(&x, &y);
    return y;
}

void SetMousePosition(int x, int y)
{
    // Taking the pointer from another program's window would be rude: only with focus.
    if (s_host && s_host->HasFocus()) s_host->WarpMouse(x, y);
}

bool SafeToggleFullScreen()
{
    if (!s_host || !(g_WindowFlags & kScreenFullScreenAllowed)) return false;
    bool on = !s_host->IsFullScreen();
    // The windowed size is asked for while the window is still full screen, and so even if the
    // host then refuses to leave.
    if (!on) SetContentSize();
    // A refusal returns before the flags change, so the wish is kept.
    if (!s_host->SetFullScreen(on)) return false;
    // Both flags move together; otherwise Window_FollowDesktopFullScreen would take this switch
    // for one made by the desktop.
    wind_fullscreen = s_windowWasFullScreen = on;
    if (!on && g_NeedsResizeAfterFullScreen) {
        dbg_csol->Output("Call to updateRoomSize as we exited full screen\n");
        UpdateRoomSize();
    }
    Window_ApplyCursor();
    return true;
}

void Window_FollowDesktopFullScreen()
{
    if (!s_host) return;
    // Only a change of the window's own state counts: a wish of the game's still waiting for the
    // next reset, or one the options refused, is kept.
    const bool now = s_host->IsFullScreen();
    if (now != s_windowWasFullScreen) wind_fullscreen = now;
    s_windowWasFullScreen = now;
}

// Once the forced exit succeeds both flags are false, so the next reset does not go back to full
// screen.
void Window_ExitFullScreen()
{
    if (s_host && s_host->IsFullScreen() != wind_fullscreen) SafeToggleFullScreen();
    // An error shown over a full-screen game must be seen: leave it whatever the options say.
    if (s_host && s_host->IsFullScreen() && s_host->SetFullScreen(false)) wind_fullscreen = s_windowWasFullScreen = false;
}

// With no displays it returns 0 and leaves *out untouched. For a 1920x1080 screen at 0,0 and the
// query 1800,100 to 2000,300 the eight values are 1800, 100, 1920, 300, then 0, 0, 1920, 1080.
int Display_Get_Visible_Rects(double x1, double y1, double x2, double y2, double** out)
{
    int n = s_host ? s_host->DisplayCount() : 0;
    if (n <= 0) return 0;
    double* v = new double[size_t(n) * 8];
    for (int i = 0; i < n; ++i) {
        ShellDisplay d;
        s_host->GetDisplay(i, &d);
        double left = d.bounds.x, top = d.bounds.y;
        double right = left + d.bounds.w, bottom = top + d.bounds.h;
        double* r = v + i * 8;
        r[4] = left;
        r[5] = top;
        r[6] = right;
        r[7] = bottom;
        // The comparisons are strict: rectangles that merely touch do not overlap, and their first
        // four values are 0.
        bool overlap = x2 > left && y2 > top && right > x1 && bottom > y1;
        r[0] = overlap ? std::max(left, x1) : 0;
        r[1] = overlap ? std::max(top, y1) : 0;
        r[2] = overlap ? std::min(right, x2) : 0;
        r[3] = overlap ? std::min(bottom, y2) : 0;
    }
    *out = v;
    return n;
}

std::string RemoveBeginingAndEndQuotes(const std::string& text)
{
    // The cut comes before the quotes go, so a quoted name keeps at most 517 bytes.
    std::string s = text.substr(0, 519);
    if (!s.empty() && s[0] == '"') {
        s.erase(0, 1);
        if (!s.empty()) s.pop_back();
    }
    return s;
}

// MainWindow_Bind does not send a stored title, so a name given before binding reaches no window.
void PropagateGameName(const std::string& name)
{
    DisplayedGameName = RemoveBeginingAndEndQuotes(name);
    if (s_host) s_host->SetTitle(DisplayedGameName);
}
