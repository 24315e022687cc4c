// An instance's body: the library body (whose user data is the instance), the fixtures bound to
// it by index, and its category slot in the world. The instance owns it; each fixture's user data
// is this object, which the contact filter reads the slot from.
#pragma once

#include <cstdint>
#include <map>

#include <box2d/box2d.h>

#include "runner/instance/instance.h"

class CPhysicsWorld;

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body);
    // Takes the body out of its own world with its joints (see CPhysicsWorld::DestroyBody).
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    void SetMass(float mass, float centreX, float centreY, float inertia);
    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float lx, float ly, float fx, float fy);
    void ApplyLocalImpulse(float lx, float ly, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);

    int GetFixtureIndex(b2Fixture* fixture);
    bool RemoveFixture(int index);
    float GetFriction(int index) const;
    float GetDensity(int index) const;
    float GetRestitution(int index) const;
    void SetFriction(int index, float value);
    void SetDensity(int index, float value);
    void SetRestitution(int index, float value);
    int FixtureCount() const { return int(m_fixtures.size()); }

    void DebugRenderShapes(float pixelsPerMetre);
    void DebugRenderJoints(float pixelsPerMetre);

    b2Body* m_pBody;
    CPhysicsWorld* m_pWorld;  // the world the body lives in
    float m_visualOffsetX = 0.0f, m_visualOffsetY = 0.0f;
    b2Vec2 m_previousPosition;
    int32_t m_collisionCategory = -1;
    int32_t m_nextFixtureIndex = 0;

private:
    b2Fixture* Fixture(int index) const;
    std::map<int, b2Fixture*> m_fixtures;
};

// The instance's body link, typed.
inline CPhysicsObject* Physics_ObjectOf(const CInstance* inst) { return static_cast<CPhysicsObject*>(inst->i_physics); }
