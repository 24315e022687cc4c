/*
 * Decides whether an instance's rotated mask rectangle meets another shape by looking for an axis
 * on which their projections do not overlap. The instance tests at the end first turn the instance
 * into four room corners, then hand them to the shape test, which takes edge normals as axes and
 * compares intervals. One separating axis is enough to answer no. Corners are kept in double,
 * while axes and projections are single precision.
 */
#include "runner/instance/separating_axis.h"

#include <algorithm>
#include <cmath>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"

namespace {

// Unit normal of the edge from a to b. Coinciding points give the zero axis, on which everything
// projects to 0 and so counts as separated: a box with a zero-length side, or a line of no length,
// hits nothing.
SAAxis Normal(const SAPoint& a, const SAPoint& b)
{
    float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return {0.0f, 0.0f};
    return {-dy / len, dx / len};
}

float Dot(const SAPoint& p, SAAxis a) { return static_cast<float>(p.x) * a.x + static_cast<float>(p.y) * a.y; }

bool Separated(SAInterval a, SAInterval b) { return a.min >= b.max || b.min >= a.max; }

}  // namespace

// The mask sprite wins over the drawn one when set. With no sprite all four corners coincide, so
// no test succeeds.
void getPoints(const CInstance* inst, SABox& box)
{
    const CSprite* spr = Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const float xs = inst->i_imagescalex, ys = inst->i_imagescaley;
    if (spr && spr->m_nineSlice) {
        SSpriteRect r = spr->GetScaledBoundingBox(xs, ys);
        x1 = r.left, x2 = r.right + 1, y1 = r.top, y2 = r.bottom + 1;
    } else if (spr) {
        const SSpriteRect& b = spr->m_bbox;
        // The 1 is added before scaling so the last pixel is covered in full: columns 0..31 at
        // scale 2 give 0 to 64. A negative scale swaps the sides, which the projections tolerate.
        x1 = static_cast<float>(std::min(b.left, b.right) - spr->m_xorigin) * xs;
        x2 = static_cast<float>(std::max(b.left, b.right) - spr->m_xorigin + 1) * xs;
        y1 = static_cast<float>(std::min(b.top, b.bottom) - spr->m_yorigin) * ys;
        y2 = static_cast<float>(std::max(b.top, b.bottom) - spr->m_yorigin + 1) * ys;
    }
    // Negated because room y grows downwards: at angle 90 a corner 10 to the right of the origin
    // turns to 10 above it.
    double a = -static_cast<double>(inst->i_imageangle) * 3.1415927 / 180.0;
    double c = std::cos(a), s = std::sin(a);
    double cx = inst->i_x - 0.5, cy = inst->i_y - 0.5;
    const double u[4] = {x1, x2, x2, x1}, v[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) box.p[i] = {cx + u[i] * c - v[i] * s, cy + u[i] * s + v[i] * c};
}

void getPointsLine(double x1, double y1, double x2, double y2, SALine& line)
{
    line.p[0] = {x1, y1};
    line.p[1] = {x2, y2};
}

// Opposite sides are parallel, so two neighbouring edges give all the normals.
void sa_getAxes(const SABox& box, SAAxis axes[2])
{
    axes[0] = Normal(box.p[0], box.p[1]);
    axes[1] = Normal(box.p[1], box.p[2]);
}

SAAxis sa_getAxisLine(const SALine& line) { return Normal(line.p[0], line.p[1]); }

SAInterval sa_getProjection(const SABox& box, SAAxis axis)
{
    SAInterval r = {Dot(box.p[0], axis), Dot(box.p[0], axis)};
    for (int i = 1; i < 4; ++i) {
        float d = Dot(box.p[i], axis);
        r.min = std::min(r.min, d);
        r.max = std::max(r.max, d);
    }
    return r;
}

SAInterval sa_getProjectionLine(const SALine& line, SAAxis axis)
{
    float a = Dot(line.p[0], axis), b = Dot(line.p[1], axis);
    return {std::min(a, b), std::max(a, b)};
}

bool sa_checkCollision(const SABox& a, const SABox& b)
{
    SAAxis axes[4];
    sa_getAxes(a, axes);
    sa_getAxes(b, axes + 2);
    for (SAAxis ax : axes)
        if (Separated(sa_getProjection(a, ax), sa_getProjection(b, ax))) return false;
    return true;
}

bool sa_checkCollisionPoint(const SABox& box, SAPoint point)
{
    SAAxis axes[2];
    sa_getAxes(box, axes);
    for (SAAxis ax : axes) {
        SAInterval i = sa_getProjection(box, ax);
        float p = Dot(point, ax);
        // Strict on both sides: a point on the edge is outside.
        if (!(i.min < p && p < i.max)) return false;
    }
    return true;
}

bool sa_checkCollisionEllipse(const SABox& box, SAPoint centre, double rx, double ry)
{
    if (rx == 0.0) return false;  // a degenerate ellipse cannot be turned into a circle
    // Scaling x by ry / rx turns the ellipse into a circle of radius ry: with rx 20 and ry 10, x
    // is halved and r is 10. The box's axes must come from the scaled corners.
    double k = std::fabs(ry / rx);
    SABox scaled = box;
    for (SAPoint& p : scaled.p) p.x *= k;
    centre.x *= k;
    float r = static_cast<float>(std::fabs(ry));
    SAAxis axes[2];
    sa_getAxes(scaled, axes);
    for (SAAxis ax : axes) {
        float p = Dot(centre, ax);
        // p - r to p + r is the circle's projection only because the axis has unit length.
        if (Separated(sa_getProjection(scaled, ax), {p - r, p + r})) return false;
    }
    return true;
}

bool sa_checkCollisionLine(const SABox& box, const SALine& line)
{
    SAAxis axes[2];
    sa_getAxes(box, axes);
    for (SAAxis ax : axes)
        if (Separated(sa_getProjection(box, ax), sa_getProjectionLine(line, ax))) return false;
    // Along its own normal the whole line projects to one value, which must lie strictly inside
    // the box's interval.
    SAAxis n = sa_getAxisLine(line);
    float v = Dot(line.p[0], n);
    return !Separated(sa_getProjection(box, n), {v, v});
}

bool SeparatingAxisCollision(const CInstance* a, const CInstance* b)
{
    SABox ba, bb;
    getPoints(a, ba);
    getPoints(b, bb);
    return sa_checkCollision(ba, bb);
}

bool SeparatingAxisCollisionPoint(const CInstance* inst, double x, double y)
{
    SABox b;
    getPoints(inst, b);
    return sa_checkCollisionPoint(b, {x, y});
}

bool SeparatingAxisCollisionLine(const CInstance* inst, double x1, double y1, double x2, double y2)
{
    SABox b;
    SALine l;
    getPoints(inst, b);
    getPointsLine(x1, y1, x2, y2, l);
    return sa_checkCollisionLine(b, l);
}

bool SeparatingAxisCollisionBox(const CInstance* inst, double x1, double y1, double x2, double y2)
{
    // Corners go round the rectangle so that neighbours form edges; x1 > x2 or y1 > y2 does no
    // harm.
    SABox b, r = {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
    getPoints(inst, b);
    return sa_checkCollision(b, r);
}

bool SeparatingAxisCollisionEllipse(const CInstance* inst, double x1, double y1, double x2, double y2)
{
    SABox b;
    getPoints(inst, b);
    return sa_checkCollisionEllipse(b, {(x1 + x2) / 2, (y1 + y2) / 2}, std::fabs(x1 - x2) / 2, std::fabs(y2 - y1) / 2);
}
