/*
 * Keeps a path's control points and derives from them a second array of computed points, each with
 * its distance from the start. Methods that edit the control points or the shape settings end in
 * ComputeInternal, which rebuilds that array as straight segments or a smooth curve and then
 * measures it. GetPosition reads only the computed array, so an edit that skipped the rebuild
 * would leave positions stale. Both arrays belong to the path and are freed by Clear.
 */
#include "runner/instance/path.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "runner/core/memory.h"

const SPathPoint g_wayPoint = {0.0f, 0.0f, 1.0f};

namespace {

SPathPoint Mid(const SPathPoint& a, const SPathPoint& b)
{
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.speed + b.speed) / 2.0f};
}

float Dist2(const SPathPoint& a, const SPathPoint& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

}  // namespace

CPath::~CPath() { Clear(); }

void CPath::SetKind(int kind)
{
    // The unsigned cast turns negative kinds into large numbers, so one comparison sends
    // everything except 0 and 1 to 0.
    m_kind = static_cast<uint32_t>(kind) <= 1u ? kind : 0;
    ComputeInternal();
}

void CPath::SetClosed(bool closed)
{
    m_closed = closed;
    ComputeInternal();
}

void CPath::SetPrecision(int precision)
{
    m_precision = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
    ComputeInternal();
}

const SPathPoint& CPath::GetPoint(int n) const
{
    if (n < 0 || n >= m_count) return g_wayPoint;
    return m_points[n];
}

// Makes room without changing m_count. Adding an eleventh point to a full array of ten asks for 11
// and gets 11 + 5 + 5 = 21.
void CPath::GrowControl(int needed)
{
    if (needed <= m_pointsCapacity) return;
    // Points added one by one grow the array by half again, not by a fixed step.
    m_pointsCapacity = needed + 5 + m_count / 2;
    m_points = static_cast<SPathPoint*>(VXRealloc(m_points, sizeof(SPathPoint) * m_pointsCapacity));
}

void CPath::AddPoint(float x, float y, float speed) { InsertPoint(m_count, x, y, speed); }

void CPath::AddPoints(const SPathPoint* points, int count)
{
    if (count <= 0) return;
    GrowControl(m_count + count);
    std::memcpy(m_points + m_count, points, sizeof(SPathPoint) * count);
    m_count += count;
    ComputeInternal();
}

void CPath::InsertPoint(int n, float x, float y, float speed)
{
    // An index equal to m_count is valid and appends, which is how AddPoint works; the move below
    // then covers zero bytes.
    if (n < 0 || n > m_count) return;
    GrowControl(m_count + 1);
    std::memmove(m_points + n + 1, m_points + n, sizeof(SPathPoint) * (m_count - n));
    m_points[n] = {x, y, speed};
    ++m_count;
    ComputeInternal();
}

void CPath::ChangePoint(int n, float x, float y, float speed)
{
    if (n < 0 || n >= m_count) return;
    m_points[n] = {x, y, speed};
    ComputeInternal();
}

void CPath::DeletePoint(int n)
{
    if (n < 0 || n >= m_count) return;
    std::memmove(m_points + n, m_points + n + 1, sizeof(SPathPoint) * (m_count - n - 1));
    --m_count;
    ComputeInternal();
}

// Drops both arrays but leaves kind, closed and precision as they were.
void CPath::Clear()
{
    VXFree(m_points);
    VXFree(m_intPoints);
    m_points = nullptr;
    m_intPoints = nullptr;
    m_pointsCapacity = m_intCapacity = 0;
    m_count = m_intCount = 0;
    m_length = 0.0f;
}

void CPath::Assign(const CPath* source)
{
    if (source == this || !source) return;
    m_kind = source->m_kind;
    m_closed = source->m_closed;
    m_precision = source->m_precision;
    GrowControl(source->m_count);
    if (source->m_count > 0) std::memcpy(m_points, source->m_points, sizeof(SPathPoint) * source->m_count);
    m_count = source->m_count;
    ComputeInternal();
}

void CPath::Append(const CPath* other)
{
    if (!other || other->m_count == 0) return;
    int n = other->m_count;  // read first: other may be this path
    GrowControl(m_count + n);
    // When a path is appended to itself, GrowControl may have moved the array, so other->m_points
    // has to be read after it and not before.
    std::memmove(m_points + m_count, other->m_points, sizeof(SPathPoint) * n);
    m_count += n;
    ComputeInternal();
}

void CPath::Reverse()
{
    if (m_count < 2) return;
    for (int i = 0, j = m_count - 1; i < j; ++i, --j) {
        SPathPoint t = m_points[i];
        m_points[i] = m_points[j];
        m_points[j] = t;
    }
    ComputeInternal();
}

void CPath::Shift(float dx, float dy)
{
    for (int i = 0; i < m_count; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
    ComputeInternal();
}

// Gives the middle of the bounding box, not the average of the points: x values 0, 0 and 10 give
// 5. Mirror, Flip, Rotate and Scale all work about this point.
void CPath::Centre(float* cx, float* cy) const
{
    float minx = 100000000.0f, miny = 100000000.0f, maxx = -100000000.0f, maxy = -100000000.0f;
    if (m_count == 0) {
        *cx = *cy = 0.0f;
        return;
    }
    for (int i = 0; i < m_count; ++i) {
        minx = std::fmin(minx, m_points[i].x);
        maxx = std::fmax(maxx, m_points[i].x);
        miny = std::fmin(miny, m_points[i].y);
        maxy = std::fmax(maxy, m_points[i].y);
    }
    *cx = (minx + maxx) / 2.0f;
    *cy = (miny + maxy) / 2.0f;
}

void CPath::Mirror()
{
    float cx, cy;
    Centre(&cx, &cy);
    // With a centre of 5, an x of 2 becomes -(2 - 5) + 5 = 8.
    for (int i = 0; i < m_count; ++i) m_points[i].x = -(m_points[i].x - cx) + cx;
    ComputeInternal();
}

void CPath::Flip()
{
    float cx, cy;
    Centre(&cx, &cy);
    for (int i = 0; i < m_count; ++i) m_points[i].y = -(m_points[i].y - cy) + cy;
    ComputeInternal();
}

void CPath::Rotate(float degrees)
{
    float cx, cy;
    Centre(&cx, &cy);
    float r = degrees * 3.1415927f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < m_count; ++i) {
        // Both offsets are taken before either coordinate is written, since each result needs
        // both. At 90 degrees an offset of (1, 0) becomes (0, -1).
        float x = m_points[i].x - cx, y = m_points[i].y - cy;
        m_points[i].x = c * x + s * y + cx;
        m_points[i].y = c * y - s * x + cy;
    }
    ComputeInternal();
}

void CPath::Scale(float sx, float sy)
{
    float cx, cy;
    Centre(&cx, &cy);
    for (int i = 0; i < m_count; ++i) {
        m_points[i].x = sx * (m_points[i].x - cx) + cx;
        m_points[i].y = sy * (m_points[i].y - cy) + cy;
    }
    ComputeInternal();
}

void CPath::AddComputed(const SPathPoint& p)
{
    if (m_intCount >= m_intCapacity) {
        // Doubling: a smooth path of many control points computes a hundred thousand points, and
        // growing by a few at a time copied the whole array every few points.
        m_intCapacity = m_intCount + 1 + (m_intCount > 10 ? m_intCount : 10);
        m_intPoints = static_cast<SPathComputed*>(VXRealloc(m_intPoints, sizeof(SPathComputed) * m_intCapacity));
    }
    m_intPoints[m_intCount++] = {p.x, p.y, p.speed, 0.0f};
}

// Resets the count but keeps the buffer, so repeated edits reuse its memory. The length comes last
// because it is summed over the finished points.
void CPath::ComputeInternal()
{
    m_intCount = 0;
    if (m_kind == 1) ComputeCurved();
    else ComputeLinear();
    ComputeLength();
}

void CPath::ComputeLinear()
{
    for (int i = 0; i < m_count; ++i) AddComputed(m_points[i]);
    // Repeating the first point makes the closing segment part of the length and of the positions
    // read.
    if (m_closed && m_count > 0) AddComputed(m_points[0]);
}

// Halves a quadratic curve that starts at a, ends at c and is pulled towards b. Its middle is (a +
// 2b + c) / 4: (0, 0), (8, 0), (8, 8) give (6, 2). A half is divided further while its control
// point lies more than 4 units from the end tested. Points are added first half, middle, second
// half, so they stay in travel order, and a and c themselves are not added. Depth d adds at most
// 2^d - 1 points, 15 at depth 4.
void CPath::HandlePiece(int depth, SPathPoint a, SPathPoint b, SPathPoint c)
{
    if (depth == 0) return;
    SPathPoint m = {((a.x + b.x) + b.x + c.x) * 0.25f, ((a.y + b.y) + b.y + c.y) * 0.25f,
                    ((a.speed + b.speed) + b.speed + c.speed) * 0.25f};
    if (Dist2(a, b) > 16.0f) HandlePiece(depth - 1, a, Mid(a, b), m);
    AddComputed(m);
    if (Dist2(b, c) > 16.0f) HandlePiece(depth - 1, m, Mid(b, c), c);
}

void CPath::ComputeCurved()
{
    int n = m_count;
    if (n == 0) return;
    const SPathPoint* p = m_points;
    // An open curve starts and ends exactly on its outer control points, with one piece for each
    // inner point running between the midpoints on either side of it. With two control points
    // there is no piece, only the straight line.
    if (!m_closed) {
        AddComputed(p[0]);
        for (int i = 0; i + 2 < n; ++i)
            HandlePiece(m_precision, Mid(p[i], p[i + 1]), p[i + 1], Mid(p[i + 1], p[i + 2]));
        AddComputed(p[n - 1]);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const SPathPoint& b = p[(i + 1) % n];
        HandlePiece(m_precision, Mid(p[i], b), b, Mid(b, p[(i + 2) % n]));
    }
    // A closed curve has one piece per control point, with indexes wrapping round, and touches no
    // end point. Repeating its first computed point closes the loop. At precision 0 nothing was
    // computed, so there is nothing to repeat.
    if (m_intCount > 0) {
        SPathComputed f = m_intPoints[0];
        AddComputed({f.x, f.y, f.speed});
    }
}

void CPath::ComputeLength()
{
    m_length = 0.0f;
    if (m_intCount == 0) return;
    m_intPoints[0].distance = 0.0f;
    // Distances are running totals and never fall along the array, which the search in GetPosition
    // depends on.
    for (int i = 1; i < m_intCount; ++i) {
        float dx = m_intPoints[i].x - m_intPoints[i - 1].x, dy = m_intPoints[i].y - m_intPoints[i - 1].y;
        m_intPoints[i].distance = m_intPoints[i - 1].distance + std::sqrt(dx * dx + dy * dy);
    }
    m_length = m_intCount < 2 ? 0.0f : m_intPoints[m_intCount - 1].distance;
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const
{
    *x = 0.0f;
    *y = 0.0f;
    *speed = 100.0f;
    if (m_intCount == 0) return;
    const SPathComputed* p = m_intPoints;
    if (m_intCount == 1 || m_length == 0.0f || t <= 0.0f) {
        *x = p[0].x, *y = p[0].y, *speed = p[0].speed;
        return;
    }
    if (t >= 1.0f) {
        const SPathComputed& l = p[m_intCount - 1];
        *x = l.x, *y = l.y, *speed = l.speed;
        return;
    }
    // From here t lies strictly between 0 and 1 and is a fraction of the length, not of the point
    // count. With distances 0, 10 and 30, t = 0.5 gives d = 15, which passes the first segment and
    // lands a quarter of the way along the second.
    float d = t * m_length;
    // The last segment is the default, so a d that rounding carries up to the full length still
    // finds a segment.
    int k = m_intCount - 2;
    for (int i = 0; i <= m_intCount - 3; ++i)
        if (d < p[i + 1].distance) {
            k = i;
            break;
        }
    float span = p[k + 1].distance - p[k].distance;
    if (span == 0.0f) {
        *x = p[k].x, *y = p[k].y, *speed = p[k].speed;
        return;
    }
    float f = (d - p[k].distance) / span;
    *x = p[k].x + (p[k + 1].x - p[k].x) * f;
    *y = p[k].y + (p[k + 1].y - p[k].y) * f;
    *speed = p[k].speed + (p[k + 1].speed - p[k].speed) * f;
}

float CPath::XPosition(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}

float CPath::YPosition(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}

float CPath::Speed(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return s;
}

void CPath::LoadFromChunk(const VXPath* record, const uint8_t*)
{
    // Records sit wherever the file puts them, so their words are copied out rather than read in place.
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    int32_t kind, precision, count;
    uint32_t closed;
    std::memcpy(&kind, bytes + offsetof(VXPath, kind), 4);
    std::memcpy(&closed, bytes + offsetof(VXPath, closed), 4);
    std::memcpy(&precision, bytes + offsetof(VXPath, precision), 4);
    std::memcpy(&count, bytes + offsetof(VXPath, count), 4);
    if (count < 0) count = 0;
    Clear();
    m_kind = kind;
    m_closed = closed != 0;
    // Stored without the clamp of SetPrecision: Path_Load refuses values outside 0 to 8 before it
    // calls this.
    m_precision = precision;
    GrowControl(count);
    if (count > 0) std::memcpy(m_points, bytes + offsetof(VXPath, points), sizeof(SPathPoint) * count);
    m_count = count;
    ComputeInternal();
}
