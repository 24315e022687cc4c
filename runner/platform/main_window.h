#pragma once
// The main window's behaviour: the options the game asks for, the content size fitted into the
// usable part of its display, size limits, full screen, the cursor, the pointer and the title.
#include <cstdint>
#include <string>

#include "runner/gfx/gl/context.h"
#include "runner/platform/shell_host.h"

class GLView;

// Window option bits of the game data.
constexpr uint32_t kScreenStartFullScreen = 0x1;
constexpr uint32_t kScreenWaitVBlank = 0x2;
constexpr uint32_t kScreenInterpolate = 0x8;
constexpr uint32_t kScreenShowCursor = 0x20;
constexpr uint32_t kScreenResizable = 0x40;
constexpr uint32_t kScreenFullScreenAllowed = 0x80;

extern uint32_t g_WindowFlags;  // the option bits in force
extern bool wind_fullscreen;
extern bool g_CursorHidden;
extern int gMainWindowCursor;  // -1: the game wants no cursor
extern bool PassedInitialSetup;
extern bool g_NeedsResizeAfterFullScreen;
extern int g_InitialScreenSizeX, g_InitialScreenSizeY;
extern int g_WindowWidth, g_WindowHeight;
extern int wind_regionwidth, wind_regionheight;
// Content-size limits of a resizable window; -1 is none, and a maximum counts only when positive.
extern int g_WindowMinWidth, g_WindowMaxWidth, g_WindowMinHeight, g_WindowMaxHeight;
extern std::string DisplayedGameName;

// The window and view the functions below act on; none bound, they do nothing.
void MainWindow_Bind(IShellHost* host, GLView* view);
void MainWindow_ResetState();
// The bound host, null when none.
IShellHost* MainWindow_Host();
// The application window and the view's GL context, as native handles; null before they exist.
void* GetWindow();
void* GetOglContext();

// The game's size fitted into the usable area, keeping its aspect ratio.
void Window_FitContent(int gameW, int gameH, int usableW, int usableH, float* w, float* h);
// A proposed content size held inside the limits (or at the current size when the options
// forbid resizing).
void Window_LimitResize(int proposedW, int proposedH, int* w, int* h);

void SetWindowOptions(uint32_t flags);
void SetContentSize();
void UpdateRoomSize();
void SetWindowSize(int width, int height);
void SetWindowPosition(int x, int y);
void Window_Center();
int GetWindowX();
int GetWindowY();
void SetMousePosition(int x, int y);
void HideMouseCursor();
void ShowMouseCursor();
void Window_ApplyCursor();
void Window_SetSizeLimits(int minW, int minH, int maxW, int maxH);
// Switching is allowed only by the full-screen option; answers whether the window switched.
bool SafeToggleFullScreen();
// The shell's part of a display reset: the window follows the full-screen wish and waits for the
// vertical blank as g_Sync says. The drawing core's reset reaches it through the graphics
// platform's reset hook, which binding a window sets.
void GraphicsResetM();
// After the desktop has switched the window into or out of full screen, the flag says so.
void Window_FollowDesktopFullScreen();
void Window_ExitFullScreen();
// Screen rectangles and their overlap with the query rectangle, eight values per screen into a
// new array the caller deletes; answers the number of screens.
int Display_Get_Visible_Rects(double x1, double y1, double x2, double y2, double** out);
// Drops one pair of surrounding double quotes; the result is cut to 519 bytes.
std::string RemoveBeginingAndEndQuotes(const std::string& text);
void PropagateGameName(const std::string& name);
