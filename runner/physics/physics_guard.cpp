/*
 * Repeats the library's own tests on points, so that input it would stop on is refused beforehand.
 * A polygon's points are welded, then wrapped into a hull, and the hull's edges and area are
 * measured; either helper returns 0 on failure, which the count test after it catches. Chains and
 * edges need only finite points and enough distance between neighbours.
 */
#include "runner/physics/physics_guard.h"

#include <cfloat>

namespace {

// The library's own weld distance and the hull it builds (gift wrapping from the right-most
// point), kept in step with it so that what passes here passes there.
int WeldPoints(const b2Vec2* points, int count, b2Vec2* out)
{
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    int n = 0;
    for (int i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return 0;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(points[i], out[j]) < weld) {
                unique = false;
                break;
            }
        if (unique) out[n++] = points[i];
    }
    return n;
}

int Hull(const b2Vec2* ps, int n, b2Vec2* hullOut)
{
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        // The right-most point, with the lowest y on a tie, is sure to be a corner of the hull.
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= n) return 0;  // a hull that does not close is no hull
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            // A negative cross product puts j clockwise of the candidate, so the final edge has
            // the rest on its left and the hull runs anticlockwise.
            if (c < 0.0f) ie = j;
            // Of points in line the farthest wins, which drops (1,0) between (0,0) and (2,0).
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    for (int i = 0; i < m; ++i) hullOut[i] = ps[hull[i]];
    return m;
}

}  // namespace

bool Physics_PolygonAccepted(const b2Vec2* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 welded[b2_maxPolygonVertices];
    int n = WeldPoints(points, count, welded);
    if (n < 3) return false;
    b2Vec2 hull[b2_maxPolygonVertices];
    int m = Hull(welded, n, hull);
    if (m < 3) return false;
    for (int i = 0; i < m; ++i) {
        b2Vec2 edge = hull[(i + 1) % m] - hull[i];
        if (edge.LengthSquared() <= FLT_EPSILON * FLT_EPSILON) return false;
    }
    float area = 0.0f;
    // A fan of triangles from corner 0, positive because the hull runs anticlockwise; a unit
    // square gives 0.5 + 0.5.
    for (int i = 1; i + 1 < m; ++i) area += 0.5f * b2Cross(hull[i] - hull[0], hull[i + 1] - hull[0]);
    return area > FLT_EPSILON;
}

bool Physics_ChainAccepted(const b2Vec2* points, int count, bool loop)
{
    if (count < (loop ? 3 : 2)) return false;
    // Needed before the distances: a comparison with NaN is false, so such a point would pass the
    // test below.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
    for (int i = 1; i < count; ++i)
        if (b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop) return false;
    return true;
}

bool Physics_EdgeAccepted(const b2Vec2& a, const b2Vec2& b)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
           b2DistanceSquared(a, b) > b2_linearSlop * b2_linearSlop;
}
