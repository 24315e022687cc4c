// One step of friction, gravity and path following.
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {

constexpr float kPi = 3.1415927f;

// The path's point at t, turned by the orientation and scaled about its first point, placed at
// the path start.
void PathTarget(const CPath* path, const SInstancePathState* ps, float t, float* tx, float* ty)
{
    float px, py, f, x0, y0;
    path->GetPosition(t, &px, &py, &f);
    path->GetPosition(0.0f, &x0, &y0, &f);
    float dx = px - x0, dy = py - y0;
    float o = ps->pathOrientation * kPi / 180.0f;
    float c = std::cos(o), s = std::sin(o);
    *tx = (s * dy + c * dx) * ps->pathScale + ps->pathXStart;
    *ty = (c * dy - s * dx) * ps->pathScale + ps->pathYStart;
}

}  // namespace

void CInstance::AddTo_Speed(float direction, float amount)
{
    float rad = direction * kPi / 180.0f;
    i_hspeed += std::cos(rad) * amount;
    i_vspeed -= std::sin(rad) * amount;
    Compute_Speed1();
}

void CInstance::Adapt_Speed()
{
    if (i_friction != 0.0f) {
        float next = i_speed > 0.0f ? i_speed - i_friction : i_speed + i_friction;
        if ((i_speed > 0.0f && next < 0.0f) || (i_speed < 0.0f && next > 0.0f)) {
            i_speed = 0.0f;
            Compute_Speed2();
        } else if (next != i_speed) {
            i_speed = next;
            Compute_Speed2();
        }
    }
    if (i_gravity != 0.0f) {
        float rad = i_gravitydir * kPi / 180.0f;
        i_hspeed += std::cos(rad) * i_gravity;
        i_vspeed -= std::sin(rad) * i_gravity;
        Compute_Speed1();
    }
}

void CInstance::Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction)
{
    SInstancePathState* ps = PathState();
    ps->pathIndex = path;
    if (path < 0) return;
    CPath* p = Path_Data(path);
    if (!p || !(p->GetPathLength() > 0.0f)) {
        ps->pathIndex = -1;
        return;
    }
    ps->pathSpeed = speed;
    float start = speed < 0.0f ? 1.0f : 0.0f;
    ps->pathPosition = ps->pathPositionPrevious = start;
    ps->pathScale = scale;
    if (scale < 0.0f) {
        ps->pathIndex = -1;
        return;
    }
    ps->pathOrientation = orientation;
    ps->pathEndAction = endAction;
    if (relative) {
        ps->pathXStart = i_x;
        ps->pathYStart = i_y;
    } else {
        SetPosition(p->XPosition(start), p->YPosition(start));
        ps->pathXStart = p->XPosition(0.0f);
        ps->pathYStart = p->YPosition(0.0f);
    }
}

bool CInstance::Adapt_Path()
{
    SInstancePathState* ps = i_pathstate;
    if (!ps) return false;
    CPath* path = Path_Data(ps->pathIndex);
    if (!path || !(path->GetPathLength() > 0.0f)) return false;

    float px, py, f;
    path->GetPosition(ps->pathPosition, &px, &py, &f);
    float len = path->GetPathLength();
    float pos = ps->pathPosition + ps->pathSpeed * (f / (100.0f * ps->pathScale)) / len;
    pos = std::fmin(1.0f, std::fmax(0.0f, pos));
    ps->pathPosition = pos;

    bool result = false;
    if (!(pos > 0.0f && pos < 1.0f)) {
        result = ps->pathSpeed != 0.0f;
        const bool atStart = pos <= 0.0f && ps->pathSpeed < 0.0f;
        const bool atEnd = pos >= 1.0f && ps->pathSpeed > 0.0f;
        switch (ps->pathEndAction) {
        case 0:
            if (atStart) {
                ps->pathIndex = -1;
                ps->pathPosition = 0.0f;
            } else if (atEnd) {
                ps->pathIndex = -1;
                ps->pathPosition = 1.0f;
            }
            break;
        case 1:
            if (atStart) ps->pathPosition = 1.0f;
            else if (atEnd) ps->pathPosition = 0.0f;
            break;
        case 2:
            if (atStart || atEnd) {
                float ex, ey;
                PathTarget(path, ps, 1.0f, &ex, &ey);
                float ddx = ex - ps->pathXStart, ddy = ey - ps->pathYStart;
                float sign = atEnd ? 1.0f : -1.0f;
                ps->pathXStart += sign * ddx;
                ps->pathYStart += sign * ddy;
                ps->pathPosition = atEnd ? 0.0f : 1.0f;
            }
            break;
        case 3:
            if (atStart) {
                ps->pathPosition = -ps->pathPosition;
                ps->pathSpeed = std::fabs(ps->pathSpeed);
            } else if (atEnd) {
                ps->pathPosition = 2.0f - ps->pathPosition;
                ps->pathSpeed = -ps->pathSpeed;
            }
            break;
        default:
            ps->pathIndex = -1;
            ps->pathPosition = 1.0f;
            break;
        }
    }

    float tx, ty;
    PathTarget(path, ps, ps->pathPosition, &tx, &ty);
    if (i_hspeed != tx - i_x) {
        i_hspeed = tx - i_x;
        Compute_Speed1();
    }
    if (i_vspeed != ty - i_y) {
        i_vspeed = ty - i_y;
        Compute_Speed1();
    }
    if (i_speed != 0.0f) {
        i_speed = 0.0f;
        Compute_Speed2();
    }
    SetPosition(tx, ty);
    return result;
}
