/*
 * Defines the light tables and flags with their starting values only: no light is enabled, the
 * ambient light is black and lighting is off.
 */
#include "runner/gfx/lights_least.h"

uint32_t g_LightFlags = 0;
int g_LightTypes[kMaxLights] = {};
float g_LightPos[kMaxLights][3] = {};
float g_LightRange[kMaxLights] = {};
float g_LightColour[kMaxLights][4] = {};
float g_LightAmbient[4] = {0, 0, 0, 1};
int g_MaxUsedLights = 0;

uint32_t g_AmbientColour = 0;
float g_Light_Direction[kMaxLights][4] = {};
float g_Light_Point[kMaxLights][4] = {};
float g_Light_Colour[kMaxLights][4] = {};
float g_Light_Enable[kMaxLights] = {};
bool g_LightingEnabled = false;
