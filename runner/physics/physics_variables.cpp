/*
 * Reads and writes the physics variables of an instance by converting between its body's metres
 * and radians and the script's units. Reads of contact variables go to the room's world, which
 * answers only while a collision event runs; the rest come from the instance's b2Body, with
 * lengths divided by the world's scale. Writes run the other way, multiplying by the scale before
 * they reach the physics object or the body. Both entry points report through a result code, and a
 * read fills its output only when it returns PHYR_VALUE.
 */
#include "runner/physics/physics_variables.h"

#include <cmath>

#include "runner/core/timing.h"
#include "runner/instance/instance_variables.h"
#include "runner/instance/run_state.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr float kVariablesPi = 3.1415927f;

// The step rate that speeds are counted in.
float StepRate()
{
    // Without a roomSpeed hook the rate falls back to 60 steps a second.
    if (g_isPelk) return float(g_GameTimer.GetFPS());
    return g_PhysicsHooks.roomSpeed ? float(g_PhysicsHooks.roomSpeed()) : 60.0f;
}

// Lists the variables whose reading divides by the scale. A new length variable must be added
// here, or with no room world it would be read at a scale of 1 instead of being reported as
// undefined.
bool UsesScale(int v)
{
    switch (v) {
    case PHYV_POSITION_X:
    case PHYV_POSITION_Y:
    case PHYV_LINEAR_VELOCITY_X:
    case PHYV_LINEAR_VELOCITY_Y:
    case PHYV_SPEED_X:
    case PHYV_SPEED_Y:
    case PHYV_COM_X:
    case PHYV_COM_Y:
    case PHYV_SPEED:
    case PHYV_POSITION_XPREVIOUS:
    case PHYV_POSITION_YPREVIOUS:
        return true;
    default:
        return false;
    }
}

// Needs no body, only the room's world. Outside a collision event of this instance the point count
// is 0, and a position or normal gives PHYR_NO_POINT.
int Contact(CInstance* inst, int variable, int index, double* value)
{
    CPhysicsWorld* w = Physics_RoomWorld();
    if (!w) return PHYR_UNDEFINED;
    float x = 0, y = 0;
    bool found = false;
    switch (variable) {
    case PHYV_COLLISION_POINTS:
        *value = w->GetCurrentContactPointCount(inst);
        return PHYR_VALUE;
    case PHYV_COLLISION_X:
    case PHYV_COLLISION_Y:
        found = w->GetCurrentContactPosition(inst, index, x, y);
        break;
    default:
        // The variables left over are the two axes of the normal; both axes are fetched and one is
        // picked below.
        found = w->GetCurrentContactNormal(inst, index, x, y);
        break;
    }
    if (!found) return PHYR_NO_POINT;
    *value = (variable == PHYV_COLLISION_X || variable == PHYV_COL_NORMAL_X) ? x : y;
    return PHYR_VALUE;
}

}  // namespace

int Physics_GetVariable(CInstance* inst, int variable, int index, double* value)
{
    // Relies on the numbering: the contact variables must stay at the end, from
    // PHYV_COLLISION_POINTS on, and body variables before it.
    if (variable >= PHYV_COLLISION_POINTS) return Contact(inst, variable, index, value);
    CPhysicsObject* o = Physics_ObjectOf(inst);
    if (!o || !o->m_pBody) return PHYR_UNDEFINED;
    CPhysicsWorld* w = Physics_RoomWorld();
    if (UsesScale(variable) && !w) return PHYR_UNDEFINED;
    const float s = w ? w->Scale() : 1.0f;
    b2Body* b = o->m_pBody;
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    switch (variable) {
    // Keeps the body's own sign, whereas CPhysicsWorld::TransferPhysicalPositions negates the
    // angle for the image: a body at 30 degrees shows an image angle of -30.
    case PHYV_ROTATION:
        *value = b->GetAngle() * 180.0f / kVariablesPi;
        break;
    case PHYV_POSITION_X:
        *value = p.x / s;
        break;
    case PHYV_POSITION_Y:
        *value = p.y / s;
        break;
    case PHYV_ANGULAR_VELOCITY:
        *value = b->GetAngularVelocity() * 180.0f / kVariablesPi;
        break;
    case PHYV_LINEAR_VELOCITY_X:
        *value = v.x / s;
        break;
    case PHYV_LINEAR_VELOCITY_Y:
        *value = v.y / s;
        break;
    // Metres a second become script units a step: 6 m/s at a scale of 0.1 is 60 units a second, or
    // 1 unit a step at 60 steps a second.
    case PHYV_SPEED_X:
        *value = v.x / s / StepRate();
        break;
    case PHYV_SPEED_Y:
        *value = v.y / s / StepRate();
        break;
    case PHYV_ANGULAR_DAMPING:
        *value = b->GetAngularDamping();
        break;
    case PHYV_LINEAR_DAMPING:
        *value = b->GetLinearDamping();
        break;
    case PHYV_BULLET:
        *value = b->IsBullet() ? 1 : 0;
        break;
    case PHYV_FIXED_ROTATION:
        *value = b->IsFixedRotation() ? 1 : 0;
        break;
    case PHYV_ACTIVE:
        *value = b->IsEnabled() ? 1 : 0;
        break;
    case PHYV_MASS:
        *value = b->GetMass();
        break;
    case PHYV_INERTIA:
        *value = b->GetInertia();
        break;
    case PHYV_COM_X:
        *value = b->GetWorldCenter().x / s;
        break;
    case PHYV_COM_Y:
        *value = b->GetWorldCenter().y / s;
        break;
    case PHYV_SPEED: {
        const float sx = v.x / s / StepRate(), sy = v.y / s / StepRate();
        *value = std::sqrt(sx * sx + sy * sy);
        break;
    }
    case PHYV_DYNAMIC:
        *value = b->GetType() == b2_dynamicBody ? 1 : 0;
        break;
    case PHYV_KINEMATIC:
        *value = b->GetType() == b2_kinematicBody ? 1 : 0;
        break;
    case PHYV_SLEEPING:
        *value = b->IsAwake() ? 0 : 1;
        break;
    // PreProcess records this position before an update's steps, so it keeps its value while the
    // world is paused.
    case PHYV_POSITION_XPREVIOUS:
        *value = o->m_previousPosition.x / s;
        break;
    case PHYV_POSITION_YPREVIOUS:
        *value = o->m_previousPosition.y / s;
        break;
    default:
        return PHYR_UNDEFINED;
    }
    return PHYR_VALUE;
}

// For variables that need the scale, a missing room or world is reported ahead of a missing body.
// PHYW_DONE doesn't promise a change: a variable with no case below, such as PHYV_MASS or
// PHYV_SPEED, is accepted and left as it was.
int Physics_SetVariable(CInstance* inst, int variable, double number)
{
    const float value = float(number);
    CPhysicsObject* o = Physics_ObjectOf(inst);
    const bool world = variable == PHYV_POSITION_X || variable == PHYV_POSITION_Y ||
                       variable == PHYV_LINEAR_VELOCITY_X || variable == PHYV_LINEAR_VELOCITY_Y ||
                       variable == PHYV_SPEED_X || variable == PHYV_SPEED_Y;
    CPhysicsWorld* w = nullptr;
    if (world) {
        if (!Physics_RoomExists()) return PHYW_NO_ROOM;
        w = Physics_RoomWorld();
        if (!w) return PHYW_NO_WORLD;
    }
    if (!o || !o->m_pBody) return PHYW_NO_BODY;
    // The library asserts finite values: a write of a number that is not one changes nothing.
    if (!Physics_Finite(value)) return PHYW_DONE;
    b2Body* b = o->m_pBody;
    // Position and velocity are set as pairs, so writing one axis passes the other back as it
    // stands.
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    const float s = w ? w->Scale() : 1.0f;
    switch (variable) {
    case PHYV_ROTATION:
        o->SetRotation(value);
        break;
    case PHYV_ANGULAR_VELOCITY:
        o->SetAngularVelocity(value);
        break;
    case PHYV_POSITION_X:
        o->SetPosition(value * s, p.y);
        break;
    case PHYV_POSITION_Y:
        o->SetPosition(p.x, value * s);
        break;
    case PHYV_LINEAR_VELOCITY_X:
        o->SetLinearVelocity(value * s, v.y);
        break;
    case PHYV_LINEAR_VELOCITY_Y:
        o->SetLinearVelocity(v.x, value * s);
        break;
    case PHYV_SPEED_X:
        // Reverses the read: 1 unit a step at a scale of 0.1 and 60 steps a second sets 6 m/s.
        o->SetLinearVelocity(value * s * StepRate(), v.y);
        break;
    case PHYV_SPEED_Y:
        o->SetLinearVelocity(v.x, value * s * StepRate());
        break;
    // The library asserts dampings of 0 or more.
    case PHYV_ANGULAR_DAMPING:
        b->SetAngularDamping(value < 0.0f ? 0.0f : value);
        break;
    case PHYV_LINEAR_DAMPING:
        b->SetLinearDamping(value < 0.0f ? 0.0f : value);
        break;
    case PHYV_BULLET:
        // Switches turn on above 0.5, so 0.5 itself means off.
        b->SetBullet(value > 0.5f);
        break;
    case PHYV_FIXED_ROTATION:
        b->SetFixedRotation(value > 0.5f);
        break;
    case PHYV_ACTIVE:
        b->SetEnabled(value > 0.5f);
        break;
    default:
        break;
    }
    return PHYW_DONE;
}
