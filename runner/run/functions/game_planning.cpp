// The two planners. A spot is free of every instance (check-all), of solid instances, or of one
// object's instances when an object is named.
#include "runner/run/functions/game_planning.h"

#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/run/functions/game_functions.h"

// Shared by all instances: Motion_Potential_Settings writes it, and each later potential step
// reads it, whoever is moving.
SPotentialSettings g_PotentialSettings;

namespace {

constexpr float kPlanPi = 3.1415927f;

// checkAll counts only while obj is TARGET_ALL. With a named object the answer depends on that
// object's instances alone, solid or not.
bool SpotFree(CInstance* self, float x, float y, int obj, bool checkAll)
{
    if (obj == TARGET_ALL) return checkAll ? Command_IsEmpty(self, TARGET_ALL, x, y) : Command_IsFree(self, x, y);
    return !Command_IsMeeting(self, obj, x, y);
}

// Gives degrees counterclockwise with y growing downwards, so the sign of atan2 is turned round:
// from (0, 0), the point (10, -10) gives 45 and (10, 10) gives 315. A vertical offset is handled
// apart, and two equal points give 0.
float DirectionTo(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx != 0.0f) {
        const float a = std::atan2(dy, dx) * 180.0f / kPlanPi;
        return a <= 0.0f ? -a : 360.0f - a;
    }
    return dy > 0.0f ? 270.0f : (dy < 0.0f ? 90.0f : 0.0f);
}

float Distance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Tries one step in direction b and changes self only if every test passes, so a caller can go
// through candidates one after another. Both angles are first brought into 0 up to but not
// including 360.
bool TryDir(CInstance* self, float b, float step, int obj, bool checkAll)
{
    while (b <= 0.0f) b += 360.0f;
    while (b >= 360.0f) b -= 360.0f;
    float c = self->i_direction;
    while (c < 0.0f) c += 360.0f;
    while (c >= 360.0f) c -= 360.0f;
    float t = std::fabs(c - b);
    // Takes the shorter way round: from 350 to 20 the plain difference is 330, but the turn is 30,
    // which a maxRotation of 30 still allows.
    if (t > 180.0f) t = 360.0f - t;
    if (t > g_PotentialSettings.maxRotation) return false;
    const float r = b * kPlanPi / 180.0f, cx = std::cos(r), sy = -std::sin(r);
    const float ahead = g_PotentialSettings.ahead * step;
    // Looks further ahead than the step itself to turn away early. With step 4 and ahead 3, the
    // spots 12 and 4 units away must both be free; those between are not tested.
    if (!SpotFree(self, self->i_x + ahead * cx, self->i_y + ahead * sy, obj, checkAll)) return false;
    const float nx = self->i_x + step * cx, ny = self->i_y + step * sy;
    if (!SpotFree(self, nx, ny, obj, checkAll)) return false;
    self->SetDirection(b);
    self->SetPosition(nx, ny);
    return true;
}

// Puts self back as it was when a path form began.
struct SavedPlace {
    // Borrowed, not owned; it has to outlive this object, whose destructor writes to it.
    CInstance* self;
    float x, y, direction;
    explicit SavedPlace(CInstance* s) : self(s), x(s->i_x), y(s->i_y), direction(s->i_direction) {}
    ~SavedPlace()
    {
        // Runs on every way out of a path form, failure included. Planning really moves self
        // about, so without this it would be left where the trial walk ended.
        self->SetPosition(x, y);
        self->SetDirection(direction);
    }
};

void StartPath(CPath* path)
{
    // Drops the old points at once, so a plan that fails later still replaces what the path held.
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
}

float PlanFloat(RValue* args, int n) { return VXGetFloat(args, n); }
int PlanInt(RValue* args, int n) { return VXGetInt32(args, n); }
bool PlanBool(RValue* args, int n) { return VXGetBool(args, n); }

// The path named by argument 0, or null after the error for a missing one.
bool ArgPath(RValue* args, CPath** path)
{
    const int index = PlanInt(args, 0);
    if (!Path_Exists(index)) {
        // On failure the built-ins return straight away and leave their result as it was.
        VXError("Trying to assign to a non-existing path.");
        return false;
    }
    *path = Path_Data(index);
    return true;
}

void Put(RValue& result, bool b) { result = MakeReal(b ? 1.0 : 0.0); }

}  // namespace

void Motion_Potential_Settings(float maxRotation, float rotationStep, float ahead, bool onSpot)
{
    g_PotentialSettings.maxRotation = maxRotation < 1.0f ? 1.0f : maxRotation;
    // The floor of 1 is vital here: Motion_Potential_Step adds this value to its loop angle, and
    // zero would keep that loop from ending.
    g_PotentialSettings.rotationStep = rotationStep < 1.0f ? 1.0f : rotationStep;
    g_PotentialSettings.ahead = ahead < 1.0f ? 1.0f : ahead;
    g_PotentialSettings.onSpot = onSpot;
}

bool Motion_Linear_Step(CInstance* self, float gx, float gy, float step, int obj, bool checkAll)
{
    if (!IsGameInstance(self)) return false;
    if (self->i_x == gx && self->i_y == gy) return true;
    const float d = Distance(self->i_x, self->i_y, gx, gy);
    // Tells whether the goal lies within one step, and this is what the caller gets back even if
    // the spot is occupied and self stays put.
    const bool reached = step >= d;
    float nx = gx, ny = gy;
    if (!reached) {
        // Moves along the straight line by step. From (0, 0) to (30, 40) with step 10, d is 50 and
        // the new spot is (6, 8).
        nx = self->i_x + step * (gx - self->i_x) / d;
        ny = self->i_y + step * (gy - self->i_y) / d;
    }
    if (!SpotFree(self, nx, ny, obj, checkAll)) return reached;
    // The direction must be worked out before the move, while i_x and i_y still hold the old
    // position.
    self->SetDirection(DirectionTo(self->i_x, self->i_y, nx, ny));
    self->SetPosition(nx, ny);
    return reached;
}

bool Motion_Linear_Path(CInstance* self, CPath* path, float gx, float gy, float step, int obj, bool checkAll)
{
    // A negative step would lead away from the goal, so it is refused along with zero before the
    // path is touched.
    if (!IsGameInstance(self) || !path || step <= 0.0f) return false;
    SavedPlace saved(self);
    StartPath(path);
    for (;;) {
        // Records the position before each step; the goal is added at the end. From x = 0 to 25
        // with step 10, the points are 0, 10, 20 and 25.
        path->AddPoint(self->i_x, self->i_y, 100.0f);
        const float x = self->i_x, y = self->i_y;
        if (Motion_Linear_Step(self, gx, gy, step, obj, checkAll)) {
            path->AddPoint(gx, gy, 100.0f);
            return true;
        }
        // An unchanged position means the straight way is blocked, and every further step would
        // give the same result. The points so far stay in the path.
        if (self->i_x == x && self->i_y == y) return false;
    }
}

bool Motion_Potential_Step(CInstance* self, float gx, float gy, float step, int obj, bool checkAll)
{
    if (!IsGameInstance(self)) return false;
    if (self->i_x == gx && self->i_y == gy) return true;
    if (step >= Distance(self->i_x, self->i_y, gx, gy)) {
        // The last step goes straight to the goal without regard to maxRotation. An occupied goal
        // leaves self in place, but the call still returns true.
        if (SpotFree(self, gx, gy, obj, checkAll)) {
            self->SetDirection(DirectionTo(self->i_x, self->i_y, gx, gy));
            self->SetPosition(gx, gy);
        }
        return true;
    }
    const float a = DirectionTo(self->i_x, self->i_y, gx, gy);
    // Fans out from the goal direction, trying the clockwise side first. With a rotationStep of 10
    // the offsets run 0, 10, 20 up to 170, and the first one TryDir accepts is taken.
    for (float s = 0.0f; s < 180.0f; s += g_PotentialSettings.rotationStep) {
        if (TryDir(self, a - s, step, obj, checkAll)) return false;
        if (TryDir(self, a + s, step, obj, checkAll)) return false;
    }
    // Turning in place brings other directions within maxRotation for the next call. The return is
    // false here just as after a normal step, so it does not tell a caller whether self moved.
    if (g_PotentialSettings.onSpot) self->SetDirection(self->i_direction + g_PotentialSettings.maxRotation);
    return false;
}

bool Motion_Potential_Path(CInstance* self, CPath* path, float gx, float gy, float step, float factor, int obj,
                           bool checkAll)
{
    if (!IsGameInstance(self) || !path || step <= 0.0f || factor < 1.0f) return false;
    SavedPlace saved(self);
    StartPath(path);
    path->AddPoint(self->i_x, self->i_y, 100.0f);
    const float straight = Distance(self->i_x, self->i_y, gx, gy);
    float previous = path->GetPathLength();
    int stalled = 0;
    for (;;) {
        if (Motion_Potential_Step(self, gx, gy, step, obj, checkAll)) {
            path->AddPoint(gx, gy, 100.0f);
            return true;
        }
        path->AddPoint(self->i_x, self->i_y, 100.0f);
        const float length = path->GetPathLength();
        // Limits detours: with a straight distance of 100 and factor 4, the plan is dropped once
        // the path is longer than 400.
        if (straight * factor < length) return false;
        // Steps that add no length are allowed for a while, as self may be turning on the spot.
        // Any growth resets the count; the 101st such step in a row gives up, which keeps a
        // trapped self from looping for ever.
        if (length != previous) stalled = 0;
        else if (stalled < 100) ++stalled;
        else return false;
        previous = length;
    }
}

void F_MpLinearStep(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Put(result, Motion_Linear_Step(self, PlanFloat(args, 0), PlanFloat(args, 1), PlanFloat(args, 2), TARGET_ALL,
                                   PlanBool(args, 3)));
}
void F_MpLinearStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // The fixed true matters only if argument 3 is itself TARGET_ALL; SpotFree then tests against
    // every instance.
    Put(result,
        Motion_Linear_Step(self, PlanFloat(args, 0), PlanFloat(args, 1), PlanFloat(args, 2), PlanInt(args, 3), true));
}
void F_MpLinearPath(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CPath* path = nullptr;
    if (!ArgPath(args, &path)) return;
    Put(result, Motion_Linear_Path(self, path, PlanFloat(args, 1), PlanFloat(args, 2), PlanFloat(args, 3), TARGET_ALL,
                                   PlanBool(args, 4)));
}
void F_MpLinearPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CPath* path = nullptr;
    if (!ArgPath(args, &path)) return;
    Put(result, Motion_Linear_Path(self, path, PlanFloat(args, 1), PlanFloat(args, 2), PlanFloat(args, 3),
                                   PlanInt(args, 4), true));
}
void F_MpPotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // Out-of-range values are raised to 1 by the callee, not rejected.
    Motion_Potential_Settings(PlanFloat(args, 0), PlanFloat(args, 1), PlanFloat(args, 2), PlanBool(args, 3));
}
void F_MpPotentialStep(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Put(result, Motion_Potential_Step(self, PlanFloat(args, 0), PlanFloat(args, 1), PlanFloat(args, 2), TARGET_ALL,
                                      PlanBool(args, 3)));
}
void F_MpPotentialStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Put(result, Motion_Potential_Step(self, PlanFloat(args, 0), PlanFloat(args, 1), PlanFloat(args, 2),
                                      PlanInt(args, 3), true));
}
void F_MpPotentialPath(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CPath* path = nullptr;
    if (!ArgPath(args, &path)) return;
    Put(result, Motion_Potential_Path(self, path, PlanFloat(args, 1), PlanFloat(args, 2), PlanFloat(args, 3),
                                      PlanFloat(args, 4), TARGET_ALL, PlanBool(args, 5)));
}
void F_MpPotentialPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CPath* path = nullptr;
    if (!ArgPath(args, &path)) return;
    // Argument 4 is the length factor, so the object sits at 5 here, not at 4 as in the linear
    // form.
    Put(result, Motion_Potential_Path(self, path, PlanFloat(args, 1), PlanFloat(args, 2), PlanFloat(args, 3),
                                      PlanFloat(args, 4), PlanInt(args, 5), true));
}
