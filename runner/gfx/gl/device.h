#pragma once
// The device-level graphics layer: bringing graphics up and down, the viewport, the drawing
// region, pixel reads of the window, and named state changes that all end as pending states.
#include <cstdint>

struct Texture;

extern int region_width, region_height;
// The 1x1 opaque white texture made when graphics come up: its id (-1 while absent) and record.
extern int g_SolidWhiteTexture;
extern Texture* g_SolidWhiteTexturePtr;
void _CreateBlankTexture();
void _DestroyBlankTexture();
extern int g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH;

bool GR_D3D_Init(void* window, int width, int height, int flags);
void GR_D3D_Settings_Init();
// Frees every surface, resets the device through the shell, clears and sends every state again.
bool GR_D3D_Reset();
void GR_D3D_PartialReset();
void GR_D3D_End();
// At shut-down: the built-in and user programs, the batch's program ids and every texture's GPU
// copy (surfaces' too) let go, while the context is still current.
void FINALIZE_Graphics_Display();
bool GR_D3D_Refresh();
void GR_D3D_Set_View_Port(int x, int y, int w, int h);
void GR_D3D_Set_Region(int w, int h);
void GR_D3D_Get_Region(int& width, int& height);
// The whole region, top row first, or null; w and h come back as grabbed.
uint8_t* GR_D3D_Screenshot_Full(int* w, int* h);
// The window pixel at (x, y) as red in the low byte, or 0 when nothing can be read there.
uint32_t GR_D3D_GetPixel(int x, int y);

void GR_D3D_Set_Blend_Ext(int src, int dest);
void GR_D3D_Set_Blend(int mode);
void GR_D3D_Set_Colour_Write_Enable(bool r, bool g, bool b, bool a);
void GR_D3D_Set_Culling(bool on);
void GR_D3D_Set_Lighting(bool on);
void GR_D3D_Set_Shading(bool smooth);
void GR_D3D_Set_Fog(bool on, unsigned colour, short start, short end);
void GR_D3D_Set_Z_Write_Enable(bool on);
void GR_D3D_Set_Alpha_Test_Enable(bool on);
void GR_D3D_Set_Alpha_Test_Ref(unsigned ref);
void GR_D3D_Set_Alpha_Test_Func(unsigned func);
void GR_D3D_Set_Texture_Interpolation(bool linear);
void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool linear);
void GR_D3D_Set_Texture_Repeat(bool repeat);
void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool repeat);
void GR_D3D_Set_Texture_Blending(bool on);
bool GR_D3D_Get_Alpha_Test_Enable();
unsigned GR_D3D_Get_Alpha_Test_Ref();
unsigned GR_D3D_Get_Alpha_Test_Func();
bool GR_D3D_Get_Texture_Interpolation();
bool GR_D3D_Get_Texture_Repeat();
bool GR_D3D_Get_Texture_Repeat_Ext(int stage);

namespace Graphics {
int FogType();
void Init();
}  // namespace Graphics
