/*
 * Defines the shared display and GUI mapping state, starting at unit scale, zero display offset
 * and no GUI size.
 */
#include "runner/layer/draw_room_state.h"

float g_DisplayScaleX = 1.0f, g_DisplayScaleY = 1.0f;
int32_t g_DisplayOffsetX = 0, g_DisplayOffsetY = 0;
int32_t g_GUI_Width = -1, g_GUI_Height = -1;
bool g_GUI_Maximise = false;
float g_GUI_Xoffset = GUI_OFFSET_UNSET, g_GUI_Yoffset = GUI_OFFSET_UNSET;
float g_GUI_X_Scale = 1.0f, g_GUI_Y_Scale = 1.0f;
bool g_InGUI_Zone = false;
