// The 2D shape built-ins, plain and coloured, the circle precision and user primitives built
// vertex by vertex. They read their arguments and hand them to the primitive layer.
#include <cstdint>

#include "runner/core/colour.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/run/functions/draw_functions.h"

namespace {

// Only the result and the argument array are named, so a body cannot see the calling instances or
// the argument count. It relies on the count given at registration to cover each index it reads.
#define SHAPE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* a)

float Arg(RValue* a, int n) { return VXGetFloat(a, n); }
// Colours are read as signed integers and reinterpreted with their bits unchanged, so -1 becomes
// 0xFFFFFFFF.
uint32_t C(RValue* a, int n) { return uint32_t(VXGetInt32(a, n)); }
bool B(RValue* a, int n) { return VXGetBool(a, n); }
// Flags of the few shapes that count any positive real as set.
bool AboveZero(RValue* a, int n) { return VXGetFloat(a, n) > 0.0f; }

SHAPE_BUILTIN(F_DrawPoint) { VXKVL_draw_point(Arg(a, 0), Arg(a, 1)); }
SHAPE_BUILTIN(F_DrawLine) { GR_Draw_Line(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3)); }
SHAPE_BUILTIN(F_DrawLineWidth) { GR_Draw_Line_Width(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4)); }
SHAPE_BUILTIN(F_DrawRectangle) { VXKVL_draw_rectangle(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), B(a, 4)); }
// The plain version fixes both corner radii at 10. The _EXT version takes them from arguments 4
// and 5, which moves the outline flag from 4 to 6.
SHAPE_BUILTIN(F_DrawRoundRect) { GR_Draw_RoundRect(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), 10, 10, B(a, 4)); }
SHAPE_BUILTIN(F_DrawRoundRect_EXT)
{
    GR_Draw_RoundRect(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), AboveZero(a, 6));
}
SHAPE_BUILTIN(F_DrawTriangle)
{
    // The flag goes through AboveZero, so 0.25 counts as set. The coloured triangle reads its flag
    // with B instead.
    GR_Draw_Triangle(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), AboveZero(a, 6));
}
SHAPE_BUILTIN(F_DrawCircle) { GR_Draw_Circle(Arg(a, 0), Arg(a, 1), Arg(a, 2), B(a, 3)); }
SHAPE_BUILTIN(F_DrawEllipse) { GR_Draw_Ellipse(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), B(a, 4)); }
SHAPE_BUILTIN(F_DrawArrow) { GR_Draw_Arrow(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4)); }
SHAPE_BUILTIN(F_DrawButton) { GR_Draw_Button(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), B(a, 4)); }
SHAPE_BUILTIN(F_DrawHealthbar)
{
    // The script passes only the colours for the two ends of the range. The middle one is derived
    // by merging them at 0.5, halfway between.
    const uint32_t back = C(a, 5), cmin = C(a, 6), cmax = C(a, 7);
    GR_Draw_Healthbar(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), back, cmin, Color_Merge(cmin, cmax, 0.5f),
                      cmax, VXGetInt32(a, 8), B(a, 9), B(a, 10));
}
SHAPE_BUILTIN(F_DrawPath)
{
    CPath* path = Path_Data(VXGetInt32(a, 0));
    // A missing path is reported and nothing is drawn, as Path_Draw dereferences its pointer
    // without a test.
    if (!path) {
        VXErrorC("Trying to drawn non-existing path.");
        return;
    }
    // With the absolute flag set the path keeps its own coordinates, and arguments 1 and 2 are not
    // read.
    if (B(a, 3)) Path_Draw(path, 0, 0, true);
    else Path_Draw(path, Arg(a, 1), Arg(a, 2), false);
}

SHAPE_BUILTIN(F_DrawPointExt) { VXKVL_draw_point_ext(Arg(a, 0), Arg(a, 1), C(a, 2)); }
SHAPE_BUILTIN(F_DrawLineExt) { GR_Draw_Line_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), C(a, 4), C(a, 5)); }
SHAPE_BUILTIN(F_DrawLineWidthExt)
{
    GR_Draw_Line_Width_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), C(a, 5), C(a, 6));
}
SHAPE_BUILTIN(F_DrawRectangleExt)
{
    // Four colours, arguments 4 to 7, sit between the coordinates and the outline flag, one for
    // each corner.
    GR_Draw_Rectangle_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
SHAPE_BUILTIN(F_DrawRoundRectColour)
{
    GR_Draw_RoundRect_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), 10, 10, C(a, 4), C(a, 5), B(a, 6));
}
SHAPE_BUILTIN(F_DrawRoundRectColour_EXT)
{
    GR_Draw_RoundRect_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
SHAPE_BUILTIN(F_DrawTriangleExt)
{
    GR_Draw_Triangle_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), C(a, 6), C(a, 7), C(a, 8),
                         B(a, 9));
}
SHAPE_BUILTIN(F_DrawCircleExt) { GR_Draw_Circle_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), C(a, 3), C(a, 4), B(a, 5)); }
SHAPE_BUILTIN(F_DrawEllipseExt)
{
    GR_Draw_Ellipse_Ext(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), C(a, 4), C(a, 5), B(a, 6));
}

SHAPE_BUILTIN(F_DrawGetCirclePrecision)
{
    // The old value is released before being overwritten, so whatever it held is not leaked.
    FREE_RValue(&result);
    result = MakeReal(GR_Draw_Get_Circle_Precision());
}
SHAPE_BUILTIN(F_DrawSetCirclePrecision) { GR_Draw_Circle_Precision(VXGetInt32(a, 0)); }
// Begin, the vertex calls and end each forward a single call. The primitive under construction is
// kept by the primitive layer, not here.
SHAPE_BUILTIN(F_DrawPrimitiveBegin) { GR_Draw_Primitive_Begin(VXGetInt32(a, 0), nullptr); }
// The texture argument is handed on as a raw value, leaving its interpretation to the primitive
// layer.
SHAPE_BUILTIN(F_DrawPrimitiveBeginTexture) { GR_Draw_Primitive_Begin(VXGetInt32(a, 0), &a[1]); }
SHAPE_BUILTIN(F_DrawPrimitiveEnd) { GR_Draw_Primitive_End(); }
SHAPE_BUILTIN(F_DrawVertex) { GR_Draw_Vertex(Arg(a, 0), Arg(a, 1)); }
SHAPE_BUILTIN(F_DrawVertexColor) { GR_Draw_Vertex_Color(Arg(a, 0), Arg(a, 1), C(a, 2), Arg(a, 3)); }
SHAPE_BUILTIN(F_DrawVertexTexture) { GR_Draw_Vertex_Texture(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3)); }
SHAPE_BUILTIN(F_DrawVertexTextureColor)
{
    // Texture coordinates come before colour and alpha: arguments 2 and 3, then 4 and 5. Alpha is
    // read as a float, unlike the colour.
    GR_Draw_Vertex_Texture_Color(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), C(a, 4), Arg(a, 5));
}

// Registers one routine under both spellings with a single argument count, so the two names cannot
// drift apart.
void AddBoth(const char* color, const char* colour, TRoutine f, int argc)
{
    Function_Add(color, f, argc, false);
    Function_Add(colour, f, argc, false);
}

}  // namespace

// Draws the path's computed points as one line strip. Unless absolute is set, the whole path is
// shifted so that its start falls on x, y.
void Path_Draw(const CPath* path, float x, float y, bool absolute)
{
    const int n = path->GetComputedCount();
    if (n <= 0) return;
    float dx = 0, dy = 0;
    if (!absolute) {
        float sx = 0, sy = 0, speed = 0;
        // The shift is measured from the position at 0. A path starting at (100, 50) drawn at (10,
        // 20) gives dx = -90 and dy = -30, so its point (110, 60) lands on (20, 30).
        path->GetPosition(0, &sx, &sy, &speed);
        dx = x - sx, dy = y - sy;
    }
    // Exactly n vertices are requested, and the loop must fill every one of them. If no space is
    // given, the path is simply not drawn.
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_LineStrip, nullptr, kLayoutColour, n));
    if (!v) return;
    for (int i = 0; i < n; ++i) {
        const SPathComputed& p = path->GetComputed(i);
        // All vertices share the current depth and draw colour, so the strip has a single colour.
        v[i] = {p.x + dx, p.y + dy, GR_Depth, Draw_Color};
    }
}

// The number after each routine is its argument count and must exceed the highest index the
// routine reads. The health bar reads up to index 10 and is registered with 11.
void InitShapeFunctions()
{
    Function_Add("draw_point", F_DrawPoint, 2, false);
    Function_Add("draw_line", F_DrawLine, 4, false);
    Function_Add("draw_line_width", F_DrawLineWidth, 5, false);
    Function_Add("draw_rectangle", F_DrawRectangle, 5, false);
    Function_Add("draw_roundrect", F_DrawRoundRect, 5, false);
    Function_Add("draw_roundrect_ext", F_DrawRoundRect_EXT, 7, false);
    Function_Add("draw_triangle", F_DrawTriangle, 7, false);
    Function_Add("draw_circle", F_DrawCircle, 4, false);
    Function_Add("draw_ellipse", F_DrawEllipse, 5, false);
    Function_Add("draw_arrow", F_DrawArrow, 5, false);
    Function_Add("draw_button", F_DrawButton, 5, false);
    Function_Add("draw_healthbar", F_DrawHealthbar, 11, false);
    Function_Add("draw_path", F_DrawPath, 4, false);
}

// Colours add to the counts of the plain shapes: a rectangle has 4 coordinates, 4 colours and a
// flag, hence 9.
void InitColouredShapeFunctions()
{
    AddBoth("draw_point_color", "draw_point_colour", F_DrawPointExt, 3);
    AddBoth("draw_line_color", "draw_line_colour", F_DrawLineExt, 6);
    AddBoth("draw_line_width_color", "draw_line_width_colour", F_DrawLineWidthExt, 7);
    AddBoth("draw_rectangle_color", "draw_rectangle_colour", F_DrawRectangleExt, 9);
    AddBoth("draw_roundrect_color", "draw_roundrect_colour", F_DrawRoundRectColour, 7);
    AddBoth("draw_roundrect_color_ext", "draw_roundrect_colour_ext", F_DrawRoundRectColour_EXT, 9);
    AddBoth("draw_triangle_color", "draw_triangle_colour", F_DrawTriangleExt, 10);
    AddBoth("draw_circle_color", "draw_circle_colour", F_DrawCircleExt, 6);
    AddBoth("draw_ellipse_color", "draw_ellipse_colour", F_DrawEllipseExt, 7);
}

// Only names containing the word colour need AddBoth; the others are registered once. The textured
// begin takes 2 arguments, for the kind and the texture.
void InitPrimitiveFunctions()
{
    Function_Add("draw_get_circle_precision", F_DrawGetCirclePrecision, 0, false);
    Function_Add("draw_set_circle_precision", F_DrawSetCirclePrecision, 1, false);
    Function_Add("draw_primitive_begin", F_DrawPrimitiveBegin, 1, false);
    Function_Add("draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, false);
    Function_Add("draw_primitive_end", F_DrawPrimitiveEnd, 0, false);
    Function_Add("draw_vertex", F_DrawVertex, 2, false);
    AddBoth("draw_vertex_color", "draw_vertex_colour", F_DrawVertexColor, 4);
    Function_Add("draw_vertex_texture", F_DrawVertexTexture, 4, false);
    AddBoth("draw_vertex_texture_color", "draw_vertex_texture_colour", F_DrawVertexTextureColor, 6);
}
