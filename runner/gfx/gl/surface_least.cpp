/*
 * Defines the drawn-to target's width and height, zero until set.
 */
#include "runner/gfx/gl/surface_least.h"

int g_CurrFBOWidth = 0, g_CurrFBOHeight = 0;
