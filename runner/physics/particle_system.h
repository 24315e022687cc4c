// The particles of one physics world: liquid-like points the world steps with its bodies. The
// particles live in parallel arrays indexed by particle index; a group owns one contiguous index
// range, which every operation keeps contiguous.
//
// When indices move: destroying particles (singly, in a region, by group, or by writing the
// zombie flag) only marks them with the zombie flag; they keep their indices and still count
// until the next step. Each step begins by compacting: the marked particles go, the later ones
// move down in order, group ranges shrink to match, and every group left empty that is marked to
// be destroyed automatically (or was deleted) is destroyed, the world told of each. A join moves
// the merged group's particles to follow the kept group's at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

// Particle flags, numbered as scripts pass them.
constexpr uint32_t kParticleZombie = 1u << 1;  // destroyed at the next compaction
constexpr uint32_t kParticleWall = 1u << 2;  // never moves
constexpr uint32_t kParticleSpring = 1u << 3;  // bonds of two keep their length
constexpr uint32_t kParticleElastic = 1u << 4;  // bonds of three keep their shape
constexpr uint32_t kParticleViscous = 1u << 5;  // neighbours share their velocities
constexpr uint32_t kParticlePowder = 1u << 6;  // neighbours push apart at any crowding
constexpr uint32_t kParticleTensile = 1u << 7;  // neighbours pull together at a surface
constexpr uint32_t kParticleColourMixing = 1u << 8;  // neighbours of this flag share colours
// Group flags.
constexpr uint32_t kParticleGroupSolid = 1u << 0;  // others' particles are kept out of it
constexpr uint32_t kParticleGroupRigid = 1u << 1;  // its particles move as one body

struct SParticleGroup {
    int32_t first = 0, last = 0;  // the index range [first, last)
    uint32_t groupFlags = 0;
    float strength = 1.0f;
    b2Transform transform;  // where the group was made
    int64_t userData = 0;
    bool destroyAutomatically = true;
    bool deleted = false;  // its particles are marked; it goes at the next compaction
    int Count() const { return last - first; }
};

struct SParticleGroupSpec {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    uint32_t colour = 0;  // red in the low byte, alpha in the high byte
    float strength = 1.0f;
    const b2Shape* shape = nullptr;
    bool destroyAutomatically = true;
    int64_t userData = 0;
};

// The group definition scripts fill before ending a group; the shape stays for later groups
// until another replaces it.
struct SParticleGroupDefinition {
    SParticleGroupSpec spec;
    std::unique_ptr<b2Shape> shape;
};

class CParticleSystem {
public:
    CParticleSystem();
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // The new particle's index, or -1 when the maximum count is reached.
    int CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int64_t userData);
    // The shape filled on a lattice of 0.75 diameters in the group's transform; null without a
    // shape.
    SParticleGroup* CreateGroup(const SParticleGroupSpec& spec);
    // False for an index outside the particles.
    bool DestroyParticle(int index);
    // The number of particles marked.
    int DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);
    void DestroyParticlesInGroup(SParticleGroup* group);
    // Group flags set on a made group; a group made rigid keeps the shape it has then.
    void SetGroupFlags(SParticleGroup* group, uint32_t groupFlags);
    // Moves b's particles to follow a's and destroys b; refused (false) for a == b or a null.
    bool JoinGroups(SParticleGroup* a, SParticleGroup* b);

    // One step of dt seconds: compaction, gravity, pressure and damping between neighbours, what
    // the particle flags, bonds and group flags do, then collision with the fixtures of the world
    // (pushing dynamic bodies back).
    void Step(float dt, const b2Vec2& gravity, b2World* world);
    void Compact();

    int Count() const { return int(m_flags.size()); }
    // Neighbour pairs closer than a diameter at the last step.
    int ContactCount() const { return int(m_contacts.size()); }
    struct SPair {
        int32_t a, b;
        float strength, rest;
    };
    struct STriad {
        int32_t a, b, c;
        float strength;
        b2Vec2 restA, restB, restC;  // from the triangle's centre when it was made
    };
    const std::vector<SPair>& Springs() const { return m_pairs; }
    const std::vector<STriad>& Triangles() const { return m_triads; }
    float ParticleMass() const;
    // The velocity change of the liquid's pressure at full weight in a step of dt: a diameter per
    // sixtieth of a second per sixtieth, so liquid is as stiff however many sub-steps a world takes.
    float PressureUnit(float dt) const;
    // Group queries over the group's particles (mass, rotational inertia about its centre,
    // centre of mass, linear and angular velocity).
    float GroupMass(const SParticleGroup* g) const;
    float GroupInertia(const SParticleGroup* g) const;
    b2Vec2 GroupCentre(const SParticleGroup* g) const;
    b2Vec2 GroupVelocity(const SParticleGroup* g) const;
    float GroupAngularVelocity(const SParticleGroup* g) const;

    // Called for each group as it is destroyed (by compaction or join), before it is freed.
    std::function<void(SParticleGroup*)> onGroupDestroyed;

    // Parameters; a maximum count of 0 is no limit.
    int32_t maxCount = 0;
    float radius = 1.0f;
    float density = 1.0f;
    float damping = 1.0f;
    float gravityScale = 1.0f;

    std::vector<uint32_t> m_flags;
    std::vector<b2Vec2> m_position;
    std::vector<b2Vec2> m_velocity;
    std::vector<uint32_t> m_colour;
    std::vector<int64_t> m_userData;
    std::vector<SParticleGroup*> m_group;
    std::vector<b2Vec2> m_rigidOffset;  // in its group's transform, for particles of rigid groups

private:
    struct SContact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;
    };
    void Permute(const std::vector<int32_t>& order);
    void RemoveGroup(SParticleGroup* g);
    void FindContacts();
    void CollideWithFixtures(float dt, b2World* world);
    // Bonds among the particles [first, last); with split > first, only those that tie particles
    // of both sides of it.
    void MakeBonds(int first, int last, int split, float strength);
    // Renumbers the bonds' particles: newIndex[old] is the new index, or -1 for a particle gone.
    void RenumberBonds(const std::vector<int32_t>& newIndex);
    void ApplyNeighbourFlags(float dt, uint32_t flagsPresent);
    void ApplySprings(float dt);
    void ApplyTriangles(float dt);
    void ApplyRigidGroups(float dt);
    // Notes where each of the group's particles lies in the group's transform, the shape it keeps
    // while rigid.
    void KeepRigidShape(SParticleGroup* g);
    // Lays each rigid group's kept shape over where its particles moved to (`moved`, at
    // `velocity`, before fixtures pushed them), and turns what fixtures did to single particles
    // into a push, a slowing and a turn of the whole body, so that they move it rather than bend it.
    void FitRigidGroups(const std::vector<b2Vec2>& moved, const std::vector<b2Vec2>& velocity);

    std::vector<std::unique_ptr<SParticleGroup>> m_groups;
    // Step scratch, kept to spare allocations.
    struct SProxy {
        uint64_t key;  // the grid cell, column major
        int32_t index;
        b2Vec2 p;
    };
    std::vector<SProxy>::const_iterator LowerBound(uint64_t key) const;
    std::vector<SProxy> m_cells;
    std::vector<SContact> m_contacts;
    std::vector<SPair> m_pairs;
    std::vector<STriad> m_triads;
    std::vector<int32_t> m_renumber;
    std::vector<float> m_weight;
    std::vector<b2Vec2> m_next;
    std::vector<b2Vec2> m_rigidMoved, m_rigidVelocity;
};
