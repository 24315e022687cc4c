// The "other" pass: leaving the room, touching its edge, and leaving or touching the views.
#include <cmath>

#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/instance/room_instances.h"

// Raises the events that depend on where an instance lies relative to the room and to its visible
// views. HandleOther asks the room hook for sizes and views, then walks the listed instances in
// four stages: outside the room, touching its edge, outside a view, touching a view's edge.
// Instances with a sprite or mask are judged by their bounding box; the others by their position,
// except in the last stage, which skips them. Rotated and camera views get a second, exact test
// against their four edges after the cheap test against upright bounds.
bool (*g_pfnPassRoomInfo)(SPassRoomInfo* info) = nullptr;
bool (*g_pfnPassCameraBounds)(int cameraId, float corners[8]) = nullptr;

namespace {

struct SViewBounds {
    bool used = false;
    bool quad = false;  // rotated or through a camera: the edges are tested too
    int left = 0, top = 0, right = 0, bottom = 0;
    float cx[4] = {}, cy[4] = {};  // quad corners in order round the edge
};

bool HasShape(CInstance* inst) { return Sprite_Exists(inst->i_spriteindex) || Sprite_Exists(inst->i_maskindex); }

// Recomputes the box only when it is marked dirty. The reference points into the instance, so
// callers finish reading it before they raise an event.
const SInstanceBBox& Box(CInstance* inst)
{
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    return inst->i_bbox;
}

template <class F>
void Walk(int subtype, uint64_t pass, F&& f)
{
    for (int n = 0; n < obj_numb_event[ev_other][subtype]; ++n) {
        CObjectKV* obj = Object_Lookup(obj_has_event[ev_other][subtype].items[n]);
        if (!obj) continue;
        for (SInstanceNode* node = obj->m_Instances.head; node;) {
            SInstanceNode* next = node->next;
            CInstance* inst = node->inst;
            if (inst && inst->IsActive() && inst->i_createcounter <= pass) f(inst);
            node = next;
        }
    }
}

void BoundsFromCorners(SViewBounds& v)
{
    float l = v.cx[0], r = v.cx[0], t = v.cy[0], b = v.cy[0];
    for (int i = 1; i < 4; ++i) {
        l = std::fmin(l, v.cx[i]);
        r = std::fmax(r, v.cx[i]);
        t = std::fmin(t, v.cy[i]);
        b = std::fmax(b, v.cy[i]);
    }
    // The casts drop the fraction, so 10.6 becomes 10, whereas an unrotated view is rounded to the
    // nearest integer and 10.6 becomes 11.
    v.left = static_cast<int>(l);
    v.right = static_cast<int>(r);
    v.top = static_cast<int>(t);
    v.bottom = static_cast<int>(b);
}

SViewBounds ViewBounds(const SPassView& view)
{
    SViewBounds v;
    v.used = true;
    if (g_isPelk) {
        v.quad = true;
        float corners[8];
        if (!g_pfnPassCameraBounds || !g_pfnPassCameraBounds(view.cameraId, corners)) return v;
        for (int i = 0; i < 4; ++i) {
            v.cx[i] = corners[2 * i];
            v.cy[i] = corners[2 * i + 1];
        }
        BoundsFromCorners(v);
        return v;
    }
    if (view.angle <= 0.0001f) {
        v.left = static_cast<int>(std::lrint(view.x));
        v.top = static_cast<int>(std::lrint(view.y));
        v.right = static_cast<int>(std::lrint(view.x + view.w));
        v.bottom = static_cast<int>(std::lrint(view.y + view.h));
        return v;
    }
    v.quad = true;
    // The corners turn about the view's centre. A 200 by 100 view at (0, 0) turned by 90 has its
    // centre at (100, 50); its top left corner moves to about (50, 150), and the upright bounds
    // become roughly 50 to 150 across and -50 to 150 down.
    double a = -view.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    double mx = view.x + view.w / 2.0, my = view.y + view.h / 2.0;
    const double hx[4] = {-view.w / 2.0, view.w / 2.0, view.w / 2.0, -view.w / 2.0};
    const double hy[4] = {-view.h / 2.0, -view.h / 2.0, view.h / 2.0, view.h / 2.0};
    for (int i = 0; i < 4; ++i) {
        v.cx[i] = static_cast<float>(mx + hx[i] * c - hy[i] * s);
        v.cy[i] = static_cast<float>(my + hx[i] * s + hy[i] * c);
    }
    BoundsFromCorners(v);
    return v;
}

// Which side of the quad's edge i a point lies on: true for the outer side. The orientation of
// the corners decides which side is outer.
bool Outside(const SViewBounds& v, int i, float px, float py)
{
    int j = (i + 1) & 3;
    double ex = v.cx[j] - v.cx[i], ey = v.cy[j] - v.cy[i];
    // For corners (0,0), (10,0), (10,10), (0,10) the area sum is 200. Point (5,-1) against edge 0
    // gives 10 * -1 = -10, which is negative and so outer. A point exactly on the edge gives 0 and
    // is not outer.
    double cross = ex * (py - v.cy[i]) - ey * (px - v.cx[i]);
    double area = 0;
    for (int k = 0; k < 4; ++k) {
        int m = (k + 1) & 3;
        area += static_cast<double>(v.cx[k]) * v.cy[m] - static_cast<double>(v.cx[m]) * v.cy[k];
    }
    return area >= 0 ? cross < 0 : cross > 0;
}

// Edges on whose outer side all four box corners lie (the box is wholly beyond that edge), and
// whether any corner is beyond some edge.
void QuadTest(const SViewBounds& v, const SInstanceBBox& b, bool& allBeyondOne, bool& anyBeyond)
{
    const float px[4] = {float(b.left), float(b.right), float(b.right), float(b.left)};
    const float py[4] = {float(b.top), float(b.top), float(b.bottom), float(b.bottom)};
    allBeyondOne = anyBeyond = false;
    for (int e = 0; e < 4; ++e) {
        int n = 0;
        for (int k = 0; k < 4; ++k)
            if (Outside(v, e, px[k], py[k])) ++n;
        if (n == 4) allBeyondOne = true;
        if (n > 0) anyBeyond = true;
    }
}

}  // namespace

void HandleOther()
{
    SPassRoomInfo room{};
    if (!g_pRunInstances || !g_pfnPassRoomInfo || !g_pfnPassRoomInfo(&room)) return;
    const float w = static_cast<float>(room.width), h = static_cast<float>(room.height);

    // The flag makes this event fire once on leaving, not on every step spent outside; coming back
    // inside clears it. Limits are inclusive: in a room 640 wide, a box from 640 to 650 is still
    // inside, and one starting at 641 is not.
    Walk(ev_outside, Pass_TakeValue(), [&](CInstance* inst) {
        bool inside;
        if (HasShape(inst)) {
            const SInstanceBBox& b = Box(inst);
            inside = b.right >= 0 && b.left <= w && b.bottom >= 0 && b.top <= h;
        } else {
            inside = inst->i_x >= 0 && inst->i_x <= w && inst->i_y >= 0 && inst->i_y <= h;
        }
        if (inside) {
            inst->i_flags &= ~INSTF_OUTSIDE_ROOM;
            return;
        }
        bool wasInside = (inst->i_flags & INSTF_OUTSIDE_ROOM) == 0;
        // Set before the event is raised, so the state is already recorded when the handler runs.
        inst->i_flags |= INSTF_OUTSIDE_ROOM;
        if (wasInside) Perform_Event(inst, inst, ev_other, ev_outside);
    });

    Walk(ev_boundary, Pass_TakeValue(), [&](CInstance* inst) {
        // No state is kept here, so the event repeats each step while any part lies beyond an
        // edge, including when the whole box does.
        bool touches;
        if (HasShape(inst)) {
            const SInstanceBBox& b = Box(inst);
            touches = b.left < 0 || b.right > w || b.top < 0 || b.bottom > h;
        } else {
            touches = inst->i_x < 0 || inst->i_x > w || inst->i_y < 0 || inst->i_y > h;
        }
        if (touches) Perform_Event(inst, inst, ev_other, ev_boundary);
    });

    if (!room.viewsEnabled) return;
    SViewBounds views[8];
    for (int i = 0; i < 8; ++i)
        if (room.views[i].visible) views[i] = ViewBounds(room.views[i]);

    // One pass value covers all eight views, so an instance made by an event of view 0 is also
    // skipped for views 1 to 7.
    uint64_t pass = Pass_TakeValue();
    for (int i = 0; i < 8; ++i) {
        const SViewBounds& v = views[i];
        if (!v.used) continue;
        Walk(ev_outside_view0 + i, pass, [&](CInstance* inst) {
            bool outside;
            if (HasShape(inst)) {
                const SInstanceBBox& b = Box(inst);
                outside = b.right < v.left || b.left > v.right || b.bottom < v.top || b.top > v.bottom;
                // A box can overlap the upright bounds of a turned view and still miss the view,
                // near a corner of those bounds. Lying wholly beyond a single edge proves that it
                // misses.
                if (!outside && v.quad) {
                    bool all, any;
                    QuadTest(v, b, all, any);
                    outside = all;
                }
            } else {
                outside = inst->i_x < v.left || inst->i_x > v.right || inst->i_y < v.top || inst->i_y > v.bottom;
                for (int e = 0; !outside && v.quad && e < 4; ++e) outside = Outside(v, e, inst->i_x, inst->i_y);
            }
            if (outside) Perform_Event(inst, inst, ev_other, ev_outside_view0 + i);
        });
    }

    pass = Pass_TakeValue();
    for (int i = 0; i < 8; ++i) {
        const SViewBounds& v = views[i];
        if (!v.used) continue;
        Walk(ev_boundary_view0 + i, pass, [&](CInstance* inst) {
            if (!HasShape(inst)) return;
            const SInstanceBBox& b = Box(inst);
            if (b.right < v.left || b.left > v.right || b.bottom < v.top || b.top > v.bottom) return;
            bool raise;
            if (!v.quad) {
                // Only a box strictly within the view stays silent; sharing an edge coordinate, or
                // covering the whole view, raises the event.
                raise = !(v.left < b.left && b.right < v.right && v.top < b.top && b.bottom < v.bottom);
            } else {
                bool all, any;
                QuadTest(v, b, all, any);
                // Some corner must be beyond an edge, but not all four beyond the same one, since
                // that box is outside and belongs to the previous stage.
                raise = !all && any;
            }
            if (raise) Perform_Event(inst, inst, ev_other, ev_boundary_view0 + i);
        });
    }
}
