#pragma once
// What the drawing core needs of the light layer, which is not built yet: the lights the lit
// built-in programs receive and those a user shader's light uniforms are loaded from. The least
// form: all lights off.
#include <cstdint>

constexpr int kMaxLights = 8;

// For the lit built-in programs.
extern uint32_t g_LightFlags;  // bit i: light i enabled
extern int g_LightTypes[kMaxLights];  // 0 directional, 1 point
extern float g_LightPos[kMaxLights][3];  // direction or position
extern float g_LightRange[kMaxLights];
extern float g_LightColour[kMaxLights][4];
extern float g_LightAmbient[4];
extern int g_MaxUsedLights;  // 0-8: the larger count of enabled lights of one kind

// For user shaders.
extern uint32_t g_AmbientColour;  // red in the low byte, alpha in the high byte
extern float g_Light_Direction[kMaxLights][4];
extern float g_Light_Point[kMaxLights][4];
extern float g_Light_Colour[kMaxLights][4];
extern float g_Light_Enable[kMaxLights];
extern bool g_LightingEnabled;
