// Joints between the bodies of two instances, wrapped and kept in one table by id from 1, never
// reused. Scripts read and change them by property number (0 to 24) in pixels and degrees.
// The library's joints take stiffness where scripts give a frequency and a damping ratio: the
// wrapper keeps the script's values and converts them. A rope is a distance joint free between
// no length and its maximum length.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

class CPhysicsWorld;

enum EPhysicsJointKind {
    kJointRevolute = 1,
    kJointPrismatic = 2,
    kJointDistance = 3,
    kJointPulley = 4,
    kJointGear = 6,
    kJointWheel = 7,
    kJointWeld = 8,
    kJointFriction = 9,
    kJointRope = 10,
};

constexpr int kJointPropertyCount = 25;

class CPhysicsJoint {
public:
    CPhysicsJoint(CPhysicsWorld* world, b2Joint* joint, int id, int kind);

    float GetValue(int property) const;
    void SetValue(int property, float value);
    void EnableMotor(bool on);

    CPhysicsWorld* m_pWorld;
    b2Joint* m_pJoint;
    int32_t m_id;
    int32_t m_kind;
    float m_frequency = 0.0f;
    float m_dampingRatio = 0.0f;

private:
    void ApplySpring();
};

namespace CPhysicsJointFactory {
// Creates the library joint in the world and wraps it; kind is the script-side kind (a rope is
// made as a distance joint).
CPhysicsJoint* CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind);
// Destroys the joint in its own world, and first every gear joint made over it.
bool DestroyJoint(unsigned id);
CPhysicsJoint* FindJoint(unsigned id);
CPhysicsJoint* FindJoint(const b2Joint* joint);
// Every wrapper of the world's joints goes (the library joints too).
void DestroyWorldJoints(CPhysicsWorld* world);
// The joints attached to the body go, wrappers first.
void DestroyBodyJoints(CPhysicsWorld* world, b2Body* body);
int Count();
// At program exit.
void DestroyAll();
}  // namespace CPhysicsJointFactory
