/*
 * Drives one library body for an instance: mass, placement, velocity, forces and the fixtures
 * scripts address by index. Angles arrive in degrees and are turned into radians, while positions
 * and velocities go to the library unscaled. Most setters drop values that are not finite and wake
 * the body, and forces act on dynamic bodies only. GetFixtureIndex binds a fixture to an index,
 * and the fixture getters and setters find it again through that index.
 */
#include "runner/physics/physics_object.h"

#include "runner/core/error.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_world.h"

namespace {
constexpr float kObjectDegToRad = 3.14159265358979f / 180.0f;
}

// The previous position starts at the body's own, so the first comparison with it shows no
// movement. A null body gives the origin.
CPhysicsObject::CPhysicsObject(CPhysicsWorld* world, b2Body* body)
    : m_pBody(body), m_pWorld(world), m_previousPosition(body ? body->GetPosition() : b2Vec2(0.0f, 0.0f))
{
}

CPhysicsObject::~CPhysicsObject()
{
    // Removal goes through the world, not straight to the library. Without a body or a world there
    // is nothing to remove.
    if (m_pBody && m_pWorld) m_pWorld->DestroyBody(this);
    m_fixtures.clear();
}

b2Fixture* CPhysicsObject::Fixture(int index) const
{
    // Uses find because indexing the map would add a null entry for an unknown index.
    auto it = m_fixtures.find(index);
    return it == m_fixtures.end() ? nullptr : it->second;
}

void CPhysicsObject::SetMass(float mass, float centreX, float centreY, float inertia)
{
    b2MassData data;
    data.mass = mass;
    data.center.Set(centreX, centreY);
    data.I = inertia;
    if (!Physics_Finite(mass) || !Physics_Finite(centreX) || !Physics_Finite(centreY) || !Physics_Finite(inertia))
        return;
    // The library takes the inertia about the centre of mass out of the one given about the
    // origin and asserts that something positive is left.
    if (m_pBody->GetType() == b2_dynamicBody && inertia > 0.0f && !m_pBody->IsFixedRotation()) {
        // The library also counts a mass of 0 or less as 1.
        const float m = mass > 0.0f ? mass : 1.0f;
        if (inertia - m * b2Dot(data.center, data.center) <= 0.0f) {
            VXError("The inertia %g is too small for a body of mass %g with its centre of mass at (%g, %g)",
                    double(inertia), double(m), double(centreX), double(centreY));
            return;
        }
    }
    // Holds only until the mass is next worked out from the fixtures, as SetDensity does.
    m_pBody->SetMassData(&data);
}

void CPhysicsObject::SetPosition(float x, float y)
{
    if (!Physics_Finite(x) || !Physics_Finite(y)) return;
    // The transform is set whole, so the present angle is passed back in. The body jumps there and
    // its velocity stays as it was.
    m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
    m_pBody->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees)
{
    if (!Physics_Finite(degrees)) return;
    m_pBody->SetTransform(m_pBody->GetPosition(), degrees * kObjectDegToRad);
    m_pBody->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy)
{
    if (!Physics_Finite(vx) || !Physics_Finite(vy)) return;
    // The library ignores velocity on a static body, so the type must change before the velocity
    // is set. The body stays kinematic even if the velocity later returns to 0.
    if ((vx != 0.0f || vy != 0.0f) && m_pBody->GetType() == b2_staticBody) m_pBody->SetType(b2_kinematicBody);
    m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
    m_pBody->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond)
{
    if (!Physics_Finite(degreesPerSecond)) return;
    m_pBody->SetAngularVelocity(degreesPerSecond * kObjectDegToRad);
    m_pBody->SetAwake(true);
}

// The point is in world coordinates; a force off the centre of mass also turns the body.
void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy)
{
    if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

// Changes the velocity at once: an impulse of (10, 0) through the centre of a body of mass 2 adds
// 5 to its x velocity.
void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy)
{
    if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float lx, float ly, float fx, float fy)
{
    if (m_pBody->GetType() != b2_dynamicBody) return;
    // Direction and point both turn with the body: at 90 degrees a local force of (1, 0) acts
    // along (0, 1).
    m_pBody->ApplyForce(m_pBody->GetWorldVector(b2Vec2(fx, fy)), m_pBody->GetWorldPoint(b2Vec2(lx, ly)), true);
}

void CPhysicsObject::ApplyLocalImpulse(float lx, float ly, float ix, float iy)
{
    if (m_pBody->GetType() != b2_dynamicBody) return;
    m_pBody->ApplyLinearImpulse(m_pBody->GetWorldVector(b2Vec2(ix, iy)), m_pBody->GetWorldPoint(b2Vec2(lx, ly)), true);
}

void CPhysicsObject::ApplyTorque(float torque)
{
    if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse)
{
    if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyAngularImpulse(impulse, true);
}

int CPhysicsObject::GetFixtureIndex(b2Fixture* fixture)
{
    // A number is used up even when the fixture is null or belongs to another body. That index
    // stays unbound, so its getters read 0.
    const int index = m_nextFixtureIndex++;
    if (fixture && fixture->GetBody() == m_pBody) m_fixtures[index] = fixture;
    return index;
}

bool CPhysicsObject::RemoveFixture(int index)
{
    auto it = m_fixtures.find(index);
    if (it == m_fixtures.end()) return false;
    // The world is told while the fixture still exists, and the entry is erased last because the
    // iterator supplies the pointer to both calls.
    m_pWorld->InvalidateFixture(it->second);
    m_pBody->DestroyFixture(it->second);
    m_fixtures.erase(it);
    return true;
}

float CPhysicsObject::GetFriction(int index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetFriction() : 0.0f;
}
float CPhysicsObject::GetDensity(int index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetDensity() : 0.0f;
}
float CPhysicsObject::GetRestitution(int index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetRestitution() : 0.0f;
}
void CPhysicsObject::SetFriction(int index, float value)
{
    // The library mixes friction when a contact begins, so this does not by itself change contacts
    // already made.
    if (b2Fixture* f = Fixture(index); f && Physics_Finite(value)) f->SetFriction(value);
}
void CPhysicsObject::SetRestitution(int index, float value)
{
    if (b2Fixture* f = Fixture(index); f && Physics_Finite(value)) f->SetRestitution(value);
}
void CPhysicsObject::SetDensity(int index, float value)
{
    b2Fixture* f = Fixture(index);
    if (!f || !Physics_Finite(value)) return;
    // The library asserts a density of 0 or more.
    if (value < 0.0f) {
        VXError("The density of a fixture cannot be negative: %g", double(value));
        return;
    }
    f->SetDensity(value);
    // Setting a density alone leaves the body's mass unchanged. After this call, a lone 2 by 1 box
    // of density 3 has a mass of 6, and values given through SetMass are replaced.
    m_pBody->ResetMassData();
}
