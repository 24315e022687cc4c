#pragma once
// How room drawing maps the application surface onto the window and the GUI onto the screen:
// the display scale and offset and the GUI size, offsets and scales. The least form: plain
// state for the room drawing and the GUI built-ins to come.
#include <cstdint>

// An offset holding this value was never given; the GUI is then centred.
constexpr float GUI_OFFSET_UNSET = 2147483648.0f;

extern float g_DisplayScaleX, g_DisplayScaleY;
extern int32_t g_DisplayOffsetX, g_DisplayOffsetY;
extern int32_t g_GUI_Width, g_GUI_Height;  // negative: not set
extern bool g_GUI_Maximise;
extern float g_GUI_Xoffset, g_GUI_Yoffset;
extern float g_GUI_X_Scale, g_GUI_Y_Scale;
extern bool g_InGUI_Zone;  // while the GUI events run
