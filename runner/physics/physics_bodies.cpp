// Binding fixture definitions to instances, and overlap tests between bodies.
#include <cmath>

#include "runner/core/error.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr float kBodyDegToRad = 3.14159265358979f / 180.0f;

// Density decides first: a fixture with mass is dynamic even when flagged kinematic, and the flag
// matters only at a density of 0.
b2BodyType TypeFor(const CPhysicsFixture* fixture)
{
    if (fixture->m_def.density > 0.0f) return b2_dynamicBody;
    return fixture->m_kinematic ? b2_kinematicBody : b2_staticBody;
}

// The shape pointer is shared between def and the fixture's definition, and CreateFixture clones
// the shape. The offset is therefore applied just before the clone and undone after it, leaving
// the definition ready for the next instance. The owner is written to the copy only.
b2Fixture* CreateOn(b2Body* body, CPhysicsFixture* fixture, CPhysicsObject* owner, const b2Vec2& shift)
{
    b2FixtureDef def = fixture->m_def;
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    ApplyOffsetToFixture(&fixture->m_def, shift);
    b2Fixture* made = body->CreateFixture(&def);
    ApplyOffsetToFixture(&fixture->m_def, -shift);
    return made;
}

}  // namespace

// Adds the fixture to the instance's body in this world, or makes the body first, and returns the
// fixture's index, or -1 when a check fails. The checks come before any body is made or replaced.
int CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY,
                              bool visualOffset)
{
    if (!fixture || !instance) return -1;
    if (!fixture->Finalise(instance)) return -1;
    if (!fixture->m_def.shape) {
        VXError("No fixture shape data present for %s\n", Object_Name(instance->i_objindex));
        return -1;
    }
    // The library asserts finite dampings of 0 or more and a finite position.
    if (!Physics_Finite(fixture->m_linearDamping) || fixture->m_linearDamping < 0.0f ||
        !Physics_Finite(fixture->m_angularDamping) || fixture->m_angularDamping < 0.0f) {
        VXError("The damping of fixture %d cannot be negative", fixture->m_id);
        return -1;
    }
    if (!Physics_Finite(instance->i_x) || !Physics_Finite(instance->i_y) || !Physics_Finite(instance->i_imageangle) ||
        !Physics_Finite(offsetX) || !Physics_Finite(offsetY)) {
        VXError("A physics body for %s needs a finite position and angle", Object_Name(instance->i_objindex));
        return -1;
    }
    const int slot = BuildCollisionBits(instance->i_objindex);
    const b2BodyType type = TypeFor(fixture);
    // Degrees become radians with the sign reversed: 90 gives about -1.571.
    const float theta = instance->i_imageangle * -kBodyDegToRad;
    b2Vec2 s;
    ApplyVisualOffset(theta, b2Vec2(offsetX * m_scale, offsetY * m_scale), s);

    // A body left in another world (a room's instance carried out of it) is not added to.
    if (CPhysicsObject* stale = Physics_ObjectOf(instance); stale && stale->m_pWorld != this) {
        // Unlinked before the delete, so the instance does not point at a freed object.
        instance->i_physics = nullptr;
        delete stale;
    }
    if (CPhysicsObject* existing = Physics_ObjectOf(instance); existing && existing->m_pBody) {
        b2Body* body = existing->m_pBody;
        // Only a body without fixtures takes the new type. One that has some keeps its own, so a
        // dense fixture added to a static body leaves it static.
        if (!body->GetFixtureList()) body->SetType(type);
        b2Fixture* made = CreateOn(body, fixture, existing, s);
        const int index = existing->GetFixtureIndex(made);
        UpdateInstantiatedShapesCollisionBits();
        return index;
    }

    b2BodyDef bd;
    bd.type = type;
    bd.angle = theta;
    bd.linearDamping = fixture->m_linearDamping;
    bd.angularDamping = fixture->m_angularDamping;
    bd.allowSleep = true;
    bd.awake = fixture->m_awake;
    bd.enabled = true;
    bd.gravityScale = 1.0f;
    // The body's user data holds the instance, while its fixtures' user data holds the
    // CPhysicsObject; readers must cast accordingly.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    b2Vec2 r(0.0f, 0.0f);
    if (visualOffset) ApplyVisualOffset(theta, b2Vec2(offsetX, offsetY), r);
    // The offset r is in the instance's units and is taken off before scaling: x = 100, r.x = 10
    // and a scale of 0.1 put the body at 9.
    bd.position.Set((instance->i_x - r.x) * m_scale, (instance->i_y - r.y) * m_scale);
    b2Body* body = m_world->CreateBody(&bd);

    auto* obj = new CPhysicsObject(this, body);
    if (visualOffset) {
        obj->m_visualOffsetX = offsetX;
        obj->m_visualOffsetY = offsetY;
    }
    obj->m_collisionCategory = slot;
    instance->i_physics = obj;
    // With a visual offset the body itself was moved, so the shape stays unshifted; otherwise the
    // shape carries the offset.
    b2Fixture* made = CreateOn(body, fixture, obj, visualOffset ? b2Vec2(0.0f, 0.0f) : s);
    const int index = obj->GetFixtureIndex(made);
    UpdateInstantiatedShapesCollisionBits();
    return index;
}

// Asks whether self would overlap other if it stood at x, y and angle, without moving either body.
// The place is used unscaled, so it is in physics units and radians, while other is taken where
// its body is now. A missing body or a value that is not finite counts as no overlap.
bool CPhysicsWorld::TestOverlap(CInstance* self, CInstance* other, float x, float y, float angle)
{
    CPhysicsObject* a = self ? Physics_ObjectOf(self) : nullptr;
    CPhysicsObject* b = other ? Physics_ObjectOf(other) : nullptr;
    if (!a || !b || !a->m_pBody || !b->m_pBody) return false;
    if (!Physics_Finite(x) || !Physics_Finite(y) || !Physics_Finite(angle)) return false;
    const b2Transform xfA(b2Vec2(x, y), b2Rot(angle));
    const b2Transform& xfB = b->m_pBody->GetTransform();
    // Each fixture of one is tried against each of the other, and the first hit ends the search.
    for (b2Fixture* fa = a->m_pBody->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = b->m_pBody->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xfA, xfB)) return true;
    return false;
}
