#include "runner/gfx/display.h"

int g_DisplayWidth = 0, g_DisplayHeight = 0;
int g_DeviceWidth = 0, g_DeviceHeight = 0;
unsigned g_defaultFramebuffer = 0;
