/*
 * Wraps the library's joints in objects that scripts reach by id, and turns reads and writes by
 * property number into calls on the right joint class. CreateJoint files the wrapper in a table
 * shared by all worlds, and its kind then decides which cast GetValue and SetValue make. Spring
 * settings live in the wrapper and pass through ApplySpring to the library. Single, per-body and
 * per-world destruction all end in Destroy, which keeps the table and the library in step and
 * takes dependent gears out first.
 */
#include "runner/physics/physics_joint.h"

#include <cfloat>
#include <map>
#include <vector>

#include "runner/core/error.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr float kPi = 3.14159265358979f;

std::map<unsigned, CPhysicsJoint*>& JointTable()
{
    // Built on first use, so static objects in other sources can reach the table whatever the
    // initialization order.
    static std::map<unsigned, CPhysicsJoint*> s_joints;
    return s_joints;
}
// Raised before use, so the first joint gets id 1. It is not reset when the table empties, so a
// stale id cannot reach a newer joint.
int32_t s_lastJointId = 0;

// Lengths read in pixels of the running room's world (the joint's own when no room has one).
float ScaleOf(const CPhysicsJoint* j)
{
    // With a scale of 0.1, an anchor at 5 library units reads as 5 / 0.1 = 50 pixels.
    CPhysicsWorld* room = Physics_RoomWorld();
    return (room ? room : j->m_pWorld)->Scale();
}
// An update speed of 60 gives 1/60, about 0.0167. No world, or a speed of 0 or less, gives 0,
// which keeps the division defined and makes reactions read as 0.
float InverseStep(const CPhysicsWorld* w) { return w && w->UpdateSpeed() > 0 ? 1.0f / float(w->UpdateSpeed()) : 0.0f; }
float RoomInverseStep(const CPhysicsJoint* j)
{
    // Reaction force and torque take their step from the running room's world, while the motor
    // torque and force reads in GetValue use the joint's own world.
    CPhysicsWorld* room = Physics_RoomWorld();
    return InverseStep(room ? room : j->m_pWorld);
}

// Sleeping bodies are left out of the solver, so a motor change would show no effect until
// something else woke them.
void WakeBodies(b2Joint* j)
{
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

// Guards the motor casts in SetValue and EnableMotor. Their last branch takes whatever remains for
// a wheel, so a kind added here needs its own branch there.
bool HasMotor(int kind) { return kind == kJointRevolute || kind == kJointPrismatic || kind == kJointWheel; }
// Must agree with the cases in ApplySpring: a kind listed here without a case there would store
// its values and never pass them on.
bool HasSpring(int kind) { return kind == kJointDistance || kind == kJointWheel || kind == kJointWeld; }

}  // namespace

// Only stores the pointers. The wrapper has no destructor that frees the library joint; Destroy
// does that.
CPhysicsJoint::CPhysicsJoint(CPhysicsWorld* world, b2Joint* joint, int id, int kind)
    : m_pWorld(world), m_pJoint(joint), m_id(id), m_kind(kind)
{
}

// The library's stiffness and damping from the script's frequency and damping ratio. A distance
// joint with a spring needs room between its limits to act; without one it is rigid again.
void CPhysicsJoint::ApplySpring()
{
    // Both stay 0 when the frequency is 0 or less, which switches the spring off in the cases
    // below.
    float stiffness = 0.0f, damping = 0.0f;
    b2Body* a = m_pJoint->GetBodyA();
    b2Body* b = m_pJoint->GetBodyB();
    switch (m_kind) {
    case kJointDistance: {
        auto* d = static_cast<b2DistanceJoint*>(m_pJoint);
        // The conversion uses the bodies' masses at the time of the call, so a later mass change
        // is not followed until the spring is set again. Two bodies of mass 2 act as a mass of 1:
        // a frequency of 1 gives a stiffness of about 39.5, and a damping ratio of 0.5 gives a
        // damping of about 6.28.
        if (m_frequency > 0.0f) b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
        if (m_frequency > 0.0f) {
            d->SetMinLength(0.0f);
            d->SetMaxLength(FLT_MAX);
        } else {
            // GetLength is the rest length, not the present distance, so a joint stretched by its
            // spring is pulled back to its set length.
            d->SetMinLength(d->GetLength());
            d->SetMaxLength(d->GetLength());
        }
        break;
    }
    case kJointWheel:
        if (m_frequency > 0.0f) b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
        static_cast<b2WheelJoint*>(m_pJoint)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(m_pJoint)->SetDamping(damping);
        break;
    case kJointWeld:
        // A weld's spring acts on the angle, so this conversion works from rotational inertia
        // instead of mass. Zero stiffness makes the weld hold its angle rigidly, whereas for the
        // wheel it removes the spring along the axis.
        if (m_frequency > 0.0f) b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
        static_cast<b2WeldJoint*>(m_pJoint)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(m_pJoint)->SetDamping(damping);
        break;
    default:
        break;
    }
}

float CPhysicsJoint::GetValue(int property) const
{
    // Out-of-range numbers read 0, as do properties the joint's kind lacks, so a caller cannot
    // tell 0 from "not there".
    if (property < 0 || property >= kJointPropertyCount) return 0.0f;
    b2Joint* j = m_pJoint;
    const float scale = ScaleOf(this);
    // Properties 0 to 6 exist for all kinds and are answered before the kind is looked at. A gear
    // has nothing beyond these.
    switch (property) {
    case 0:
        return j->GetAnchorA().x / scale;
    case 1:
        return j->GetAnchorA().y / scale;
    case 2:
        return j->GetAnchorB().x / scale;
    case 3:
        return j->GetAnchorB().y / scale;
    case 4:
        return j->GetReactionForce(RoomInverseStep(this)).x;
    case 5:
        return j->GetReactionForce(RoomInverseStep(this)).y;
    case 6:
        return j->GetReactionTorque(RoomInverseStep(this));
    default:
        break;
    }
    // From 7 up a number keeps its meaning across the kinds that have it, such as 7 for motor
    // speed, but each kind needs its own cast to the library class.
    switch (m_kind) {
    case kJointRevolute: {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        switch (property) {
        case 7:
            return r->GetMotorSpeed();
        case 8:
            return r->GetJointAngle();
        case 9:
            return r->GetMotorTorque(InverseStep(m_pWorld));
        case 10:
            return r->GetMaxMotorTorque();
        case 19:
            return r->GetLowerLimit() * 180.0f / kPi;
        case 20:
            return r->GetUpperLimit() * 180.0f / kPi;
        case 21:
            return r->IsLimitEnabled() ? 1.0f : 0.0f;
        default:
            return 0.0f;
        }
    }
    case kJointPrismatic: {
        auto* p = static_cast<b2PrismaticJoint*>(j);
        switch (property) {
        case 7:
            return p->GetMotorSpeed();
        case 11:
            return p->GetJointTranslation() / scale;
        case 12:
            return p->GetJointSpeed();
        case 13:
            return p->GetMotorForce(InverseStep(m_pWorld));
        case 14:
            return p->GetMaxMotorForce();
        default:
            return 0.0f;
        }
    }
    case kJointWheel: {
        auto* w = static_cast<b2WheelJoint*>(j);
        switch (property) {
        case 7:
            return w->GetMotorSpeed();
        case 9:
            return w->GetMotorTorque(InverseStep(m_pWorld));
        case 10:
            return w->GetMaxMotorTorque();
        case 11:
            return w->GetJointTranslation() / scale;
        case 12:
            return w->GetJointLinearSpeed();
        case 17:
            // The library holds only the converted stiffness and damping, so the script's own
            // values are read back from the wrapper.
            return m_dampingRatio;
        case 18:
            return m_frequency;
        default:
            return 0.0f;
        }
    }
    case kJointDistance:
        switch (property) {
        case 15:
            return static_cast<b2DistanceJoint*>(j)->GetLength() / scale;
        case 17:
            return m_dampingRatio;
        case 18:
            return m_frequency;
        default:
            return 0.0f;
        }
    case kJointWeld:
        switch (property) {
        case 8:
            return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
        case 17:
            return m_dampingRatio;
        case 18:
            return m_frequency;
        default:
            return 0.0f;
        }
    case kJointPulley:
        switch (property) {
        case 15:
            return static_cast<b2PulleyJoint*>(j)->GetLengthA() / scale;
        case 16:
            return static_cast<b2PulleyJoint*>(j)->GetLengthB() / scale;
        default:
            return 0.0f;
        }
    // The cast follows the class the joint was made as: a rope is a distance joint in the library.
    case kJointRope:
        return property == 22 ? static_cast<b2DistanceJoint*>(j)->GetMaxLength() / scale : 0.0f;
    case kJointFriction:
        switch (property) {
        case 23:
            return static_cast<b2FrictionJoint*>(j)->GetMaxTorque();
        case 24:
            return static_cast<b2FrictionJoint*>(j)->GetMaxForce();
        default:
            return 0.0f;
        }
    default:
        return 0.0f;
    }
}

void CPhysicsJoint::SetValue(int property, float value)
{
    // A value that is not finite is dropped without an error. A property the kind cannot set is
    // ignored too.
    if (!Physics_Finite(value)) return;
    b2Joint* j = m_pJoint;
    if (property == 7 && HasMotor(m_kind)) {
        // Wakes the bodies even when the speed given is the one already set.
        WakeBodies(j);
        if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(value);
        else if (m_kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
        else static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
        return;
    }
    if ((property == 17 || property == 18) && HasSpring(m_kind)) {
        (property == 17 ? m_dampingRatio : m_frequency) = value;
        // Stiffness and damping are recomputed together because damping depends on both script
        // values. A ratio set while the frequency is 0 is kept, and takes effect once a frequency
        // arrives.
        ApplySpring();
        return;
    }
    switch (m_kind) {
    // One limit is replaced and the other read back in radians, so they change one at a time. To
    // go from 0..45 to 60..90 degrees the upper must be set first: a lower of 60 (1.047) against
    // 45 (0.785) is refused and leaves both as they were. The limit switch, 21, is on for values
    // above 0.5.
    case kJointRevolute: {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        if (property == 10) r->SetMaxMotorTorque(value);
        else if (property == 19 || property == 20) {
            const float lower = property == 19 ? value * kPi / 180.0f : r->GetLowerLimit();
            const float upper = property == 20 ? value * kPi / 180.0f : r->GetUpperLimit();
            // The library asserts ordered limits.
            if (lower > upper) {
                VXError("The lower angle limit of joint %d cannot be above its upper limit", m_id);
                return;
            }
            r->SetLimits(lower, upper);
        } else if (property == 21) r->EnableLimit(value > 0.5f);
        return;
    }
    case kJointWheel:
        if (property == 10) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
        return;
    case kJointPrismatic:
        if (property == 14) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
        return;
    case kJointDistance:
        if (property == 15) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            const float length = d->SetLength(value);
            // A rigid joint holds its length through equal limits.
            if (m_frequency <= 0.0f) {
                d->SetMaxLength(length);
                d->SetMinLength(length);
            }
        }
        return;
    case kJointRope:
        if (property == 22) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetLength(value);
            d->SetMaxLength(value);
        }
        return;
    case kJointFriction:
        if (property == 23 || property == 24) {
            // The library asserts limits of 0 or more.
            if (value < 0.0f) {
                VXError("The maximum %s of joint %d cannot be negative", property == 23 ? "torque" : "force", m_id);
                return;
            }
            if (property == 23) static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value);
            else static_cast<b2FrictionJoint*>(j)->SetMaxForce(value);
        }
        return;
    default:
        return;
    }
}

// Kinds without a motor ignore the call.
void CPhysicsJoint::EnableMotor(bool on)
{
    if (!HasMotor(m_kind)) return;
    WakeBodies(m_pJoint);
    if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(m_pJoint)->EnableMotor(on);
    else if (m_kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(m_pJoint)->EnableMotor(on);
    else static_cast<b2WheelJoint*>(m_pJoint)->EnableMotor(on);
}

namespace CPhysicsJointFactory {

// The kind is passed apart from the definition's own type because the two differ for a rope.
CPhysicsJoint* CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind)
{
    b2Joint* joint = world->World()->CreateJoint(&def);
    auto* wrapper = new CPhysicsJoint(world, joint, ++s_lastJointId, kind);
    JointTable()[unsigned(wrapper->m_id)] = wrapper;
    return wrapper;
}

CPhysicsJoint* FindJoint(unsigned id)
{
    auto it = JointTable().find(id);
    return it == JointTable().end() ? nullptr : it->second;
}

// Walks the whole table, as it is keyed by id. Null means the library joint has no wrapper.
CPhysicsJoint* FindJoint(const b2Joint* joint)
{
    for (auto& [id, w] : JointTable())
        if (w->m_pJoint == joint) return w;
    return nullptr;
}

namespace {
// A gear joint reads the bodies of the joints it was made over: it goes before they do.
void Destroy(CPhysicsJoint* wrapper)
{
    // Ids are gathered first because destroying a gear erases its table entry, which would break
    // the loop over the table.
    std::vector<unsigned> gears;
    for (auto& [id, w] : JointTable())
        if (w->m_kind == kJointGear) {
            auto* g = static_cast<b2GearJoint*>(w->m_pJoint);
            if (g->GetJoint1() == wrapper->m_pJoint || g->GetJoint2() == wrapper->m_pJoint) gears.push_back(id);
        }
    // The recursion ends after one level: gears are made only over revolute and prismatic joints,
    // never over other gears.
    for (unsigned id : gears)
        if (CPhysicsJoint* g = FindJoint(id)) Destroy(g);
    JointTable().erase(unsigned(wrapper->m_id));
    wrapper->m_pWorld->World()->DestroyJoint(wrapper->m_pJoint);
    delete wrapper;
}
}  // namespace

bool DestroyJoint(unsigned id)
{
    CPhysicsJoint* w = FindJoint(id);
    if (!w) return false;
    Destroy(w);
    return true;
}

void DestroyBodyJoints(CPhysicsWorld* world, b2Body* body)
{
    // The search restarts from the head of the body's list after each removal, since Destroy frees
    // the edge just read and may take gears with it. Joints without a wrapper are passed over, and
    // the loop ends when no wrapped joint is left.
    for (;;) {
        CPhysicsJoint* found = nullptr;
        for (b2JointEdge* e = body->GetJointList(); e && !found; e = e->next) found = FindJoint(e->joint);
        if (!found) break;
        Destroy(found);
    }
    (void)world;
}

void DestroyWorldJoints(CPhysicsWorld* world)
{
    // Starts over after each removal, as Destroy may erase several entries and leave a running
    // iterator invalid.
    for (;;) {
        CPhysicsJoint* found = nullptr;
        for (auto& [id, w] : JointTable())
            if (w->m_pWorld == world) {
                found = w;
                break;
            }
        if (!found) break;
        Destroy(found);
    }
}

int Count() { return int(JointTable().size()); }

// Frees only the wrappers and does not touch the library joints or their worlds.
void DestroyAll()
{
    for (auto& [id, w] : JointTable()) delete w;
    JointTable().clear();
}

}  // namespace CPhysicsJointFactory
