/*
 * Gives an instance a physics body from the shape and material of its object, and frees or
 * rebuilds it. A temporary fixture definition is filled from the object's points, scaled by the
 * image and the world, then handed to the world to make the body; a guard destroys it on every
 * exit. A rebuild frees first and then creates from the instance's current state, such as its
 * image scale.
 */
#include "runner/physics/physics_instance.h"

#include <cmath>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

enum { kShapeCircle = 0, kShapeBox = 1, kShapePolygon = 2 };

// The temporary definition goes whichever way the binding ends.
struct SFixtureGuard {
    CPhysicsFixture* f;
    ~SFixtureGuard() { CPhysicsFixtureFactory::DestroyFixture(unsigned(f->m_id)); }
};

}  // namespace

void Physics_CreateInstanceBody(CInstance* inst, CPhysicsWorld* world)
{
    CObjectKV* obj = inst ? inst->i_object : nullptr;
    if (!obj || !obj->m_usesPhysics || !world || inst->i_spriteindex < 0) return;
    if (obj->m_shapePointCount <= 0 || !obj->m_pShapePoints) {
        if (dbg_csol) dbg_csol->Output("Physics data with no vertices found, ignoring\n");
        return;
    }
    const float xs = inst->i_imagescalex, ys = inst->i_imagescaley;
    const float scale = world->Scale();
    const float* pts = obj->m_pShapePoints;
    const int n = obj->m_shapePointCount;
    SFixtureGuard guard{CPhysicsFixtureFactory::CreateFixture()};
    CPhysicsFixture* f = guard.f;
    float offsetX = 0.0f, offsetY = 0.0f;
    switch (obj->m_collisionShape) {
    case kShapeBox:
    case kShapePolygon: {
        f->SetPolygonShape();
        // One negative scale mirrors the points and reverses their turn, which AddShapePoint would
        // reject; walking them backwards restores it. Two negative scales only rotate by half a
        // turn, and their product is positive.
        const bool reverse = xs * ys < 0.0f;
        for (int k = 0; k < n; ++k) {
            const int i = reverse ? n - 1 - k : k;
            f->AddShapePoint(pts[2 * i] * scale * xs, pts[2 * i + 1] * scale * ys);
        }
        break;
    }
    case kShapeCircle:
        // A circle's data is its centre in the first pair and its radius in pts[2], so two pairs
        // are needed.
        if (n < 2) {
            VXError("Corrupt shape data for %s\n", obj->m_pName ? obj->m_pName : "");
            return;
        }
        if (std::fabs(xs - ys) >= 0.0001f) {
            VXError("Image scale for physics object using circle collision should not vary across axes: %s\n",
                    obj->m_pName ? obj->m_pName : "");
            return;
        }
        f->SetCircleShape(scale * pts[2] * xs);
        // Unlike the radius, the offset is not multiplied by the world's scale: with a scale of
        // 0.1 and xs of 2, a radius of 16 becomes 3.2 and a centre of 8 an offset of -16.
        offsetX = -pts[0] * xs;
        offsetY = -pts[1] * xs;
        break;
    default:
        break;
    }
    f->m_linearDamping = obj->m_linearDamping;
    f->m_angularDamping = obj->m_angularDamping;
    f->m_def.isSensor = obj->m_sensor;
    f->m_def.filter.groupIndex = int16_t(obj->m_collisionGroup);
    f->m_def.density = obj->m_density;
    f->m_def.restitution = obj->m_restitution;
    f->m_def.friction = obj->m_friction;
    f->m_awake = obj->m_awake;
    if (obj->m_kinematic) f->m_kinematic = true;
    world->CreateBody(f, inst, offsetX, offsetY, true);
}

void Physics_FreeInstanceBody(CInstance* inst)
{
    auto* obj = static_cast<CPhysicsObject*>(inst->i_physics);
    // Cleared before the delete, so nothing run by the destructor can reach the dying object
    // through the instance.
    inst->i_physics = nullptr;
    delete obj;
}

void Physics_RebuildInstanceBody(CInstance* inst)
{
    Physics_FreeInstanceBody(inst);
    // Without a room world the instance is left with no body.
    if (CPhysicsWorld* world = Physics_RoomWorld()) Physics_CreateInstanceBody(inst, world);
}
