// The untextured 2D shapes. Every shape is drawn with the blank white texture, so the texture
// coordinates of the textured layout never matter.
#include <cmath>

#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

int g_circle_steps = 24;
// Points of the unit circle, entries 0 to g_circle_steps inclusive. The last one closes the turn,
// so a loop may read entry i + 1; the largest step count, 64, uses 65 of the 68 places.
float g_circle_cos[68], g_circle_sin[68];

namespace {

// A hundredth of a pixel, so that a coordinate on a pixel edge falls inside the pixel after it.
constexpr float kShapeOffset = 0.01f;

// Whatever sits in the top byte of the colour is replaced, so passing Draw_Color whole or masked
// gives the same result.
uint32_t WithAlpha(uint32_t c) { return GR_Color_To_D3DColor(c, Draw_Alpha); }

// Reserves vertices in the shared batch for the caller to fill in place. Callers test for null and
// then leave the shape, or that part of it, undrawn.
SVertex* Plain(ePrimType prim, int count)
{
    return static_cast<SVertex*>(Graphics::AllocVerts(prim, nullptr, kLayoutColour, count));
}

SVertexTex* Textured(ePrimType prim, int count)
{
    return static_cast<SVertexTex*>(Graphics::AllocVerts(prim, nullptr, kLayoutTexture, count));
}

void Put(SVertex& v, float x, float y, uint32_t colour) { v = {x, y, GR_Depth, colour}; }
void Put(SVertexTex& v, float x, float y, uint32_t colour) { v = {x, y, GR_Depth, colour, 0.0f, 0.0f}; }

// Right and bottom edges that sit exactly on a pixel boundary move just inside the next pixel.
float EdgeFix(float v) { return std::floor(v) == v ? v + 0.01f : v; }

struct Box {
    float left, top, right, bottom;
};

Box Sorted(float x1, float y1, float x2, float y2)
{
    // The edge fix has to follow the sorting, since it belongs to the larger coordinates only:
    // corners (30, 5) and (10, 20) give left 10, top 5, right 30.01, bottom 20.01.
    return {std::fmin(x1, x2), std::fmin(y1, y2), EdgeFix(std::fmax(x1, x2)), EdgeFix(std::fmax(y1, y2))};
}

// Corners already adjusted; five vertices as fan or strip, corners 1-4 clockwise from top-left.
void Quad(const Box& b, const uint32_t c[4], bool outline)
{
    // The same five vertices serve both forms: the strip needs the fifth to close the outline,
    // while in the fan it only adds a triangle of no area.
    SVertexTex* v = Textured(outline ? ePrim_LineStrip : ePrim_TriangleFan, 5);
    if (!v) return;
    Put(v[0], b.left, b.top, c[0]);
    Put(v[1], b.right, b.top, c[1]);
    Put(v[2], b.right, b.bottom, c[2]);
    Put(v[3], b.left, b.bottom, c[3]);
    Put(v[4], b.left, b.top, c[0]);
    if (!outline) return;
    // A strip leaves its end points unlit on some rasterisers; the corners are lit on their own.
    SVertexTex* p = Textured(ePrim_PointList, 4);
    if (!p) return;
    Put(p[0], b.left, b.top, c[0]);
    Put(p[1], b.right, b.top, c[1]);
    Put(p[2], b.right, b.bottom, c[2]);
    Put(p[3], b.left, b.bottom, c[3]);
}

void Rectangle(float x1, float y1, float x2, float y2, const uint32_t c[4], bool outline)
{
    if (outline) {
        x1 += kShapeOffset, y1 += kShapeOffset, x2 += kShapeOffset, y2 += kShapeOffset;
    } else {
        // The second corner's pixel is part of a filled rectangle.
        x2 += 1.0f, y2 += 1.0f;
    }
    // For x from 10 to 20 a filled rectangle spans 10 to 21.01 and an outline 10.01 to 20.01; the
    // outline's edges are no longer whole numbers, so the edge fix leaves them alone.
    Quad(Sorted(x1, y1, x2, y2), c, outline);
}

// The colour must already carry its alpha, because nothing from here down to the vertices adds it.
void RectangleOne(float x1, float y1, float x2, float y2, uint32_t c, bool outline)
{
    const uint32_t cs[4] = {c, c, c, c};
    Rectangle(x1, y1, x2, y2, cs, outline);
}

}  // namespace

void VXKVL_draw_point(float x, float y) { VXKVL_draw_point_ext(x, y, Draw_Color & 0xFFFFFF); }

void VXKVL_draw_point_ext(float x, float y, uint32_t c)
{
    if (SVertex* v = Plain(ePrim_PointList, 1)) Put(v[0], x + kShapeOffset, y + kShapeOffset, WithAlpha(c));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2)
{
    GR_Draw_Line_Ext(x1, y1, x2, y2, Draw_Color & 0xFFFFFF, Draw_Color & 0xFFFFFF);
}

void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    SVertex* v = Plain(ePrim_LineList, 2);
    if (!v) return;
    Put(v[0], x1 + kShapeOffset, y1 + kShapeOffset, WithAlpha(c1));
    Put(v[1], x2 + kShapeOffset, y2 + kShapeOffset, WithAlpha(c2));
}

void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w)
{
    GR_Draw_Line_Width_Ext(x1, y1, x2, y2, w, Draw_Color & 0xFFFFFF, Draw_Color & 0xFFFFFF);
}

void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2)
{
    x1 += kShapeOffset, y1 += kShapeOffset, x2 += kShapeOffset, y2 += kShapeOffset;
    // Both ends were moved by the same amount, so the offset does not change the length.
    float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // No direction to widen along.
    if (len == 0.0f) return;
    // (-px, py) is the line's direction turned a quarter and scaled to half the width. A line from
    // (0, 0) to (10, 0) with width 4 gives px 0 and py 2, so its corners lie 2 above and 2 below.
    float h = w / 2.0f, px = (y2 - y1) * h / len, py = (x2 - x1) * h / len;
    SVertex* v = Plain(ePrim_TriangleFan, 4);
    if (!v) return;
    uint32_t a = WithAlpha(c1), b = WithAlpha(c2);
    Put(v[0], x1 - px, y1 + py, a);
    Put(v[1], x2 - px, y2 + py, b);
    Put(v[2], x2 + px, y2 - py, b);
    Put(v[3], x1 + px, y1 - py, a);
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    uint32_t c = Draw_Color & 0xFFFFFF;
    GR_Draw_Triangle_Ext(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                          uint32_t c3, bool outline)
{
    SVertexTex* v = Textured(outline ? ePrim_LineStrip : ePrim_TriangleList, outline ? 4 : 3);
    if (!v) return;
    Put(v[0], x1 + kShapeOffset, y1 + kShapeOffset, WithAlpha(c1));
    Put(v[1], x2 + kShapeOffset, y2 + kShapeOffset, WithAlpha(c2));
    Put(v[2], x3 + kShapeOffset, y3 + kShapeOffset, WithAlpha(c3));
    // The fourth vertex repeats the first so that the strip closes the third side.
    if (outline) v[3] = v[0];
}

void VXKVL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline)
{
    RectangleOne(x1, y1, x2, y2, WithAlpha(Draw_Color), outline);
}

void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                           bool outline)
{
    const uint32_t cs[4] = {WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), WithAlpha(c4)};
    Rectangle(x1, y1, x2, y2, cs, outline);
}

// Circles go through the ellipse code as their bounding box, so the step count and the tables
// apply to both.
void GR_Draw_Circle(float x, float y, float r, bool outline) { GR_Draw_Ellipse(x - r, y - r, x + r, y + r, outline); }

void GR_Draw_Circle_Ext(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline)
{
    GR_Draw_Ellipse_Ext(x - r, y - r, x + r, y + r, c1, c2, outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    uint32_t c = Draw_Color & 0xFFFFFF;
    GR_Draw_Ellipse_Ext(x1, y1, x2, y2, c, c, outline);
}

void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline)
{
    // The corners may come in either order: the centre is their average and fabs keeps the radii
    // from going negative. No hundredth offset is added here, unlike for lines and triangles.
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    int steps = g_circle_steps;
    uint32_t centre = WithAlpha(c1), edge = WithAlpha(c2);
    if (outline) {
        // One point more than there are steps, so that the strip ends at the angle it began with.
        // The inner colour c1 plays no part in an outline.
        SVertex* v = Plain(ePrim_LineStrip, steps + 1);
        if (!v) return;
        for (int i = 0; i <= steps; ++i) Put(v[i], cx + rx * g_circle_cos[i], cy + ry * g_circle_sin[i], edge);
        return;
    }
    // Separate triangles from the centre, three vertices per step: 72 at 24 steps. Neighbours
    // share an edge because one ends at entry i + 1 and the next starts there.
    SVertex* v = Plain(ePrim_TriangleList, 3 * steps);
    if (!v) return;
    for (int i = 0; i < steps; ++i, v += 3) {
        Put(v[0], cx, cy, centre);
        Put(v[1], cx + rx * g_circle_cos[i], cy + ry * g_circle_sin[i], edge);
        Put(v[2], cx + rx * g_circle_cos[i + 1], cy + ry * g_circle_sin[i + 1], edge);
    }
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline)
{
    uint32_t c = Draw_Color & 0xFFFFFF;
    GR_Draw_RoundRect_Ext(x1, y1, x2, y2, rx, ry, c, c, outline);
}

void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                           bool outline)
{
    Box b = Sorted(x1, y1, x2, y2);
    float w = std::fabs(b.right - b.left), h = std::fabs(b.bottom - b.top);
    float cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // rx and ry are the full width and height of the corner ellipse, not its radii, and are cut to
    // the size of the box. At rx equal to or above the width, dx becomes 0 and the left and right
    // arcs meet in the middle.
    float ew = std::fmin(w, rx), eh = std::fmin(h, ry);
    // Distance from the centre of the box to the centre of each corner arc: a width of 100 with rx
    // 20 gives 50 - 10 = 40.
    float dx = w / 2 - ew / 2, dy = h / 2 - eh / 2;
    int steps = g_circle_steps, q = steps / 4;
    // One vertex for the centre, four arcs of q + 1 points and one to close, which is steps + 6
    // only while steps is a multiple of four. At 24 steps that is 1 + 28 + 1 = 30.
    int count = steps + 6;
    SVertexTex* v = Textured(outline ? ePrim_LineStrip : ePrim_TriangleFan, count);
    if (!v) return;
    uint32_t centre = WithAlpha(c1), edge = WithAlpha(c2);
    // The signs follow the quarters of the tables: in the first, cosine and sine are both
    // positive, which is right and down on the screen.
    const float ox[4] = {dx, -dx, -dx, dx}, oy[4] = {dy, dy, -dy, -dy};
    int n = 1;
    // Both ends of an arc are written, so a boundary angle appears twice with different offsets;
    // the stretch between the two points is the straight side.
    for (int arc = 0; arc < 4; ++arc)
        for (int i = arc * q; i <= (arc == 3 ? steps : (arc + 1) * q); ++i)
            Put(v[n++], cx + ox[arc] + g_circle_cos[i] * ew / 2, cy + oy[arc] + g_circle_sin[i] * eh / 2, edge);
    v[n] = v[1];
    // An outline has no centre, so the spare first vertex doubles the first edge point and adds
    // only a segment of no length.
    if (outline) v[0] = v[1];
    else Put(v[0], cx, cy, centre);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up)
{
    uint32_t light = WithAlpha(0xFFFFFF), dark = WithAlpha(0x808080);
    // The first triangle covers the top-left half and the second the bottom-right half, so
    // swapping the two shades turns a raised button into a pressed one.
    uint32_t first = up ? light : dark, second = up ? dark : light;
    float ax1 = x1 + kShapeOffset, ay1 = y1 + kShapeOffset, ax2 = x2 + kShapeOffset, ay2 = y2 + kShapeOffset;
    if (SVertexTex* v = Textured(ePrim_TriangleList, 3)) {
        Put(v[0], ax1, ay1, first);
        Put(v[1], ax2, ay1, first);
        Put(v[2], ax1, ay2, first);
    }
    if (SVertexTex* v = Textured(ePrim_TriangleList, 3)) {
        Put(v[0], ax1, ay2, second);
        Put(v[1], ax2, ay1, second);
        Put(v[2], ax2, ay2, second);
    }
    uint32_t face = WithAlpha(Draw_Color);
    const uint32_t cs[4] = {face, face, face, face};
    // The face goes over the two triangles and leaves their rim showing: for x from 0 to 100 the
    // triangles span 0.01 to 100.01 and the face 2 to 99.01.
    Quad(Sorted(x1 + 2, y1 + 2, x2 - 2 + 1, y2 - 2 + 1), cs, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t cmin,
                       uint32_t cmid, uint32_t cmax, int direction, bool showBack, bool showBorder)
{
    if (showBack) {
        RectangleOne(x1, y1, x2, y2, WithAlpha(back), false);
        if (showBorder) RectangleOne(x1, y1, x2, y2, WithAlpha(0), true);
    }
    // An amount of zero, below zero or NaN draws no bar, but the background above is already in
    // place.
    if (!(amount > 0.0f)) return;
    if (amount > 100.0f) amount = 100.0f;
    float t = amount / 100.0f;
    // The direction picks the edge that stays put: 1 the right, 2 the top, 3 the bottom, and other
    // values the left. An amount of 25 on x from 0 to 200 ends at 50 by default.
    switch (direction) {
    case 1:
        x1 = x2 - (x2 - x1) * t;
        break;
    case 2:
        y2 = y1 + (y2 - y1) * t;
        break;
    case 3:
        y1 = y2 - (y2 - y1) * t;
        break;
    default:
        x2 = x1 + (x2 - x1) * t;
        break;
    }
    // Each half of the range has its own blend: 25 is halfway from cmin to cmid, 75 halfway from
    // cmid to cmax, and exactly 50 is the far end of the lower blend.
    uint32_t c = amount > 50.0f ? GR_Color_Merge(cmid, cmax, (amount - 50.0f) / 50.0f)
                                : GR_Color_Merge(cmin, cmid, amount / 50.0f);
    RectangleOne(x1, y1, x2, y2, WithAlpha(c), false);
    if (showBorder) RectangleOne(x1, y1, x2, y2, WithAlpha(0), true);
}

void GR_Draw_Circle_Precision(int n)
{
    if (n < 5) n = 4;
    if (n > 64) n = 64;
    // Rounds down to a multiple of four, so 30 becomes 28; the rounded rectangle relies on this
    // for its quarter arcs and its vertex count.
    n &= ~3;
    g_circle_steps = n;
    const double kTwoPi = 6.283185307179586;
    for (int i = 0; i <= n; ++i) {
        g_circle_cos[i] = float(std::cos(kTwoPi * i / n));
        g_circle_sin[i] = float(std::sin(kTwoPi * i / n));
    }
}

int GR_Draw_Get_Circle_Precision() { return g_circle_steps; }

// Until this runs the step count is 24 but the tables hold zeros, so every point of a circle would
// fall on its centre.
void INITIALIZE_Graphics_Draw() { GR_Draw_Circle_Precision(24); }
