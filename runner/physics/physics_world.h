// A room's physics world: the library world with the engine around it. Scripts work in pixels
// and degrees with y down, the library in metres and radians; metres = pixels x scale, and a
// body's angle is minus the instance's image angle. Each game step runs sub-steps of at most
// 1 / update speed seconds, copies the bodies back into their instances and then raises the
// collision events of the contacts the sub-steps met, one pair per touching pair of fixtures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "runner/physics/physics_contacts.h"

class CInstance;
class CPhysicsObject;
class CPhysicsFixture;
class CPhysicsJoint;
class CPhysicsDebugRender;
class CParticleSystem;
class IBuffer;
struct SParticleGroup;
struct SParticleGroupDefinition;

constexpr int kPhysicsCategories = 32;

struct SPhysicsCategory {
    int32_t object = -1;  // -1 free
    uint64_t category = 0;
    uint64_t mask = 0;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int updateSpeed);
    explicit CPhysicsWorld(CPhysicsWorld* source);
    ~CPhysicsWorld();
    CPhysicsWorld(const CPhysicsWorld&) = delete;
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    void SetGravity(float x, float y);
    void Update(int framesPerSecond, bool updatePaths);
    void UpdatePaths();
    void PreProcess();
    void TransferPhysicalPositions();
    void DispatchContactEvents();
    // Steps the library world by the schedule of one game step (used by Update; the tests read
    // the schedule through the step hook).
    void SubSteps(int framesPerSecond);

    void RegisterContactResult(b2Contact* contact) { m_contacts.Push(contact, this); }
    void InvalidateFixture(b2Fixture* fixture) { m_contacts.InvalidateFixture(fixture); }

    int GetCollisionCategory(int object) const;
    int AssignCollisionCategory(int object);
    int FindBaseObjectForCollisions(int object, int pairCount) const;
    int BuildCollisionBits(int object);
    void UpdateInstantiatedShapesCollisionBits();
    const SPhysicsCategory& Category(int slot) const { return m_categories[slot]; }

    // The contact being dispatched, as the phy_collision_* variables read it.
    const SContactRecord* GetValidCollisionData(const CInstance* inst) const;
    int GetCurrentContactPointCount(const CInstance* inst) const;
    bool GetCurrentContactPosition(const CInstance* inst, int index, float& x, float& y) const;
    bool GetCurrentContactNormal(const CInstance* inst, int index, float& x, float& y) const;

    static void ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out);

    int CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY, bool visualOffset);
    bool TestOverlap(CInstance* self, CInstance* other, float x, float y, float angle);
    // Takes the object's body out of this world, with its joints and its waiting contacts.
    void DestroyBody(CPhysicsObject* object);
    // Every body of this world goes, and the links of their instances are cleared.
    void DestroyBodies();

    int CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, bool collide);
    int CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, float maxLength,
                        bool collide);
    int CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lowerAngle, float upperAngle,
                            bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor, bool collide);
    int CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                             float lowerTranslation, float upperTranslation, bool enableLimit, float maxMotorForce,
                             float motorSpeed, bool enableMotor, bool collide);
    int CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float groundAX, float groundAY, float groundBX,
                          float groundBY, float localAX, float localAY, float localBX, float localBY, float ratio,
                          bool collide);
    int CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                         bool enableMotor, float maxMotorTorque, float motorSpeed, float frequency, float dampingRatio,
                         bool collide);
    int CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle, float frequency,
                        float dampingRatio, bool collide);
    int CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce, float maxTorque,
                            bool collide);
    int CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                        float ratio);
    bool DeleteJoint(int id);
    void DestroyJoints();

    void DebugRender(unsigned flags);

    // Particles: positions and lengths in pixels, angles in degrees, colours 0xBBGGRR with alpha
    // 0 to 1. A group is named by its slot; a slot outside the array or empty names none, which
    // the group operations ignore and the group queries answer with 0.
    int CreateParticle(uint32_t flags, float x, float y, float vx, float vy, int colour, float alpha, int category);
    // False (nothing done) for an index outside the particles.
    bool DeleteParticle(int index);
    void DeleteParticleCircleRegion(float x, float y, float radius);
    void DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight);
    // The polygon of the first min(count, 8) points (x, y pairs); false when it makes no polygon.
    bool DeleteParticlePolyRegion(const float* points, int count);
    void SetParticleFlags(int index, uint32_t flags);
    void SetParticleCategoryFlags(int category, uint32_t flags);
    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                            float angularVelocity, int colour, float alpha, float strength, int category);
    void ParticleGroupCircle(float radius);
    void ParticleGroupBox(float halfWidth, float halfHeight);
    void ParticleGroupPoly();
    void ParticleGroupAddPoint(float x, float y);
    // The new group's slot, or -1 when the definition has no shape or its polygon makes none.
    int EndParticleGroup();
    int GetFreeParticleGroupSlot();
    SParticleGroup* GetParticleGroup(int slot) const;
    int ParticleGroupSlotCount() const { return int(m_groupSlots.size()); }
    void JoinParticleGroups(int a, int b);
    void DeleteParticleGroup(int slot);
    void SetParticleGroupFlags(int slot, uint32_t flags);
    uint32_t GetParticleGroupFlags(int slot) const;
    int GetParticleGroupCount(int slot) const;
    float GetParticleGroupMass(int slot) const;
    float GetParticleGroupInertia(int slot) const;
    float GetParticleGroupCentreX(int slot) const;
    float GetParticleGroupCentreY(int slot) const;
    float GetParticleGroupVelocityX(int slot) const;
    float GetParticleGroupVelocityY(int slot) const;
    float GetParticleGroupOmega(int slot) const;
    float GetParticleGroupX(int slot) const;
    float GetParticleGroupY(int slot) const;
    float GetParticleGroupAngle(int slot) const;
    void GetParticleData(IBuffer* buffer, int dataFlags);
    void GetParticleDataParticle(int index, IBuffer* buffer, int dataFlags);
    void GetParticleDataGroup(int slot, IBuffer* buffer, int dataFlags);
    void GetParticleData(IBuffer* buffer, int dataFlags, int first, int end);
    void DrawParticles(uint32_t mask, int category, int sprite, int frame);
    void DrawParticlesExt(uint32_t mask, int category, int sprite, int frame, float xscale, float yscale, float angle,
                          int colour, float alpha);
    CParticleSystem& Particles() { return *m_particles; }

    static void SetDebugMode();
    static void SetTraceMsg(const char* text);

    b2World* World() { return m_world; }
    float Scale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    int UpdateSpeed() const { return m_updateSpeed; }
    void SetUpdateSpeed(int speed) { m_updateSpeed = speed; }
    int Iterations() const { return m_iterations; }
    void SetIterations(int n) { m_iterations = n; }
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    CPhysicsDebugRender* Drawer() { return m_debugRender; }
    ContactsStack& Contacts() { return m_contacts; }

    static char ms_debugTraceMsg[512];

private:
    void Init();
    void InitParticles();
    int FinishJoint(const b2JointDef& def, float frequency, float dampingRatio);

    ContactsStack m_contacts;
    const SContactRecord* m_currentContact = nullptr;
    const CInstance* m_currentA = nullptr;  // the instances of the contact being dispatched
    const CInstance* m_currentB = nullptr;
    b2World* m_world = nullptr;
    CPhysicsDebugRender* m_debugRender = nullptr;
    CRunnerContactListener* m_listener = nullptr;
    CRunnerContactFilter* m_filter = nullptr;
    int m_updateSpeed = 60;
    int m_iterations = 10;
    float m_scale = 0.1f;
    bool m_paused = false;
    bool m_categoriesChanged = false;  // a mask widened since the fixtures were last refiltered
    SPhysicsCategory m_categories[kPhysicsCategories];
    std::unique_ptr<CParticleSystem> m_particles;
    std::unique_ptr<SParticleGroupDefinition> m_groupDef;
    std::vector<SParticleGroup*> m_groupSlots;
};

// Every library step the world takes (seconds), for tests of the sub-step schedule; unset in the
// runner.
extern void (*g_pfnPhysicsStepObserved)(float seconds);

// Where particle drawing takes its vertices from, for tests of the chunking; unset in the runner,
// which takes them from the vertex batch.
extern void* (*g_pfnParticleVertices)(void* texture, int count);

// The instance of a library body, or null.
inline CInstance* Physics_BodyInstance(const b2Body* body)
{
    return reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
