#pragma once
// The draw colour and alpha and the untextured 2D shapes, all written as vertices into the one
// vertex batch. Small offsets on the vertices decide which pixels light: points, lines, triangles
// and outlines move by a hundredth of a pixel, filled rectangles reach one pixel further.
#include <cstdint>

struct RValue;
struct VXTPageEntry;

extern uint32_t Draw_Color;  // engine colour 0xBBGGRR with the draw alpha in the top byte
extern int Draw_Alpha;  // 0-255
extern int g_circle_steps;
extern float g_circle_cos[68], g_circle_sin[68];

// Colour helpers.
inline uint32_t GR_Color_To_D3DColor(uint32_t colour, int alpha) { return uint32_t(alpha) << 24 | (colour & 0xFFFFFF); }
int ConvertAlpha(float alpha);
uint32_t GR_Color_Merge(uint32_t c1, uint32_t c2, float t);

void VXKVL_draw_set_colour(int colour);
void VXKVL_draw_set_alpha(float alpha);
void GR_Draw_Set_Color4(int a, int b, int c, float alpha);
int GR_Draw_Create_Color(int r, int g, int b);
uint32_t GR_Draw_Get_Color();
float GR_Draw_Get_Alpha();

void GR_Draw_Clear(unsigned colour);
void GR_Draw_Clear_Alpha(unsigned colour, float alpha);

void VXKVL_draw_point(float x, float y);
void VXKVL_draw_point_ext(float x, float y, uint32_t c);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w);
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                          uint32_t c3, bool outline);
void VXKVL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                           bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_Circle_Ext(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                           bool outline);
// A shaft from the first point to the second and a head at the second, `size` long at most.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t cmin,
                       uint32_t cmid, uint32_t cmax, int direction, bool showBack, bool showBorder);
void GR_Draw_Circle_Precision(int n);
int GR_Draw_Get_Circle_Precision();

// User primitives: at most kMaxPrimVerts vertices between Begin and End; later ones are dropped.
constexpr int kMaxPrimVerts = 1001;
extern int g_NumPrims;
// The texture is a script value: a texture id, -1 for none, or a texture-page entry.
void GR_Draw_Primitive_Begin(int type, const RValue* texture);
void GR_Draw_Vertex(float x, float y);
void GR_Draw_Vertex_Color(float x, float y, uint32_t c, float alpha);
void GR_Draw_Vertex_Texture(float x, float y, float u, float v);
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t c, float alpha);
void GR_Draw_Primitive_End();

void INITIALIZE_Graphics_Draw();
// At shut-down: open and registered vertex formats, every surface and the target stack.
void GR_Draw_Finish();
