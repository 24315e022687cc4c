#pragma once
// Lights: the tables a script defines (uploaded to user shaders as they stand) and the light
// layer the lit built-in programs read, with its counts of enabled lights by kind; and the
// frustum planes a combined view-projection matrix gives.
#include <cstdint>

struct vxMatrix;

constexpr int kMaxLights = 8;

// The layer the lit built-in programs read.
extern uint32_t g_LightFlags;  // bit i: light i enabled
extern int g_LightTypes[kMaxLights];  // 0 directional, 1 point
extern float g_LightPos[kMaxLights][4];  // directional (nx, ny, nz, 0), point (x, y, z, 1)
extern float g_LightRange[kMaxLights];
extern float g_LightColour[kMaxLights][4];
extern float g_LightAmbient[4];
extern int g_HighestUsedLight;
extern int g_NumUsedDirectionalLights, g_NumUsedPointLights;
extern int g_MaxUsedLights;  // the larger count of one kind; picks the lit program's size

// The script's own tables, for user shaders.
extern uint32_t g_AmbientColour;  // red in the low byte, alpha in the high byte
extern float g_Light_Direction[kMaxLights][4];
extern float g_Light_Point[kMaxLights][4];
extern float g_Light_Colours[kMaxLights][4];
extern float g_Light_Enable[kMaxLights];
extern int g_Light_Type[kMaxLights];
extern bool g_LightingEnabled;

// Indices are taken modulo 8. Colours are 0xAABBGGRR.
void GR_3D_Set_Ambient(uint32_t colour);
void GR_3D_Light_Define_Direction(int index, float x, float y, float z, uint32_t colour);
void GR_3D_Light_Define_Point(int index, float x, float y, float z, float range, uint32_t colour);
void GR_3D_Light_Enable(int index, bool enable);
void GR_3D_Light_Set_Ambient();
void GR_3D_Light_Update(int index);
void GR_D3D_Lights_Resume();

// Planes left, right, top, bottom, near, far as (a, b, c, d), normalised.
extern float g_Frustrum[6][4];
void BuildFrustum(const vxMatrix* m);
// 1 unless the sphere lies wholly outside one of the planes.
float Frustum_TestSphere(float x, float y, float z, float radius);
