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

// The text block of the graphics registration: draw_get_font ... draw_text_ext_transformed_colour.
void InitTextFunctions();
// The font block of the asset registration: font_exists ... font_delete.
void InitFontResourceFunctions();
// The font_texture_page_size row: the starting side of glyph-cache textures.
class CInstance;
struct RValue;
bool GV_FontTexturePageSize(CInstance*, int, RValue* r);
bool SV_FontTexturePageSize(CInstance*, int, RValue* v);

// Direct entry points of the text built-ins for compiled scripts.
void VXKVL_draw_set_font(int font);
void VXKVL_draw_set_halign(int halign);
void VXKVL_draw_set_valign(int valign);
void VXKVL_draw_text(float x, float y, const char* text);
void VXKVL_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle);
void VXKVL_draw_text_color(float x, float y, const char* text, int c1, int c2, int c3, int c4, float alpha);
void VXKVL_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha);
void VXKVL_draw_text_ext_color(float x, float y, const char* text, int sep, int w, int c1, int c2, int c3, int c4,
                               float alpha);
void VXKVL_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int w, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha);
