#include "runner/run/graphic_functions.h"

#include "runner/builtins/graphics_builtins.h"

// The blocks in their fixed order. Blocks whose built-ins the runner does not have yet keep
// their place here as comments, so the order stays visible: screen saving and pixel reads;
// colours and clearing; plain and coloured shapes; primitives and circle precision; text;
// sprite drawing; skeletons.
void InitGraphicFunctions()
{
    InitDisplayFunctions();
    InitWindowFunctions();
    // screen_save ... draw_getpixel_ext
    // draw_set_color ... draw_clear_alpha
    // draw_point ... draw_path
    // draw_point_color ... draw_ellipse_colour
    // draw_get_circle_precision ... draw_vertex_texture_colour
    InitAssetInfoFunctions();
    InitTextFunctions();
    // draw_self ... draw_sprite_tiled_ext
    InitCornerIdFunction();
    InitSurfaceFunctions();
    // skeleton_animation_set ... skeleton_find_slot
    InitVectorAAFunctions();
}
