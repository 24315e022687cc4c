#pragma once
// The game's options from the OPTN chunk: window and key switches, error handling, the sandbox
// switch and the named constants. Most values are only recorded for the window and tools.
#include <cstdint>

extern bool option_fullscreen, option_interpolate, option_noborder, option_showcursor, option_sizeable,
    option_stayontop, option_nobuttons, option_freeze, option_screenkey, option_helpkey, option_quitkey, option_savekey,
    option_screenshotkey, option_closeesc, option_showprogress, option_loadtransparent, option_scaleprogress,
    option_writeerrors, option_variableerrors, option_CreationEventOrder, option_use_front_touch, option_use_rear_touch;
extern int option_scale, option_windowcolor, option_sync_vertex, option_priority, option_loadalpha;
extern uint8_t* option_WADloadimage;
extern char** option_const_val;
extern int g_GameVersionMajor, g_GameVersionMinor;
extern uint32_t g_DrawColour, g_InitialDrawColour;

void Option_Init();
void Option_Quit();
bool Option_Load(uint8_t* body, uint32_t size, uint8_t* file);
