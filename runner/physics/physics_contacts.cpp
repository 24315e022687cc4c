#include "runner/physics/physics_contacts.h"

#include <cstring>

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

void ContactsStack::Push(b2Contact* contact, CPhysicsWorld*)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold wm;
    wm.Initialize(manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                  b->GetShape()->m_radius);
    for (int i = 0; i < m_count; ++i) {
        SContactRecord& r = m_records[i];
        if (!((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a))) continue;
        if (r.count >= kContactManifolds) {
            if (rel_csol) rel_csol->Output("WARNING: Too many manifolds in collision\n");
            return;
        }
        r.manifolds[r.count] = *manifold;
        r.world[r.count] = {wm.normal, {wm.points[0], wm.points[1]}};
        ++r.count;
        return;
    }
    if (m_count == m_capacity) {
        auto* grown = new SContactRecord[size_t(m_capacity + kContactStackGrowth)];
        for (int i = 0; i < m_count; ++i) grown[i] = m_records[i];
        delete[] m_records;
        m_records = grown;
        m_capacity += kContactStackGrowth;
    }
    SContactRecord& r = m_records[m_count++];
    r.count = 1;
    r.fixtureA = a;
    r.fixtureB = b;
    r.manifolds[0] = *manifold;
    r.world[0] = {wm.normal, {wm.points[0], wm.points[1]}};
}

SContactRecord* ContactsStack::Pop() { return m_count > 0 ? &m_records[--m_count] : nullptr; }

void ContactsStack::InvalidateFixture(b2Fixture* fixture)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_records[i].fixtureA == fixture) m_records[i].fixtureA = nullptr;
        if (m_records[i].fixtureB == fixture) m_records[i].fixtureB = nullptr;
    }
}

void CRunnerContactListener::BeginContact(b2Contact* contact)
{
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
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    const SPhysicsCategory* a = SlotOf(m_world, fixtureA);
    const SPhysicsCategory* b = SlotOf(m_world, fixtureB);
    if (!a || !b) return false;
    const uint32_t catA = uint32_t(a->category), maskA = uint32_t(a->mask);
    const uint32_t catB = uint32_t(b->category), maskB = uint32_t(b->mask);
    return (catA & maskB) != 0 && (catB & maskA) != 0;
}
