// The contacts of one game step, gathered while the library steps and delivered afterwards. A
// touching pair of fixtures is one record however many sub-steps met it: each meeting adds its
// manifold, up to eight.
#pragma once

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

class CPhysicsWorld;

constexpr int kContactManifolds = 8;
constexpr int kContactStackGrowth = 10;

struct SContactWorldManifold {
    b2Vec2 normal;
    b2Vec2 points[2];  // metres
};

// Where the two bodies stood when a manifold was met: its world form is worked out from these
// only when an event reads a point, as most contacts are never asked.
struct SContactPlacement {
    b2Transform xfA, xfB;
    float radiusA, radiusB;
};

struct SContactRecord {
    int count = 0;  // manifolds held, 1 to 8
    b2Fixture* fixtureA = nullptr;  // null once the fixture was removed
    b2Fixture* fixtureB = nullptr;
    uint64_t key = 0;  // the pair's key in the stack's index, kept when the fixtures are cleared
    b2Manifold manifolds[kContactManifolds];
    SContactPlacement placements[kContactManifolds];

    SContactWorldManifold World(int manifold) const;
};

class ContactsStack {
public:
    ContactsStack();
    ~ContactsStack();
    ContactsStack(const ContactsStack&) = delete;
    ContactsStack& operator=(const ContactsStack&) = delete;

    void Push(b2Contact* contact, CPhysicsWorld* world);
    // The top record, or null when empty; it stays valid until the next Push.
    SContactRecord* Pop();
    void InvalidateFixture(b2Fixture* fixture);
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    const SContactRecord& At(int i) const { return m_records[i]; }

private:
    // A step meets thousands of pairs in a pile: each is found by its fixtures through an index
    // of the records on the stack (open addressing, record numbers, -1 empty), not by a walk of
    // the stack. It is emptied whenever the stack is.
    int Find(uint64_t key, const b2Fixture* a, const b2Fixture* b) const;
    void Index(int record);
    std::vector<int32_t> m_slots;
    SContactRecord* m_records = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override;

private:
    CPhysicsWorld* m_world;
};

// The library's own filter holds 16 bits of category and mask; the world has 32 categories, so
// the test of category against mask is made here from each body's category slot, after the
// library's group rule.
class CRunnerContactFilter : public b2ContactFilter {
public:
    explicit CRunnerContactFilter(CPhysicsWorld* world) : m_world(world) {}
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

private:
    CPhysicsWorld* m_world;
};
