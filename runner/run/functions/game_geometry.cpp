// Points and rectangles against rectangles, triangles and circles, in single precision, and the
// distance from self's box to a point or to the nearest box of an object's instances.
#include <algorithm>
#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/functions/game_geometry.h"

namespace {

// Reads in single precision, so whole numbers beyond 2^24 can be rounded: 16777217 becomes
// 16777216.
float F(RValue* args, int n) { return VXGetFloat(args, n); }

// Has to run before i_bbox is read, as the box is recomputed only when the dirty bit is set.
// Without the call a moved instance would be measured at its old place.
void Box(CInstance* inst)
{
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
}

}  // namespace

// Writes the point as corner 1 plus u times the side to corner 3 plus w times the side to corner
// 2. For corners (0,0), (4,0), (0,4) and point (1,1), ee = ff = 16, ef = 0 and eg = fg = 4, so u =
// w = 0.25 and the point is inside. Either winding of the corners works.
bool Geom_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float ex = x3 - x1, ey = y3 - y1, fx = x2 - x1, fy = y2 - y1, gx = px - x1, gy = py - y1;
    const float ee = ex * ex + ey * ey, ef = ex * fx + ey * fy, eg = ex * gx + ey * gy;
    const float ff = fx * fx + fy * fy, fg = fx * gx + fy * gy;
    // With the three corners on one line the divisor is 0 and, when the products are exact, so are
    // both numerators. u and w are then NaN, every comparison fails and the point counts as
    // outside.
    const float k = 1.0f / (ee * ff - ef * ef);
    const float u = (ff * eg - ef * fg) * k, w = (ee * fg - ef * eg) * k;
    // The two sides that meet at corner 1 belong to the triangle, the side opposite it doesn't. In
    // the example above (2,2) gives u + w = 1 and is outside.
    return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}

int Geom_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2)
{
    // Sorting the edges first lets either rectangle be given by any two opposite corners.
    const float sl = std::min(sx1, sx2), sr = std::max(sx1, sx2), st = std::min(sy1, sy2), sb = std::max(sy1, sy2);
    const float dl = std::min(dx1, dx2), dr = std::max(dx1, dx2), dt = std::min(dy1, dy2), db = std::max(dy1, dy2);
    // Shared edges still count as inside, so two equal rectangles give 1.
    if (sl >= dl && sr <= dr && st >= dt && sb <= db) return 1;
    // Touching is overlapping here: 0..2 against 2..4 on one axis passes. A first rectangle that
    // encloses the second also gives 2, since 1 is kept for the first lying inside the second.
    return sl <= dr && dl <= sr && st <= db && dt <= sb ? 2 : 0;
}

// Counts the rectangle's corners inside the triangle, which settles most of the answer, and falls
// back on a separating-axis test when there are none.
int Geom_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                             float x3, float y3)
{
    const float cx[4] = {sx1, sx2, sx1, sx2}, cy[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int n = 0; n < 4; ++n)
        if (Geom_PointInTriangle(cx[n], cy[n], x1, y1, x2, y2, x3, y3)) ++inside;
    // A triangle is convex, so four corners inside mean the whole rectangle is.
    if (inside == 4) return 1;
    if (inside > 0) return 2;
    // No corner inside doesn't yet mean apart: the triangle may lie within the rectangle or cut
    // across it. Two convex shapes are apart if their projections are on one of these axes: the
    // rectangle's two directions and the normals of the triangle's three sides. The axes aren't
    // normalised, as only the order of the projections matters.
    const float axes[5][2] = {{0, 1}, {1, 0}, {-(y2 - y1), x2 - x1}, {-(y3 - y2), x3 - x2}, {-(y1 - y3), x1 - x3}};
    const float tx[3] = {x1, x2, x3}, ty[3] = {y1, y2, y3};
    for (const auto& a : axes) {
        float tmin = 0, tmax = 0, rmin = 0, rmax = 0;
        for (int n = 0; n < 3; ++n) {
            const float d = tx[n] * a[0] + ty[n] * a[1];
            // The first corner seeds the range; starting from the 0 above would wrongly stretch it
            // to the origin.
            tmin = n == 0 ? d : std::min(tmin, d);
            tmax = n == 0 ? d : std::max(tmax, d);
        }
        for (int n = 0; n < 4; ++n) {
            const float d = cx[n] * a[0] + cy[n] * a[1];
            rmin = n == 0 ? d : std::min(rmin, d);
            rmax = n == 0 ? d : std::max(rmax, d);
        }
        // Ranges that merely touch count as apart, unlike in Geom_RectangleInRectangle. Corners
        // (0,0), (4,0), (0,4) against the rectangle 4..6 by 0..1 give tmax = rmin = 4 on the x
        // axis, and so 0.
        if (tmax <= rmin || tmin >= rmax) return 0;
    }
    return 2;
}

int Geom_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r)
{
    // Clamping the centre to the rectangle gives its nearest point; if even that is beyond the
    // radius, nothing touches. For 1..3 by 0..1 and a circle of radius 2 at the origin, the
    // nearest point is (1,0) and 1 <= 4, but the corner (3,0) has 9 > 4, so the answer is 2.
    const float nx = std::min(sx2, std::max(sx1, cx)) - cx, ny = std::min(sy2, std::max(sy1, cy)) - cy;
    const float r2 = r * r;
    if (nx * nx + ny * ny > r2) return 0;
    const float xs[2] = {sx1 - cx, sx2 - cx}, ys[2] = {sy1 - cy, sy2 - cy};
    for (float x : xs)
        for (float y : ys)
            if (x * x + y * y > r2) return 2;
    return 1;
}

// Measures from the edges of self's box, so a point within it is at 0. With right and bottom both
// 10, the point (13,14) gives offsets 3 and 4 and the distance 5.
double Geom_DistanceToPoint(CInstance* self, float x, float y)
{
    Box(self);
    const SInstanceBBox& b = self->i_bbox;
    const double dx = x < b.left ? x - b.left : (x > b.right ? x - b.right : 0.0);
    const double dy = y < b.top ? y - b.top : (y > b.bottom ? y - b.bottom : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

double Geom_DistanceToObject(CInstance* self, CInstance* other, int obj)
{
    // Doubles as the answer for no match and as a ceiling: an instance farther away than this
    // isn't told apart from none.
    float best = 1000000.0f;
    Box(self);
    for (WithObjIterator it(obj, self, other, false); *it; it.Next()) {
        VXObjectBase* o = *it;
        // The kind has to be checked before the cast, since the iterator yields base objects. Self
        // is left out, or asking for its own object would give 0.
        if (o->m_objectKind != OBJKIND_INSTANCE || o == self) continue;
        auto* inst = static_cast<CInstance*>(o);
        if (!inst->IsActive()) continue;
        Box(inst);
        const SInstanceBBox &s = self->i_bbox, &b = inst->i_bbox;
        // An axis on which the boxes overlap or touch keeps its 0, so overlapping boxes are at
        // distance 0. The sign of a gap is lost in the squares below.
        float dx = 0, dy = 0;
        if (b.right < s.left) dx = float(b.right - s.left);
        else if (s.right < b.left) dx = float(b.left - s.right);
        if (b.bottom < s.top) dy = float(b.bottom - s.top);
        else if (s.bottom < b.top) dy = float(b.top - s.bottom);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

void F_PointInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float px = F(args, 0), py = F(args, 1);
    // The edges belong to the rectangle. The corners aren't sorted, so no point passes when the
    // left edge given is greater than the right, or the top greater than the bottom.
    result = MakeReal(F(args, 2) <= px && px <= F(args, 4) && F(args, 3) <= py && py <= F(args, 5) ? 1 : 0);
}

void F_PointInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(Geom_PointInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                           F(args, 6), F(args, 7))
                          ? 1
                          : 0);
}

void F_PointInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float dx = F(args, 0) - F(args, 2), dy = F(args, 1) - F(args, 3);
    // A point exactly on the circle is inside, and a negative radius matches nothing because the
    // root is never below 0.
    result = MakeReal(std::sqrt(dx * dx + dy * dy) <= F(args, 4) ? 1 : 0);
}

void F_RectangleInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(Geom_RectangleInRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                                F(args, 6), F(args, 7)));
}

void F_RectangleInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(Geom_RectangleInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                               F(args, 6), F(args, 7), F(args, 8), F(args, 9)));
}

void F_RectangleInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(
        Geom_RectangleInCircle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6)));
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // Self can be something other than an instance and then has no box to measure; the answer is
    // 0.
    result = MakeReal(
        self && self->m_objectKind == OBJKIND_INSTANCE ? Geom_DistanceToPoint(self, F(args, 0), F(args, 1)) : 0.0);
}

void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    // The fallback is the same number Geom_DistanceToObject gives when it finds nothing, so
    // scripts need one check for both.
    result = MakeReal(self && self->m_objectKind == OBJKIND_INSTANCE
                          ? Geom_DistanceToObject(self, other, VXGetInt32(args, 0))
                          : 1000000.0);
}
