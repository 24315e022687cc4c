#pragma once
// Registration of the 3D, GPU-state and light built-ins (Init3DFunctions), and the blocks of
// the graphics built-ins this module owns, each registered where the graphics registration
// calls it so the table order stays the one compiled games were resolved against.
#include <cstdint>

struct vxMatrix;

void Init3DFunctions();
// Parts of Init3DFunctions, in its order.
void InitGpuFunctions();
void InitLightFunctions();

// The script's matrix stack: plain data, it never changes the current transform.
constexpr int kMatStackTop = 50;
extern vxMatrix g_matstack[kMatStackTop + 1];
extern int32_t g_matstacktop;

// The asset-information block of the graphics registration: sprite_get_uvs ... texture_get_uvs.
void InitAssetInfoFunctions();
