// The integer bounding box, inclusive on all four sides, that the collision tree and every
// collision test read; setters only mark it out of date.
#include <algorithm>
#include <cmath>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Rnd(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void CInstance::Compute_BoundingBox(bool updateTree)
{
    int maskIndex = i_maskindex >= 0 ? i_maskindex : i_spriteindex;
    CSprite* spr = Sprite_Data(maskIndex);
    // With no mask the box shrinks to the single unit at the position cut toward zero, and
    // CollisionUpdate is not called.
    if (!spr) {
        int x = static_cast<int>(i_x), y = static_cast<int>(i_y);
        i_bbox = {x, y, x, y};
        i_flags &= ~(INSTF_BBOX_DIRTY | INSTF_PRECISE);
        ForgetMoveNoted();
        return;
    }
    SInstanceBBox old = i_bbox;
    const float xs = i_imagescalex, ys = i_imagescaley;
    if (i_imageangle == 0.0f) {
        if (spr->m_nineSlice) {
            SSpriteRect r = spr->GetScaledBoundingBox(xs, ys);
            i_bbox = {static_cast<int>(r.left + i_x), static_cast<int>(r.top + i_y), static_cast<int>(r.right + i_x),
                      static_cast<int>(r.bottom + i_y)};
        } else {
            const SSpriteRect& b = spr->m_bbox;
            // The right edge is measured from the rounded left one, so a fraction in i_x moves
            // both together. For a mask 0..15 with origin 8, scale 1 and i_x 100, l is 92 and r is
            // 108, stored as 92..107. Scale -1 gives 108 and 92, which the swap turns into the
            // same box.
            int l = Rnd(static_cast<float>(b.left - spr->m_xorigin) * xs + i_x);
            int r = Rnd(static_cast<float>(b.right - b.left + 1) * xs + static_cast<float>(l));
            if (l > r) std::swap(l, r);
            int t = Rnd(static_cast<float>(b.top - spr->m_yorigin) * ys + i_y);
            int bo = Rnd(static_cast<float>(b.bottom - b.top + 1) * ys + static_cast<float>(t));
            if (t > bo) std::swap(t, bo);
            i_bbox = {l, t, r - 1, bo - 1};
        }
    } else {
        float x1, x2, y1, y2;
        if (spr->m_nineSlice) {
            SSpriteRect r = spr->GetScaledBoundingBox(xs, ys);
            x1 = static_cast<float>(r.left);
            x2 = static_cast<float>(r.right + 1);
            y1 = static_cast<float>(r.top);
            y2 = static_cast<float>(r.bottom + 1);
        } else {
            const SSpriteRect& b = spr->m_bbox;
            x1 = static_cast<float>(std::min(b.left, b.right) - spr->m_xorigin) * xs;
            x2 = static_cast<float>(std::max(b.left, b.right) - spr->m_xorigin + 1) * xs;
            y1 = static_cast<float>(std::min(b.top, b.bottom) - spr->m_yorigin) * ys;
            y2 = static_cast<float>(std::max(b.top, b.bottom) - spr->m_yorigin + 1) * ys;
        }
        // A corner turns to (x*c + y*s, y*c - x*s). As x and y vary independently, each extreme is
        // the sum of the two terms' extremes, so four corners need no loop. The far edges are
        // exclusive until the final -1.
        float a = i_imageangle * 3.1415927f / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        i_bbox.left = Rnd(std::fmin(x1 * c, x2 * c) + i_x + std::fmin(y1 * s, y2 * s));
        i_bbox.right = Rnd(std::fmax(x1 * c, x2 * c) + i_x + std::fmax(y1 * s, y2 * s)) - 1;
        i_bbox.top = Rnd(std::fmin(y1 * c, y2 * c) + i_y - std::fmax(x1 * s, x2 * s));
        i_bbox.bottom = Rnd(std::fmax(y1 * c, y2 * c) + i_y - std::fmin(x1 * s, x2 * s)) - 1;
    }
    i_flags &= ~(INSTF_BBOX_DIRTY | INSTF_PRECISE);
    ForgetMoveNoted();
    if (spr->IsPrecise()) i_flags |= INSTF_PRECISE;
    // The tree finds an entry by the box it was filed under, hence the old one is passed along.
    if (updateTree) CollisionUpdate(this, old);
}
