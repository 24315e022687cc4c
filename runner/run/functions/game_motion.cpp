// Setting motion, snapping, random placement, wrapping, moving into contact with or out of other
// instances, bouncing off them, and starting and ending paths. "Solid" spots are free of solid
// instances only; "all" spots are free of every instance. A self that is a struct or the global
// object has no motion: the built-ins that do not report it leave it alone.
#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/random.h"
#include "runner/core/value.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/functions/game_motion.h"
#include "runner/run/rooms/room.h"

namespace {

constexpr float kMotionPi = 3.1415927f;

float Near(float v) { return std::nearbyint(v); }
float Rad(float degrees) { return degrees * kMotionPi / 180.0f; }

// The one place where the solid and all forms differ, so the contact, outside and bounce commands
// can share their loops. The two queries take their arguments in different positions.
bool Free(CInstance* self, float x, float y, bool all)
{
    return all ? Command_IsEmpty(self, TARGET_ALL, x, y) : Command_IsFree(self, x, y);
}

// Turns a distance into a count of one-unit steps. A maximum of zero or less stands for 1000
// steps; otherwise it is rounded, so 7.6 allows 8 steps and 0.4 allows none.
int StepLimit(float maximum) { return maximum <= 0.0f ? 1000 : static_cast<int>(Near(maximum)); }

float MotionFloat(RValue* args, int n) { return VXGetFloat(args, n); }
int MotionInt(RValue* args, int n) { return VXGetInt32(args, n); }
bool MotionBool(RValue* args, int n) { return VXGetBool(args, n); }

}  // namespace

void Command_Snap(CInstance* self, float hsnap, float vsnap)
{
    if (NotAnInstance(self)) return;
    float x = self->i_x, y = self->i_y;
    // A grid of zero or less leaves its axis alone, which also keeps zero out of the division.
    // With hsnap 16, x = 24 gives 1.5, rounds to 2 and lands on 32; x = 40 gives 2.5, rounds to 2
    // as well and also lands on 32.
    if (hsnap > 0.0f) x = Near(x / hsnap) * hsnap;
    if (vsnap > 0.0f) y = Near(y / vsnap) * vsnap;
    self->SetPosition(x, y);
}

// Finds the nearest grid line with the same rounding as Command_Snap, so both agree on it. An axis
// with a grid of zero or less counts as snapped. Self is read unchecked, so the caller must make
// sure it is an instance.
bool Command_IsSnapped(const CInstance* self, float hsnap, float vsnap)
{
    if (hsnap > 0.0f) {
        const double x = self->i_x;
        // The tolerance absorbs small float errors: on a grid of 16, x = 32.0005 passes and x =
        // 32.01 does not.
        if (std::fabs(x - static_cast<double>(Near(self->i_x / hsnap) * hsnap)) >= 0.001) return false;
    }
    if (vsnap > 0.0f) {
        const double y = self->i_y;
        if (std::fabs(y - static_cast<double>(Near(self->i_y / vsnap) * vsnap)) >= 0.001) return false;
    }
    return true;
}

void Command_MoveRandom(CInstance* self, int hsnap, int vsnap)
{
    if (!Run_Room || !IsGameInstance(self)) return;
    int ol = 0, ot = 0, xr = Run_Room->m_width, yb = Run_Room->m_height;
    if (Sprite_Exists(self->i_spriteindex) || Sprite_Exists(self->i_maskindex)) {
        // The offsets below come from the box, so a stale one has to be recomputed first or the
        // whole range would be off.
        if (self->i_flags & INSTF_BBOX_DIRTY) self->Compute_BoundingBox(true);
        const SInstanceBBox& b = self->i_bbox;
        // The range is for the origin, narrowed so that the box fits the room. With x = 100, a box
        // from 92 to 108 and a room 640 wide, ol is 8 and xr is 632.
        ol = static_cast<int>(Near(self->i_x - static_cast<float>(b.left)));
        ot = static_cast<int>(Near(self->i_y - static_cast<float>(b.top)));
        xr = static_cast<int>(Near(static_cast<float>(Run_Room->m_width) + self->i_x - static_cast<float>(b.right)));
        yb = static_cast<int>(Near(static_cast<float>(Run_Room->m_height) + self->i_y - static_cast<float>(b.bottom)));
    }
    // An empty or negative range (self as wide as the room or wider) keeps the low end.
    const int wx = xr - ol, wy = yb - ot;
    for (int tries = 0; tries < 100; ++tries) {
        float nx = static_cast<float>(ol + (wx > 0 ? static_cast<int>(VXRandom(wx)) : 0));
        float ny = static_cast<float>(ot + (wy > 0 ? static_cast<int>(VXRandom(wy)) : 0));
        // Rounds down, so a draw of 45 on a grid of 16 becomes 32, not 48. Snapping comes before
        // the free test because the test must judge the final spot.
        if (hsnap > 0) nx = std::floor(nx / static_cast<float>(hsnap)) * static_cast<float>(hsnap);
        if (vsnap > 0) ny = std::floor(ny / static_cast<float>(vsnap)) * static_cast<float>(vsnap);
        if (Command_IsFree(self, nx, ny)) {
            self->SetPosition(nx, ny);
            return;
        }
    }
}

void Command_Wrap(CInstance* self, bool horizontal, bool vertical, float margin)
{
    if (!Run_Room || !IsGameInstance(self)) return;
    const float w = static_cast<float>(Run_Room->m_width), h = static_cast<float>(Run_Room->m_height);
    if (horizontal) {
        float x = self->i_x;
        // The period is the room plus a margin on both sides. With w = 640 and margin 16, x = -20
        // becomes 652 and x = 660 becomes -12. Only one period is added or taken per side, so a
        // self several rooms away needs several calls. A position exactly on the margin stays.
        if (x < -margin) x = x + w + 2.0f * margin;
        if (x > w + margin) x = x - w - 2.0f * margin;
        self->SetPosition(x, self->i_y);
    }
    if (vertical) {
        float y = self->i_y;
        if (y < -margin) y = y + h + 2.0f * margin;
        if (y > h + margin) y = y - h - 2.0f * margin;
        // Reads i_x again rather than keeping the value from the start, so a horizontal wrap made
        // just above is preserved.
        self->SetPosition(self->i_x, y);
    }
}

void Command_MoveContact(CInstance* self, float direction, float maximum, bool all)
{
    if (NotAnInstance(self)) return;
    // Directions run counterclockwise while y grows downwards, hence the minus: direction 90 gives
    // a dy of -1.
    const float dx = std::cos(Rad(direction)), dy = -std::sin(Rad(direction));
    const int limit = StepLimit(maximum);
    // A self that already overlaps something does not move at all; getting out is the job of
    // Command_MoveOutside.
    if (!Free(self, self->i_x, self->i_y, all)) return;
    for (int n = 0; n < limit; ++n) {
        const float nx = self->i_x + dx, ny = self->i_y + dy;
        // Tests the next spot before moving there, so self ends on the last free one. If the way
        // is clear for 3 steps and blocked at the 4th, self moves 3 units.
        if (!Free(self, nx, ny, all)) return;
        self->SetPosition(nx, ny);
    }
}

void Command_MoveOutside(CInstance* self, float direction, float maximum, bool all)
{
    if (NotAnInstance(self)) return;
    const float dx = std::cos(Rad(direction)), dy = -std::sin(Rad(direction));
    const int limit = StepLimit(maximum);
    // The spot is tested before each step, so a self that starts free never moves. When the limit
    // runs out first, self stays at the last spot reached, even if that still overlaps.
    for (int n = 0; n < limit && !Free(self, self->i_x, self->i_y, all); ++n)
        self->SetPosition(self->i_x + dx, self->i_y + dy);
}

void Command_Bounce(CInstance* self, bool advanced, bool all)
{
    if (NotAnInstance(self)) return;
    bool freeHere = Free(self, self->i_x, self->i_y, all);
    // The probes below have to start outside the obstacle, so an overlapping self first goes back
    // to its previous position. freeHere keeps the answer from before this move, and the advanced
    // form needs it at the end.
    if (!freeHere) self->SetPosition(self->PreviousX(), self->PreviousY());
    const float x = self->i_x, y = self->i_y;
    if (!advanced) {
        const float hs = self->i_hspeed, vs = self->i_vspeed;
        const bool h = Free(self, x + hs, y, all), v = Free(self, x, y + vs, all);
        const bool d = Free(self, x + hs, y + vs, all);
        // Each axis is tried by itself to find which component runs into something. With a speed
        // of (4, 3) and only the horizontal move blocked, the result is (-4, 3).
        if (!h && !v) {
            self->SetHspeed(-hs);
            self->SetVspeed(-vs);
        } else if (!h) {
            self->SetHspeed(-hs);
        } else if (!v) {
            self->SetVspeed(-vs);
        } else if (!d) {
            // Both axes are free alone but not together, as at an outer corner, so both components
            // flip.
            self->SetHspeed(-hs);
            self->SetVspeed(-vs);
        }
        return;
    }
    // Advanced form: the heading is rounded to tens of degrees, and the probe then looks to each
    // side in steps of 10 for the first heading whose next spot is free.
    const float b = Near(self->i_direction / 10.0f) * 10.0f, s = self->i_speed;
    auto probe = [&](float sign, bool* firstFree) {
        for (int k = 1; k <= 35; ++k) {
            const float a = b + sign * 10.0f * static_cast<float>(k);
            if (Free(self, x + s * std::cos(Rad(a)), y - s * std::sin(Rad(a)), all)) {
                if (k == 1) *firstFree = true;
                return a;
            }
        }
        return b + sign * 350.0f;
    };
    bool cwFirst = false, ccwFirst = false;
    const float a = probe(-1.0f, &cwFirst);
    const float c = probe(1.0f, &ccwFirst);
    // Nothing is close enough to bounce off when self was free and the first heading on either
    // side is free too.
    if (freeHere && cwFirst && ccwFirst) return;
    // Mirrors the heading about the surface spanned by the two free headings. At heading 40
    // against a vertical wall with free headings -90 and 90, the result is 140. If neither side
    // finds one, a and c are b - 350 and b + 350, which gives b + 180, a full turn back.
    self->SetDirection(a + c + 180.0f - b);
}

void VXKVL_move_snap(CInstance* self, float hsnap, float vsnap) { Command_Snap(self, hsnap, vsnap); }

void VXKVL_motion_set(CInstance* self, float direction, float speed)
{
    if (!IsGameInstance(self)) return;
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

void F_MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    VXKVL_motion_set(self, MotionFloat(args, 0), MotionFloat(args, 1));
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (IsGameInstance(self)) self->AddTo_Speed(MotionFloat(args, 0), MotionFloat(args, 1));
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (!IsGameInstance(self)) return;
    // The offset to the point is set as velocity to give the heading; the speed must come last so
    // that it replaces the length of that offset.
    self->SetHspeed(MotionFloat(args, 0) - self->i_x);
    self->SetVspeed(MotionFloat(args, 1) - self->i_y);
    self->SetSpeed(MotionFloat(args, 2));
}

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_Snap(self, MotionFloat(args, 0), MotionFloat(args, 1));
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // The instance check has to come first, as Command_IsSnapped reads self directly. Anything
    // else yields 0.
    result = MakeReal(
        IsGameInstance(self) && Command_IsSnapped(self, MotionFloat(args, 0), MotionFloat(args, 1)) ? 1.0 : 0.0);
}

void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_MoveRandom(self, MotionInt(args, 0), MotionInt(args, 1));
}

void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_Wrap(self, MotionBool(args, 0), MotionBool(args, 1), MotionFloat(args, 2));
}

void F_MoveContactSolid(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_MoveContact(self, MotionFloat(args, 0), MotionFloat(args, 1), false);
}
void F_MoveContactAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_MoveContact(self, MotionFloat(args, 0), MotionFloat(args, 1), true);
}
void F_MoveOutsideSolid(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_MoveOutside(self, MotionFloat(args, 0), MotionFloat(args, 1), false);
}
void F_MoveOutsideAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_MoveOutside(self, MotionFloat(args, 0), MotionFloat(args, 1), true);
}
void F_MoveBounceSolid(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_Bounce(self, MotionBool(args, 0), false);
}
void F_MoveBounceAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_Bounce(self, MotionBool(args, 0), true);
}

void F_PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    // The script order differs from that of Assign_Path: argument 3 is passed on negated, and
    // argument 2 goes last.
    if (IsGameInstance(self))
        self->Assign_Path(MotionInt(args, 0), MotionFloat(args, 1), 1.0f, 0.0f, !MotionBool(args, 3),
                          MotionInt(args, 2));
}

void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    // Ends a path through the same call that starts one, with index -1 and speed 0.
    if (IsGameInstance(self)) self->Assign_Path(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
