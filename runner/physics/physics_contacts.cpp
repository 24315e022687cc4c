/*
 * Gathers the contacts that Box2D reports and decides which fixtures may touch. The listener
 * passes contacts to the world; the stack keeps one record for a pair of fixtures, joins further
 * manifolds to it and gives records back newest first. A hash table of record indices finds the
 * pair quickly, so the array and the table must change together. Each record holds copies of
 * manifolds and transforms, since the library reuses its contact objects. The filter works apart
 * from the stack, from group numbers and the world's categories.
 */
#include "runner/physics/physics_contacts.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

ContactsStack::ContactsStack()
{
    m_capacity = kContactStackGrowth;
    m_records = new SContactRecord[size_t(m_capacity)];
}

ContactsStack::~ContactsStack() { delete[] m_records; }

// Works from the placements saved by Push, so the points are where the bodies touched, not where
// they are now. m must be below count, and Box2D fills just as many points as the manifold's
// pointCount.
SContactWorldManifold SContactRecord::World(int m) const
{
    const SContactPlacement& p = placements[m];
    b2WorldManifold wm;
    wm.Initialize(&manifolds[m], p.xfA, p.radiusA, p.xfB, p.radiusB);
    return {wm.normal, {wm.points[0], wm.points[1]}};
}

namespace {
// The unordered pair of fixtures as one word: a fixture's address is unique while it lives.
uint64_t PairKey(const b2Fixture* a, const b2Fixture* b)
{
    uint64_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    // Ordering the addresses gives (A, B) and (B, A) one key. Different pairs may still share a
    // key, so Find also compares the fixtures.
    if (x > y) std::swap(x, y);
    uint64_t h = x * 0x9E3779B97F4A7C15ull ^ (y + 0x7F4A7C15ull + (x << 6) + (x >> 2));
    return h ^ (h >> 29);
}
}  // namespace

int ContactsStack::Find(uint64_t key, const b2Fixture* a, const b2Fixture* b) const
{
    if (m_slots.empty()) return -1;
    // The size is a power of two, so the mask wraps the probe: in 64 slots, 63 is followed by 0.
    const size_t mask = m_slots.size() - 1;
    for (size_t h = size_t(key) & mask;; h = (h + 1) & mask) {
        const int32_t i = m_slots[h];
        if (i < 0) return -1;
        if (i >= m_count) continue;  // a record popped while the stack was not emptied
        const SContactRecord& r = m_records[i];
        if (r.key == key && ((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a))) return i;
    }
}

void ContactsStack::Index(int record)
{
    // Growth starts when records exceed half the slots: the 33rd record makes 66 > 64, giving 128.
    // The other records are entered again, then the new one below.
    if (size_t(m_count) * 2 > m_slots.size()) {
        size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
        while (size < size_t(m_count) * 2) size *= 2;
        m_slots.assign(size, -1);
        for (int i = 0; i < m_count; ++i)
            if (i != record) Index(i);
    }
    const size_t mask = m_slots.size() - 1;
    size_t h = size_t(m_records[record].key) & mask;
    while (m_slots[h] >= 0 && m_slots[h] < m_count) h = (h + 1) & mask;
    m_slots[h] = record;
}

void ContactsStack::Push(b2Contact* contact, CPhysicsWorld*)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const b2Manifold* manifold = contact->GetManifold();
    const SContactPlacement placed = {a->GetBody()->GetTransform(), b->GetBody()->GetTransform(),
                                      a->GetShape()->m_radius, b->GetShape()->m_radius};
    const uint64_t key = PairKey(a, b);
    if (const int found = Find(key, a, b); found >= 0) {
        SContactRecord& r = m_records[found];
        // A full record keeps its earlier manifolds and drops the new one.
        if (r.count >= kContactManifolds) {
            if (rel_csol) rel_csol->Output("WARNING: Too many manifolds in collision\n");
            return;
        }
        r.manifolds[r.count] = *manifold;
        r.placements[r.count] = placed;
        ++r.count;
        return;
    }
    if (m_count == m_capacity) {
        // Ten records at least, else as many again: a pile of thousands of contacts reaches its
        // size in a few steps instead of copying the whole stack every ten contacts.
        const int capacity = m_capacity + (m_capacity > kContactStackGrowth ? m_capacity : kContactStackGrowth);
        auto* grown = new SContactRecord[size_t(capacity)];
        for (int i = 0; i < m_count; ++i) grown[i] = m_records[i];
        delete[] m_records;
        m_records = grown;
        m_capacity = capacity;
    }
    SContactRecord& r = m_records[m_count];
    r.count = 1;
    r.fixtureA = a;
    r.fixtureB = b;
    r.key = key;
    r.manifolds[0] = *manifold;
    r.placements[0] = placed;
    ++m_count;
    Index(m_count - 1);
}

SContactRecord* ContactsStack::Pop()
{
    if (m_count == 0) return nullptr;
    SContactRecord* r = &m_records[--m_count];
    if (m_count == 0) std::fill(m_slots.begin(), m_slots.end(), -1);
    // The pointer is into the array: the next new pair overwrites it, so it must be used before
    // another Push.
    return r;
}

// The record stays, so indices hold, but readers must expect null. A new fixture at the same
// address cannot match it.
void ContactsStack::InvalidateFixture(b2Fixture* fixture)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_records[i].fixtureA == fixture) m_records[i].fixtureA = nullptr;
        if (m_records[i].fixtureB == fixture) m_records[i].fixtureB = nullptr;
    }
}

void CRunnerContactListener::BeginContact(b2Contact* contact)
{
    // Box2D does not solve sensor contacts, so PostSolve is not called for them and they are
    // registered here.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        m_world->RegisterContactResult(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    m_world->RegisterContactResult(contact);
}

namespace {
const SPhysicsCategory* SlotOf(CPhysicsWorld* world, const b2Fixture* f)
{
    auto* obj = reinterpret_cast<const CPhysicsObject*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    if (!obj || obj->m_collisionCategory < 0 || obj->m_collisionCategory >= kPhysicsCategories) return nullptr;
    return &world->Category(obj->m_collisionCategory);
}
}  // namespace

bool CRunnerContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const b2Filter& fa = fixtureA->GetFilterData();
    const b2Filter& fb = fixtureB->GetFilterData();
    // A shared non-zero group decides alone: 3 and 3 collide, -3 and -3 do not.
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    const SPhysicsCategory* a = SlotOf(m_world, fixtureA);
    const SPhysicsCategory* b = SlotOf(m_world, fixtureB);
    // Without a valid category on both sides there is no collision.
    if (!a || !b) return false;
    const uint32_t catA = uint32_t(a->category), maskA = uint32_t(a->mask);
    const uint32_t catB = uint32_t(b->category), maskB = uint32_t(b->mask);
    // Both sides must agree: category 1 with mask 2 meets category 2 with mask 1, but not category
    // 2 with mask 0.
    return (catA & maskB) != 0 && (catB & maskA) != 0;
}
