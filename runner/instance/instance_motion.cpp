// Velocity in both forms, kept in step; values within 0.0001 of an integer become that integer
// so that axis-aligned motion stays exact in single precision.
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/instance/instance_move.h"

namespace {

constexpr float kPi = 3.1415927f;

float Snap(float v)
{
    // For example 2.99995 becomes 3, while 2.999 is left as it is.
    float r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001f ? r : v;
}

}  // namespace

void CInstance::SetPosition(float x, float y) { Instance_MoveTo(this, x, y); }

bool Instance_StaysPut(const CInstance* inst)
{
    return inst->i_x == inst->i_x && inst->i_y == inst->i_y && !inst->i_skeleton;
}

void CInstance::Compute_Speed2()
{
    // Positive y points down, so the sine is negated: direction 90 at speed 4 gives vspeed -4, and
    // the cosine's tiny remainder snaps to hspeed 0.
    float rad = i_direction * kPi / 180.0f;
    i_hspeed = Snap(std::cos(rad) * i_speed);
    i_vspeed = Snap(-std::sin(rad) * i_speed);
    Instance_NoteMotion(this);
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

void CInstance::SetDirection(float d)
{
    // fmod keeps the sign of its input, so negatives need a turn added: -90 becomes 270, and 450
    // becomes 90.
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    i_direction = d;
    Compute_Speed2();
}

void CInstance::SetSpeed(float s)
{
    if (s == i_speed) return;
    i_speed = s;
    Compute_Speed2();
}

// Rebuilds direction and speed from the two components. The speed comes out non-negative, and with
// both components zero the direction becomes 0.
void CInstance::Compute_Speed1()
{
    float dir;
    if (i_hspeed == 0.0f) {
        dir = i_vspeed > 0.0f ? 270.0f : (i_vspeed < 0.0f ? 90.0f : 0.0f);
    } else {
        // atan2 measures with y down: speeds (3, -3) give -45 and so direction 45, while (3, 3)
        // give 45 and so 315.
        float a = std::atan2(i_vspeed, i_hspeed) * 180.0f / kPi;
        dir = a <= 0.0f ? -a : 360.0f - a;
    }
    // Snapping can round up to 360, which the fmod then turns into 0.
    i_direction = std::fmod(Snap(dir), 360.0f);
    i_speed = Snap(std::sqrt(i_hspeed * i_hspeed + i_vspeed * i_vspeed));
    Instance_NoteMotion(this);
    i_flags |= INSTF_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

void CInstance::SetHspeed(float h)
{
    if (h == i_hspeed) return;
    i_hspeed = h;
    Compute_Speed1();
}

void CInstance::SetVspeed(float v)
{
    if (v == i_vspeed) return;
    i_vspeed = v;
    Compute_Speed1();
}

void CInstance::SetFriction(float f)
{
    // Stored first, as the refresh reads the field.
    i_friction = f;
    Instance_RefreshForces(this);
    Instance_NoteMotion(this);
}

void CInstance::SetGravity(float g)
{
    i_gravity = g;
    Instance_RefreshForces(this);
    Instance_NoteMotion(this);
}
