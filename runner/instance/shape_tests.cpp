// Collision of an instance's area with points, rectangles, ellipses, lines and other
// instances, in three grades: the integer box, the rotated rectangle, the pixel mask.
#include <algorithm>
#include <cmath>

#include "runner/draw/skeleton_instance.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"
#include "runner/instance/separating_axis.h"

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

CSprite* MaskSprite(const CInstance* inst)
{
    return Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex);
}

// Brings the box up to date; false when the instance cannot collide at all.
bool Prologue(CInstance* inst)
{
    // A skeleton's pose gives the box; without bounding polygons the sprite's box stands.
    inst->ComputeSkeletonBox();
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    return (inst->i_flags & INSTF_DESTROYED) == 0;
}

SSpriteRect Rect(const SInstanceBBox& b) { return {b.left, b.top, b.right, b.bottom}; }

// Takes the corners in any order. The box's last column and row count as full pixels: with left 10
// and right 19, a shape starting at 19.5 overlaps and one starting at 20 does not.
bool BoxOverlaps(const SInstanceBBox& b, float x1, float y1, float x2, float y2)
{
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    return minx < static_cast<float>(b.right + 1) && static_cast<float>(b.left) <= maxx &&
           miny < static_cast<float>(b.bottom + 1) && static_cast<float>(b.top) <= maxy;
}

}  // namespace

// Works in whole pixels around a truncated centre. In (0, 0)-(10, 10) the centre is (5, 5) and
// both halves are 5, so (2, 1) gives 0.36 + 0.64 and is in, while (1, 1) gives 1.28 and is out.
bool InEll(const SSpriteRect& rect, int px, int py)
{
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    int hw = (rect.right - rect.left) / 2, hh = (rect.bottom - rect.top) / 2;
    // Keeps the divisions below from being by zero; a rectangle less than two pixels across
    // contains no point.
    if (hw == 0 || hh == 0) return false;
    double dx = static_cast<double>(px - cx) / hw, dy = static_cast<double>(py - cy) / hh;
    return dx * dx + dy * dy <= 1.0;
}

// Runs from cheap to costly: the integer box, the rotated rectangle, then the pixels or the
// skeleton. The box must be brought up to date first, since each later step only narrows its
// answer.
bool CInstance::Collision_Point(float x, float y, bool precise)
{
    if (!Prologue(this)) return false;
    const SInstanceBBox& b = i_bbox;
    if (!(b.left <= x && x < b.right + 1 && b.top <= y && y < b.bottom + 1)) return false;
    CSprite* spr = MaskSprite(this);
    // A sprite without frames has no mask to hit, even where the box matches.
    if (!spr || spr->m_numb <= 0) return false;
    if (spr->IsRotatedRect() && !SeparatingAxisCollisionPoint(this, x, y)) return false;
    // Asks the sprite whether it is precise, while the rectangle, ellipse and line tests read
    // INSTF_PRECISE from the instance.
    if (!precise || !spr->IsPrecise()) return true;
    if (CSkeletonInstance* sk = i_skeleton)
        return sk->PointCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x, y);
    // The frame index is cut, not rounded (2.9 is frame 2), while positions go to the nearest
    // pixel.
    return spr->PreciseCollisionPoint(static_cast<int>(i_imageindex), Rect(b), Rnd(i_x), Rnd(i_y), i_imagescalex,
                                      i_imagescaley, i_imageangle, Rnd(x), Rnd(y));
}

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise)
{
    if (!Prologue(this)) return false;
    if (!BoxOverlaps(i_bbox, x1, y1, x2, y2)) return false;
    CSprite* spr = MaskSprite(this);
    if (!spr || spr->m_numb <= 0) return false;
    if (spr->IsRotatedRect() && !SeparatingAxisCollisionBox(this, x1, y1, x2, y2)) return false;
    if (!precise || !(i_flags & INSTF_PRECISE)) return true;
    if (CSkeletonInstance* sk = i_skeleton)
        return sk->RectangleCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, x1, y1, x2,
                                      y2);
    // The corners may come in any order, so they are sorted before the pixel test gets them.
    SSpriteRect r = {Rnd(std::min(x1, x2)), Rnd(std::min(y1, y2)), Rnd(std::max(x1, x2)), Rnd(std::max(y1, y2))};
    return spr->PreciseCollisionRectangle(static_cast<int>(i_imageindex), Rect(i_bbox), Rnd(i_x), Rnd(i_y),
                                          i_imagescalex, i_imagescaley, i_imageangle, r);
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise)
{
    if (!Prologue(this)) return false;
    if (!BoxOverlaps(i_bbox, x1, y1, x2, y2)) return false;
    // An ellipse that rounds to no width or height, such as x from 10.2 to 10.4, is tested as a
    // rectangle, because InEll would reject every corner.
    if (Rnd(x1) == Rnd(x2) || Rnd(y1) == Rnd(y2)) return Collision_Rectangle(x1, y1, x2, y2, precise);
    const SInstanceBBox& b = i_bbox;
    SSpriteRect er = {Rnd(std::min(x1, x2)), Rnd(std::min(y1, y2)), Rnd(std::max(x1, x2)), Rnd(std::max(y1, y2))};
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // With the centre within the box's columns or rows, overlapping bounds are enough. Otherwise
    // the box lies diagonally off the centre and one of its corners must be inside: for an ellipse
    // in (0, 0)-(10, 10) and a box from (9, 9) to (20, 20), the nearest corner gives 0.64 + 0.64 =
    // 1.28, a miss.
    bool centreInSpan = (b.left <= cx && cx <= b.right) || (b.top <= cy && cy <= b.bottom);
    if (!centreInSpan && !InEll(er, b.left, b.top) && !InEll(er, b.left, b.bottom) && !InEll(er, b.right, b.bottom) &&
        !InEll(er, b.right, b.top))
        return false;
    CSprite* spr = MaskSprite(this);
    if (!spr || spr->m_numb <= 0) return false;
    if (spr->IsRotatedRect() && !SeparatingAxisCollisionEllipse(this, x1, y1, x2, y2)) return false;
    if (!precise || !(i_flags & INSTF_PRECISE)) return true;
    if (CSkeletonInstance* sk = i_skeleton)
        return sk->EllipseCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, er);
    return spr->PreciseCollisionEllipse(static_cast<int>(i_imageindex), Rect(b), Rnd(i_x), Rnd(i_y), i_imagescalex,
                                        i_imagescaley, i_imageangle, er);
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise)
{
    if (!Prologue(this)) return false;
    if (!BoxOverlaps(i_bbox, x1, y1, x2, y2)) return false;
    const SInstanceBBox& b = i_bbox;
    double xa = x1, ya = y1, xb = x2, yb = y2;
    // Ordered left to right so that the clipping below can treat xa as the entry side.
    if (xa > xb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // The outer edge of the last column, one past the inclusive right.
    double left = b.left, right1 = b.right + 1.0;
    // A vertical line has no slope and needs no clipping, as the box test already placed it within
    // the columns.
    if (xb != xa) {
        double slope = (yb - ya) / (xb - xa);
        // Cuts the line to the box's columns. For columns 10..19 and a line from (0, 0) to (40,
        // 20) the slope is 0.5, leaving (10, 5) to (20, 10).
        if (left > xa) {
            ya += (left - xa) * slope;
            xa = left;
        }
        if (right1 < xb) {
            yb -= (xb - right1) * slope;
            xb = right1;
        }
    }
    // After clipping, both ends above or both below means the line passes the box by. The later
    // tests get the clipped ends, not the caller's.
    if ((ya < b.top && yb < b.top) || (ya >= b.bottom + 1.0 && yb >= b.bottom + 1.0)) return false;
    CSprite* spr = MaskSprite(this);
    if (!spr || spr->m_numb <= 0) return false;
    if (spr->IsRotatedRect() && !SeparatingAxisCollisionLine(this, xa, ya, xb, yb)) return false;
    if (!precise || !(i_flags & INSTF_PRECISE)) return true;
    if (CSkeletonInstance* sk = i_skeleton)
        return sk->LineCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, float(xa),
                                 float(ya), float(xb), float(yb));
    return spr->PreciseCollisionLine(static_cast<int>(i_imageindex), Rect(b), Rnd(i_x), Rnd(i_y), i_imagescalex,
                                     i_imagescaley, i_imageangle, Rnd(xa), Rnd(ya), Rnd(xb), Rnd(yb));
}

// Same grades as the shape tests, but between two instances. An instance never collides with
// itself or with null, and one destroyed partner is enough for false.
bool CInstance::Collision_Instance(CInstance* other, bool precise, bool updateBoxes)
{
    if (other == this || !other) return false;
    if ((i_flags | other->i_flags) & INSTF_DESTROYED) return false;
    // A skeleton without a mask sprite of its own answers for itself, before any box is refreshed
    // here. If only the other is one, the roles are swapped.
    if (SkeletonAnimation() && i_maskindex < 0) return Collision_Skeleton(other, precise);
    if (other->SkeletonAnimation() && other->i_maskindex < 0) return other->Collision_Skeleton(this, precise);
    // With updateBoxes false the stored boxes are used as they stand, even when marked dirty.
    if (updateBoxes) {
        if (other->i_flags & INSTF_BBOX_DIRTY) other->Compute_BoundingBox(true);
        if (i_flags & INSTF_BBOX_DIRTY) Compute_BoundingBox(true);
    }
    const SInstanceBBox &a = i_bbox, &b = other->i_bbox;
    // Both boxes have inclusive pixel bounds, so a right of 19 meets a left of 19 but not one of
    // 20.
    if (!(a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top)) return false;
    CSprite* sa = MaskSprite(this);
    CSprite* sb = MaskSprite(other);
    if (!sa || !sb || sa->m_numb <= 0 || sb->m_numb <= 0) return false;
    const bool neitherPrecise = !sa->IsPrecise() && !sb->IsPrecise();
    // For two unrotated masks the box overlap already is the rectangle answer. If either is
    // rotated, both go through the separating-axis test as rectangles.
    if (!sa->IsRotatedRect() && !sb->IsRotatedRect()) {
        if (!precise || neitherPrecise) return true;
    } else if (!SeparatingAxisCollision(this, other)) {
        return false;
    }
    // One precise sprite is enough to go on to the pixels.
    if (!precise || neitherPrecise) return true;
    // Positions are passed unrounded here, unlike in the shape tests above.
    return sa->PreciseCollision(static_cast<int>(i_imageindex), Rect(a), i_x, i_y, i_imagescalex, i_imagescaley,
                                i_imageangle, sb, static_cast<int>(other->i_imageindex), Rect(b), other->i_x,
                                other->i_y, other->i_imagescalex, other->i_imagescaley, other->i_imageangle);
}
