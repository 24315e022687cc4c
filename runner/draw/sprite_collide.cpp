// Pixel-exact collision questions, asked once the instance boxes are known to meet: each test
// walks only the overlap of the boxes and stops at the first solid pixel. Unrotated, unscaled
// cases stay in integers.
#include <algorithm>
#include <cmath>

#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"

namespace {

// Answers whether a sprite's solid pixels touch another sprite, a point, a rectangle, an ellipse
// or a line, by taking room pixels and mapping each one back into the sprite's frame. Sprite
// against sprite uses two Mapper objects, while the other shapes share PointMap and FrameSolid;
// both routes end in MaskSolid. A test that reaches the pixels first unpacks the masks and only
// then looks one up. GetScaledBoundingBox goes the other way, from frame to room, and gives an
// inclusive box relative to the instance position.
constexpr float kPi = 3.1415927f;
constexpr double kAngleThreshold = 0.0001;

// The mask the frame tests against, or null when the sprite has none built (its whole frame
// then counts as solid). A mask shorter than the frame is not read.
const CMask* MaskFor(const CSprite* s, int frame)
{
    if (!s->m_masksBuilt || s->m_masks.empty()) return nullptr;
    const int n = int(s->m_masks.size());
    // Frames wrap in both directions: with 4 masks, frame 5 reads mask 1, and frame -1 leaves a
    // remainder of -1 that becomes 3.
    int i = frame % n;
    if (i < 0) i += n;
    const CMask* m = &s->m_masks[size_t(i)];
    return m;
}

// A mask holds one byte a pixel in rows of m_width, so in a frame 16 wide pixel (3, 2) is byte 35.
// Callers check px and py against the frame first, since too large a px would read from the next
// row. A position past the end of the mask counts as empty.
bool MaskSolid(const CSprite* s, const CMask* m, int px, int py)
{
    if (!m) return true;
    const size_t at = size_t(py) * size_t(s->m_width) + size_t(px);
    return at < m->m_mask.size() && m->m_mask[at] != 0;
}

// One sprite's side of the instance test: maps a room pixel into its frame.
struct Mapper {
    const CSprite* s;
    const CMask* mask;
    double x, y;  // the reference point, moved a pixel for a mirrored axis
    double xs, ys;
    double sn, cs;
    int rx, ry;  // the rounded position (plain path)

    // The mask is looked up once and kept as a pointer, so it must be unpacked before this runs
    // and stay in place while the mapper lives.
    Mapper(const CSprite* sprite, int frame, float px, float py, float xscale, float yscale, float angle)
        : s(sprite), mask(MaskFor(sprite, frame)), xs(xscale), ys(yscale)
    {
        // A mirrored sprite covers the pixels before its position. With xscale -1, origin 0 and px
        // 10, x becomes 9, so room pixel 9 maps to column 0 and pixel 8 to column 1; without the
        // shift the last column would map outside the frame.
        x = xscale < 0 ? double(px) - 1.0 : double(px);
        y = yscale < 0 ? double(py) - 1.0 : double(py);
        const double a = -double(angle) * double(kPi) / 180.0;
        sn = std::sin(a);
        cs = std::cos(a);
        rx = int(std::nearbyint(px));
        ry = int(std::nearbyint(py));
    }

    bool Hit(int fx, int fy) const
    {
        return fx >= 0 && fy >= 0 && fx < s->m_width && fy < s->m_height && MaskSolid(s, mask, fx, fy);
    }
    bool Plain(int X, int Y) const { return Hit(X - rx + s->m_xorigin, Y - ry + s->m_yorigin); }
    bool Scaled(int X, int Y) const { return Hit(int(s->m_xorigin + (X - x) / xs), int(s->m_yorigin + (Y - y) / ys)); }
    // Undoes the rotation, then the scale, then adds the origin. At angle 90 sn is -1 and cs is 0,
    // so a room pixel 3 above the position lands 3 columns right of the origin.
    bool Rotated(int X, int Y) const
    {
        const double px = (sn * (Y - y) + cs * (X - x)) / xs + s->m_xorigin;
        const double py = ((Y - y) * cs - (X - x) * sn) / ys + s->m_yorigin;
        // The range is tested on the doubles because the cast would turn -0.4 into column 0.
        // Written as a negation, the test also rejects NaN.
        if (!(px >= 0 && py >= 0 && px < s->m_width && py < s->m_height)) return false;
        return MaskSolid(s, mask, int(px), int(py));
    }
};

bool Near(double v, double target, double eps) { return v >= target - eps && v <= target + eps; }

// The frame pixel a room point lands on, for the point, rectangle and line tests: (dx, dy) is
// the point measured from the pixel corner the instance position names.
struct PointMap {
    const CSprite* s;
    double xs, ys, sn, cs;
    bool turned;

    PointMap(const CSprite* sprite, float xscale, float yscale, float angle)
        : s(sprite), xs(xscale), ys(yscale), sn(0), cs(1), turned(std::fabs(angle) >= kAngleThreshold)
    {
        if (turned) {
            const double a = -double(angle) * double(kPi) / 180.0;
            sn = std::sin(a);
            cs = std::cos(a);
        }
    }
    void Map(double dx, double dy, int* fx, int* fy) const
    {
        // Floor keeps a point just outside the frame negative, so FrameSolid rejects it. With the
        // half pixel the callers add, a scale of 2 sends offsets 0.5 and 1.5 to column 0 and 2.5
        // to column 1, and a scale of -1 sends -0.5 to column 0 with no extra shift.
        if (!turned) {
            *fx = int(std::floor(s->m_xorigin + dx / xs));
            *fy = int(std::floor(s->m_yorigin + dy / ys));
        } else {
            *fx = int(std::floor((sn * dy + cs * dx) / xs + s->m_xorigin));
            *fy = int(std::floor(s->m_yorigin + (dy * cs - dx * sn) / ys));
        }
    }
};

bool FrameSolid(const CSprite* s, const CMask* m, int fx, int fy)
{
    return fx >= 0 && fy >= 0 && fx < s->m_width && fy < s->m_height && MaskSolid(s, m, fx, fy);
}

}  // namespace

bool CSprite::PreciseCollision(int frame, const SSpriteRect& box, float x, float y, float xscale, float yscale,
                               float angle, const CSprite* other, int otherFrame, const SSpriteRect& otherBox,
                               float otherX, float otherY, float otherXscale, float otherYscale, float otherAngle)
{
    if (!other || m_numb <= 0 || other->m_numb <= 0) return false;
    // The mappers divide by all four scales.
    if (xscale == 0 || yscale == 0 || otherXscale == 0 || otherYscale == 0) return false;
    // Both sprites are unpacked before either mapper is built, as the constructors keep mask
    // pointers. This holds too when both are the same sprite.
    UnpackWADMask();
    const_cast<CSprite*>(other)->UnpackWADMask();
    const Mapper a(this, frame, x, y, xscale, yscale, angle);
    const Mapper b(other, otherFrame, otherX, otherY, otherXscale, otherYscale, otherAngle);
    // Both edges are inclusive: 0 to 9 against 8 to 20 leaves columns 8 and 9. Boxes that do not
    // meet give left above right, so the loops do not run and the answer is false.
    const int left = std::max(box.left, otherBox.left), right = std::min(box.right, otherBox.right);
    const int top = std::max(box.top, otherBox.top), bottom = std::min(box.bottom, otherBox.bottom);
    const double eps = Sprite_MathEpsilon();
    // One path serves both sprites, so a turn or scale on either takes the other off the integer
    // path as well. Rotated also applies the scale, which is why it is chosen first.
    const bool rotated = !Near(angle, 0, eps) || !Near(otherAngle, 0, eps);
    const bool scaled =
        !Near(xscale, 1, eps) || !Near(yscale, 1, eps) || !Near(otherXscale, 1, eps) || !Near(otherYscale, 1, eps);
    for (int X = left; X <= right; ++X)
        for (int Y = top; Y <= bottom; ++Y) {
            if (rotated) {
                if (a.Rotated(X, Y) && b.Rotated(X, Y)) return true;
            } else if (scaled) {
                if (a.Scaled(X, Y) && b.Scaled(X, Y)) return true;
            } else if (a.Plain(X, Y) && b.Plain(X, Y)) {
                return true;
            }
        }
    return false;
}

bool CSprite::PreciseCollisionPoint(int frame, const SSpriteRect&, int x, int y, float xscale, float yscale,
                                    float angle, int px, int py)
{
    UnpackWADMask();
    // Without masks the caller's box test is the whole answer. This differs from PreciseCollision,
    // where a missing mask still leaves the frame's bounds to be tested pixel by pixel.
    if (!m_masksBuilt) return true;
    if (m_numb <= 0 || xscale == 0 || yscale == 0) return false;
    const PointMap map(this, xscale, yscale, angle);
    int fx, fy;
    map.Map(px - (x - 0.5), py - (y - 0.5), &fx, &fy);
    return FrameSolid(this, MaskFor(this, frame), fx, fy);
}

bool CSprite::PreciseCollisionRectangle(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                        float angle, const SSpriteRect& rect)
{
    UnpackWADMask();
    if (!m_masksBuilt) return true;
    if (m_numb <= 0 || xscale == 0 || yscale == 0) return false;
    const CMask* m = MaskFor(this, frame);
    const int left = std::max(box.left, rect.left), right = std::min(box.right, rect.right);
    const int top = std::max(box.top, rect.top), bottom = std::min(box.bottom, rect.bottom);
    const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < kAngleThreshold;
    const PointMap map(this, xscale, yscale, angle);
    for (int X = left; X <= right; ++X)
        for (int Y = top; Y <= bottom; ++Y) {
            int fx, fy;
            if (plain) {
                fx = int(X - (x - 0.5) + m_xorigin);
                fy = int(Y - (y - 0.5) + m_yorigin);
            } else {
                map.Map(X - (x - 0.5), Y - (y - 0.5), &fx, &fy);
            }
            if (FrameSolid(this, m, fx, fy)) return true;
        }
    return false;
}

bool CSprite::PreciseCollisionEllipse(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                      float angle, const SSpriteRect& rect)
{
    UnpackWADMask();
    if (!m_masksBuilt) return true;
    if (m_numb <= 0 || xscale == 0 || yscale == 0) return false;
    const CMask* m = MaskFor(this, frame);
    const int left = std::max(box.left, rect.left), right = std::min(box.right, rect.right);
    const int top = std::max(box.top, rect.top), bottom = std::min(box.bottom, rect.bottom);
    // Integer halves: a rectangle from 10 to 20 gives centre 15 and radius 5, and pixels exactly
    // on the outline, such as 20 on the centre row, still count.
    const int cx = (rect.left + rect.right) / 2, rx = (rect.right - rect.left) / 2;
    const int cy = (rect.top + rect.bottom) / 2, ry = (rect.bottom - rect.top) / 2;
    // Sides less than 2 apart halve to a radius of 0, which would divide by zero below.
    if (rx <= 0 || ry <= 0) return false;
    const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < kAngleThreshold;
    const PointMap map(this, xscale, yscale, angle);
    for (int X = left; X <= right; ++X)
        for (int Y = top; Y <= bottom; ++Y) {
            const double u = double(X - cx) / rx, v = double(Y - cy) / ry;
            if (u * u + v * v > 1.0) continue;
            int fx, fy;
            if (plain) {
                fx = X + m_xorigin - x;
                fy = Y + m_yorigin - y;
            } else {
                map.Map(X - (x - 0.5), Y - (y - 0.5), &fx, &fy);
            }
            if (FrameSolid(this, m, fx, fy)) return true;
        }
    return false;
}

bool CSprite::PreciseCollisionLine(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                   float angle, int x1, int y1, int x2, int y2)
{
    UnpackWADMask();
    if (!m_masksBuilt) return true;
    if (m_numb <= 0 || xscale == 0 || yscale == 0) return false;
    // Straight lines become rectangles one pixel thick, with the ends sorted because the loops
    // there run from low to high. What remains has a slope that is finite and not zero, so both
    // walks below can use it.
    if (x1 == x2 || y1 == y2)
        return PreciseCollisionRectangle(frame, box, x, y, xscale, yscale, angle,
                                         {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    const CMask* m = MaskFor(this, frame);
    const PointMap map(this, xscale, yscale, angle);
    auto solid = [&](double X, double Y) {
        int fx, fy;
        map.Map(X - (x - 0.5), Y - (y - 0.5), &fx, &fy);
        return FrameSolid(this, m, fx, fy);
    };
    const double slope = double(y2 - y1) / double(x2 - x1);
    // The walk follows the longer axis, so the other coordinate moves at most one pixel a step and
    // the line has no gaps. From (0, 0) to (2, 6) the slope is 3, and Y 3 gives X 1. Only the
    // walked axis is clipped to the box; FrameSolid rejects what lies off the frame on the other.
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        const int from = std::max(std::min(y1, y2), box.top), to = std::min(std::max(y1, y2), box.bottom);
        for (int Y = from; Y <= to; ++Y)
            if (solid(x1 + (Y - y1) / slope, Y)) return true;
    } else {
        const int from = std::max(std::min(x1, x2), box.left), to = std::min(std::max(x1, x2), box.right);
        for (int X = from; X <= to; ++X)
            if (solid(X, y1 + (X - x1) * slope)) return true;
    }
    return false;
}

namespace {

// One axis of a nine-slice box: borders keep their size, the middle takes what is left.
double NineMap(double v, int size, int lo, int hi, double scaled)
{
    const double keepLo = std::min<double>(lo, scaled);
    const double middle = (scaled < lo + hi || lo > scaled) ? 0.0 : scaled - (lo + hi);
    double out;
    if (v <= lo) out = v;
    else if (v < size - hi) out = keepLo + (v - lo) / double(size - hi - lo) * middle;
    else out = v - (size - hi) + keepLo + middle;
    // When the borders do not fit, the middle is 0 and the far edge is cut here: scaled to 12 in
    // the example above, v 32 gives 16 and ends as 12.
    return std::min(out, scaled);
}

}  // namespace

// Works with the scales' magnitudes and one-past-the-end edges, and leaves rotation out. For
// columns 0 to 9, origin 2 and xscale 2, the edges are -4 and 16, so the box is -4 to 15.
SSpriteRect CSprite::GetScaledBoundingBox(float xscale, float yscale) const
{
    const double ax = std::fabs(xscale), ay = std::fabs(yscale);
    int l, t, r, b;
    if (!NineSliceEnabled()) {
        l = int(ax * (m_bbox.left - m_xorigin));
        t = int(ay * (m_bbox.top - m_yorigin));
        r = int(ax * (m_bbox.right + 1 - m_xorigin));
        b = int(ay * (m_bbox.bottom + 1 - m_yorigin));
    } else {
        const CNineSliceData& n = *m_nineSlice;
        const double W = m_width * ax, H = m_height * ay;
        double ml, mt, mr, mb;
        if (m_bbox.left <= 0 && m_bbox.top <= 0 && m_bbox.right + 1 >= m_width && m_bbox.bottom + 1 >= m_height) {
            ml = 0, mt = 0, mr = W, mb = H;
        } else {
            ml = NineMap(m_bbox.left, m_width, n.m_left, n.m_right, W);
            mr = NineMap(m_bbox.right + 1, m_width, n.m_left, n.m_right, W);
            mt = NineMap(m_bbox.top, m_height, n.m_top, n.m_bottom, H);
            mb = NineMap(m_bbox.bottom + 1, m_height, n.m_top, n.m_bottom, H);
        }
        // The origin scales with the whole sprite and does not pass through NineMap.
        l = int(int(ml) - ax * m_xorigin);
        r = int(int(mr) - ax * m_xorigin);
        t = int(int(mt) - ay * m_yorigin);
        b = int(int(mb) - ay * m_yorigin);
    }
    // Mirroring swaps the edges, so min and max sort them again before the last pixel is taken
    // off: -4 and 16 become 4 and -16, and the box is -16 to 3.
    if (xscale < 0) l = -l, r = -r;
    if (yscale < 0) t = -t, b = -b;
    return {std::min(l, r), std::min(t, b), std::max(l, r) - 1, std::max(t, b) - 1};
}
