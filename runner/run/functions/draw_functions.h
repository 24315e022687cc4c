#pragma once
// The drawing built-ins' blocks of the graphics registration (colours, shapes, primitives and
// sprites, each called where InitGraphicFunctions places it) and the direct entry points that
// compiled scripts call without the built-in table.
#include <cstdint>

class CInstance;
class CPath;

void InitScreenSaveFunctions();  // screen_save ... draw_getpixel_ext
void InitColourFunctions();  // draw_set_color ... draw_clear_alpha
void InitShapeFunctions();  // draw_point ... draw_path
void InitColouredShapeFunctions();  // draw_point_color ... draw_ellipse_colour
void InitPrimitiveFunctions();  // draw_get_circle_precision ... draw_vertex_texture_colour
void InitSpriteDrawFunctions();  // draw_self ... draw_sprite_tiled_ext

// The part of the window screen_save_part grabs: a negative corner shortens the size, and the
// size is cut at the window's edge. A width or height of 0 or less means nothing to save.
struct ScreenPart {
    int x, y, w, h;
};
ScreenPart ClampScreenPart(int x, int y, int w, int h, int windowWidth, int windowHeight);

// The path as a line strip in the draw colour: at its own coordinates, or moved so that its
// start lies at (x, y).
void Path_Draw(const CPath* path, float x, float y, bool absolute);

int32_t VXKVL_make_color_rgb(int32_t red, int32_t green, int32_t blue);
int32_t VXKVL_color_get_red(int64_t colour);
int32_t VXKVL_color_get_green(int64_t colour);
int32_t VXKVL_color_get_blue(int64_t colour);

// A negative sub-image is the instance's frame truncated toward zero (the built-ins floor it).
void VXKVL_draw_self(CInstance* self);
void VXKVL_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y);
void VXKVL_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                           float rot, int colour, float alpha);
void VXKVL_draw_sprite_part(CInstance* self, int sprite, int subimg, float left, float top, float width, float height,
                            float x, float y);
