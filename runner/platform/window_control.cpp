/*
 * Carries out window requests by passing them to the shell host or to the main window's functions,
 * and keeps the state needed to answer questions about them. Caption and pointer shape reach the
 * host at once if there is one. Full screen only sets a flag and asks for a reset, which
 * GR_Window_ApplyReset later performs.
 */
#include "runner/platform/window_control.h"

#include "runner/gfx/gl/context.h"
#include "runner/platform/input.h"
#include "runner/platform/main_window.h"

uint32_t g_WindowColour = 0;
int32_t g_DoReset = 0;

namespace {

std::string s_caption;
// Tells a caption set to empty text from one never set, for which the game's name is returned.
bool s_captionSet = false;

// Several values share a shape, such as -7 and -15; values not listed, 0 and -2 among them, give
// the arrow.
ShellCursor ShapeOf(int cursor)
{
    switch (cursor) {
    case -3:
        return ShellCursor::Cross;
    case -4:
        return ShellCursor::Beam;
    case -6:
        return ShellCursor::SizeNESW;
    case -7:
    case -15:
        return ShellCursor::SizeNS;
    case -8:
        return ShellCursor::SizeNWSE;
    case -9:
    case -14:
        return ShellCursor::SizeWE;
    case -11:
    case -17:
    case -19:
        return ShellCursor::Wait;
    case -12:
    case -16:
    case -21:
        return ShellCursor::Hand;
    case -13:
    case -18:
        return ShellCursor::No;
    case -22:
        return ShellCursor::SizeAll;
    default:
        return ShellCursor::Arrow;
    }
}

// The four limits are handed over together, so each setter changes its own and sends the others
// along as they stand.
void ApplyLimits() { Window_SetSizeLimits(g_WindowMinWidth, g_WindowMinHeight, g_WindowMaxWidth, g_WindowMaxHeight); }

}  // namespace

void GR_Window_Set_Caption(const char* text, bool)
{
    s_caption = text ? text : "";
    s_captionSet = true;
    if (IShellHost* host = MainWindow_Host()) host->SetTitle(s_caption);
}

std::string GR_Window_Get_Caption() { return s_captionSet ? s_caption : DisplayedGameName; }

// Only the low 24 bits are kept: 0xFF112233 becomes 0x112233.
void GR_Window_Set_Color(uint32_t colour) { g_WindowColour = colour & 0xFFFFFF; }
uint32_t GR_Window_Get_Color() { return g_WindowColour; }

void GR_Window_Set_Min_Width(int w)
{
    g_WindowMinWidth = w > 0 ? w : -1;
    ApplyLimits();
}

void GR_Window_Set_Max_Width(int w)
{
    g_WindowMaxWidth = w > 0 ? w : -1;
    ApplyLimits();
}

void GR_Window_Set_Min_Height(int h)
{
    g_WindowMinHeight = h > 0 ? h : -1;
    ApplyLimits();
}

void GR_Window_Set_Max_Height(int h)
{
    g_WindowMaxHeight = h > 0 ? h : -1;
    ApplyLimits();
}

void GR_Window_Set_Cursor(int cursor)
{
    gMainWindowCursor = cursor;
    // Hiding leaves the shape alone; any other value shows the pointer again before choosing its
    // shape.
    if (cursor == -1) {
        HideMouseCursor();
        return;
    }
    ShowMouseCursor();
    if (IShellHost* host = MainWindow_Host()) host->SetCursorShape(ShapeOf(cursor));
}

int GR_Window_Get_Cursor() { return gMainWindowCursor; }

// The flag answers the wish at once; the window follows it at the next display reset, when the
// game's options allow the switch.
void GR_Window_Set_FullScreen(bool on)
{
    wind_fullscreen = on;
    g_DoReset = 1;
}

bool GR_Window_Get_FullScreen() { return wind_fullscreen; }

void GR_Window_Set_Position(int x, int y) { SetWindowPosition(x, y); }
void GR_Window_Set_Size(int w, int h)
{
    // Both sizes must be positive, or the request is ignored as a whole.
    if (w > 0 && h > 0) SetWindowSize(w, h);
}
void GR_Window_Set_Rectangle(int x, int y, int w, int h)
{
    // A size that is ignored does not stop the move that follows.
    GR_Window_Set_Size(w, h);
    SetWindowPosition(x, y);
}
void GR_Window_Center() { Window_Center(); }
int GR_Window_Get_X() { return GetWindowX(); }
int GR_Window_Get_Y() { return GetWindowY(); }

int GR_Window_Get_Width()
{
    // The stored sizes are the answer when there is no host to ask.
    int w = g_WindowWidth, h = g_WindowHeight;
    if (IShellHost* host = MainWindow_Host()) host->GetContentSize(&w, &h);
    return w;
}

int GR_Window_Get_Height()
{
    int w = g_WindowWidth, h = g_WindowHeight;
    if (IShellHost* host = MainWindow_Host()) host->GetContentSize(&w, &h);
    return h;
}

int GR_Window_Mouse_Get_X() { return g_MouseX; }
int GR_Window_Mouse_Get_Y() { return g_MouseY; }
void GR_Window_Mouse_Set(int x, int y) { SetMousePosition(x, y); }

bool GR_Window_ApplyReset()
{
    if (!g_DoReset) return false;
    // Cleared before the reset runs, so a request made during it stays pending for the next call.
    g_DoReset = 0;
    Graphics::GraphicsReset();
    return true;
}

void GR_Window_ResetState()
{
    // Only the stored values are reset; the host is not told, so a title already shown stays.
    s_caption.clear();
    s_captionSet = false;
    g_WindowColour = 0;
    g_DoReset = 0;
}
