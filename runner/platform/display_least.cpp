/*
 * Defines the drawing size and framebuffer id, zero until set.
 */
#include "runner/platform/display_least.h"

int g_DeviceWidth = 0, g_DeviceHeight = 0;
unsigned g_defaultFramebuffer = 0;
