#pragma once
// What scripts may change of the main window: its caption, colour, size limits, pointer shape,
// position and size, and full screen. Full screen is a wish taken up between frames, when the
// display is reset, never in the middle of drawing one.
#include <cstdint>
#include <string>

extern uint32_t g_WindowColour;  // 0xBBGGRR; the colour around the game's picture
// Set to 1 to have the display reset before the next frame.
extern int32_t g_DoReset;

void GR_Window_Set_Caption(const char* text, bool fromGame);
std::string GR_Window_Get_Caption();
void GR_Window_Set_Color(uint32_t colour);
uint32_t GR_Window_Get_Color();
// Sizes of 0 or less remove the limit.
void GR_Window_Set_Min_Width(int w);
void GR_Window_Set_Max_Width(int w);
void GR_Window_Set_Min_Height(int h);
void GR_Window_Set_Max_Height(int h);
// Cursor values: -1 none, 0 the default, -2 downwards the shapes of the cursor constants.
void GR_Window_Set_Cursor(int cursor);
int GR_Window_Get_Cursor();
// Full screen as the game last asked for it (or as the desktop last switched the window).
void GR_Window_Set_FullScreen(bool on);
bool GR_Window_Get_FullScreen();
void GR_Window_Set_Position(int x, int y);
void GR_Window_Set_Size(int w, int h);
void GR_Window_Set_Rectangle(int x, int y, int w, int h);
void GR_Window_Center();
int GR_Window_Get_X();
int GR_Window_Get_Y();
int GR_Window_Get_Width();
int GR_Window_Get_Height();
int GR_Window_Mouse_Get_X();
int GR_Window_Mouse_Get_Y();
void GR_Window_Mouse_Set(int x, int y);

// Takes up a pending reset through the drawing core's (Graphics::GraphicsReset): a full-screen
// wish that differs from the window's state switches it, and the window waits for the vertical
// blank as Graphics::SetVSync last said. Answers whether a reset was pending.
bool GR_Window_ApplyReset();
// Back to the start-up state (tests and a restarted game).
void GR_Window_ResetState();
