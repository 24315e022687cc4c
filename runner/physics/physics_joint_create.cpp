// The world's joint creators: script arguments into library joint definitions. Every input the
// library would assert on is refused first with an error.
#include <cmath>

#include "runner/core/error.h"
#include "runner/physics/physics_guard.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

// Turns degrees into radians; 180 becomes about 3.1416.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

void Wake(b2Body* b) { b->SetAwake(true); }

// Both bodies exist, are two and are awake; false (with the error) otherwise.
bool Ready(CPhysicsObject* a, CPhysicsObject* b, const char* what)
{
    // A missing object or body fails silently, while joining a body to itself reports an error.
    if (!a || !b || !a->m_pBody || !b->m_pBody) return false;
    if (a->m_pBody == b->m_pBody) {
        VXError("%s: a joint cannot join a body to itself", what);
        return false;
    }
    // Waking is the first side effect, so the creators call Ready after their argument checks: a
    // refused call leaves sleeping bodies asleep.
    Wake(a->m_pBody);
    Wake(b->m_pBody);
    return true;
}

// Lets a creator test its float arguments in one call, however many it has.
bool Finite(std::initializer_list<float> values)
{
    for (float v : values)
        if (!Physics_Finite(v)) return false;
    return true;
}

// Returns false in all cases, so "bad && !Refuse(text)" in the creators reports the error and then
// takes the return of -1. When the input is good, && stops before Refuse and nothing is reported.
bool Refuse(const char* text)
{
    VXError("%s", text);
    return false;
}

}  // namespace

// Wraps the definition and returns the new id. It suits kinds whose library type number equals the
// script kind, such as revolute (1) and weld (8). A rope must not come through here: its
// definition is of the distance type and would be filed as kind 3.
int CPhysicsWorld::FinishJoint(const b2JointDef& def, float frequency, float dampingRatio)
{
    int kind = int(def.type);
    CPhysicsJoint* j = CPhysicsJointFactory::CreateJoint(this, def, kind);
    // With both values 0 the spring step is skipped and the joint keeps what its definition set.
    if (frequency != 0.0f || dampingRatio != 0.0f) {
        // The two calls could come in either order: the wrapper stores both values, and the second
        // call converts them together.
        j->SetValue(18, frequency);
        j->SetValue(17, dampingRatio);
    }
    return j->m_id;
}

int CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                       bool collide)
{
    if (!Finite({ax, ay, bx, by}) && !Refuse("physics_joint_distance_create: the anchors must be finite")) return -1;
    if (!Ready(a, b, "physics_joint_distance_create")) return -1;
    b2DistanceJointDef def;
    // Anchors are room positions in pixels. Initialize takes the distance between them as the
    // length and as both limits, so the joint starts rigid. At a scale of 0.1, anchors at (100, 0)
    // and (150, 0) become 10 and 15, a length of 5.
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(ax * m_scale, ay * m_scale), b2Vec2(bx * m_scale, by * m_scale));
    def.collideConnected = collide;
    return FinishJoint(def, 0.0f, 0.0f);
}

int CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                   float maxLength, bool collide)
{
    if (!Finite({ax, ay, bx, by, maxLength}) && !Refuse("physics_joint_rope_create: the arguments must be finite"))
        return -1;
    if (!Ready(a, b, "physics_joint_rope_create")) return -1;
    b2DistanceJointDef def;
    // The fields are filled by hand because Initialize would take the length from the anchors'
    // present distance instead of from maxLength.
    def.bodyA = a->m_pBody;
    def.bodyB = b->m_pBody;
    // Turns the room position into the body's own frame, so the anchor follows the body as it
    // moves and turns.
    def.localAnchorA = a->m_pBody->GetLocalPoint(b2Vec2(ax * m_scale, ay * m_scale));
    def.localAnchorB = b->m_pBody->GetLocalPoint(b2Vec2(bx * m_scale, by * m_scale));
    // A maxLength of 200 at a scale of 0.1 gives 20. With zero stiffness nothing pulls towards
    // this length; only the maximum holds the bodies.
    def.length = maxLength * m_scale;
    def.minLength = 0.0f;
    def.maxLength = maxLength * m_scale;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.collideConnected = collide;
    // Passes the rope kind itself, so that property 22 reaches this joint and the distance
    // properties do not.
    CPhysicsJoint* j = CPhysicsJointFactory::CreateJoint(this, def, kJointRope);
    return j->m_id;
}

int CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lowerAngle,
                                       float upperAngle, bool enableLimit, float maxMotorTorque, float motorSpeed,
                                       bool enableMotor, bool collide)
{
    if (!Finite({x, y, lowerAngle, upperAngle, maxMotorTorque, motorSpeed}) &&
        !Refuse("physics_joint_revolute_create: the arguments must be finite"))
        return -1;
    // Checked even when enableLimit is false, since a script can switch the limit on later through
    // property 21. Equal limits are allowed and lock the angle.
    if (lowerAngle > upperAngle &&
        !Refuse("physics_joint_revolute_create: the lower angle limit cannot be above the upper limit"))
        return -1;
    if (!Ready(a, b, "physics_joint_revolute_create")) return -1;
    b2RevoluteJointDef def;
    // One point serves as the anchor on both bodies, and the angle between them at this moment
    // becomes the joint's zero, so the limits count from the pose at creation.
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
    def.lowerAngle = lowerAngle;
    def.upperAngle = upperAngle;
    def.enableLimit = enableLimit;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return FinishJoint(def, 0.0f, 0.0f);
}

int CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, float lowerTranslation, float upperTranslation, bool enableLimit,
                                        float maxMotorForce, float motorSpeed, bool enableMotor, bool collide)
{
    if (!Finite({x, y, axisX, axisY, lowerTranslation, upperTranslation, maxMotorForce, motorSpeed}) &&
        !Refuse("physics_joint_prismatic_create: the arguments must be finite"))
        return -1;
    if (lowerTranslation > upperTranslation &&
        !Refuse("physics_joint_prismatic_create: the lower translation cannot be above the upper one"))
        return -1;
    // The axis is only a direction, so it is not scaled, and (0, 0) would give none. The library
    // normalizes it for this joint: (3, 0) acts as (1, 0).
    if (axisX == 0.0f && axisY == 0.0f && !Refuse("physics_joint_prismatic_create: the axis cannot be (0, 0)"))
        return -1;
    if (!Ready(a, b, "physics_joint_prismatic_create")) return -1;
    b2PrismaticJointDef def;
    // Both anchors start at the same point, so the translation is 0 at creation and the limits
    // count from there.
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale), b2Vec2(axisX, axisY));
    // Translations are lengths and are scaled: limits of -50 and 100 pixels at a scale of 0.1
    // become -5 and 10.
    def.lowerTranslation = lowerTranslation * m_scale;
    def.upperTranslation = upperTranslation * m_scale;
    def.enableLimit = enableLimit;
    def.maxMotorForce = maxMotorForce;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return FinishJoint(def, 0.0f, 0.0f);
}

int CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float groundAX, float groundAY,
                                     float groundBX, float groundBY, float localAX, float localAY, float localBX,
                                     float localBY, float ratio, bool collide)
{
    if (!Finite({groundAX, groundAY, groundBX, groundBY, localAX, localAY, localBX, localBY, ratio}) &&
        !Refuse("physics_joint_pulley_create: the arguments must be finite"))
        return -1;
    // The library asserts a ratio above its epsilon, so tiny positive values are refused along
    // with 0 and negative ones.
    if (!(ratio > b2_epsilon) && !Refuse("physics_joint_pulley_create: the ratio must be above 0")) return -1;
    if (!Ready(a, b, "physics_joint_pulley_create")) return -1;
    b2PulleyJointDef def;
    // Initialize measures both rope lengths from the ground points to the bodies. The joint then
    // keeps length A plus ratio times length B constant: with a ratio of 2, side A growing by 2
    // makes side B shorten by 1.
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(groundAX * m_scale, groundAY * m_scale),
                   b2Vec2(groundBX * m_scale, groundBY * m_scale), a->m_pBody->GetWorldPoint(b2Vec2(localAX, localAY)),
                   b->m_pBody->GetWorldPoint(b2Vec2(localBX, localBY)), ratio);
    def.collideConnected = collide;
    return FinishJoint(def, 0.0f, 0.0f);
}

int CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                                    bool enableMotor, float maxMotorTorque, float motorSpeed, float frequency,
                                    float dampingRatio, bool collide)
{
    if (!Finite({x, y, axisX, axisY, maxMotorTorque, motorSpeed, frequency, dampingRatio}) &&
        !Refuse("physics_joint_wheel_create: the arguments must be finite"))
        return -1;
    // The axis is the line along which the wheel's spring works, so it needs a direction.
    if (axisX == 0.0f && axisY == 0.0f && !Refuse("physics_joint_wheel_create: the axis cannot be (0, 0)")) return -1;
    if (!Ready(a, b, "physics_joint_wheel_create")) return -1;
    b2WheelJointDef def;
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale), b2Vec2(axisX, axisY));
    def.enableMotor = enableMotor;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.collideConnected = collide;
    CPhysicsJoint* j = CPhysicsJointFactory::CreateJoint(this, def, kJointWheel);
    // The spring goes in through the wrapper after creation, so the script's numbers can be read
    // back from properties 17 and 18. It is set even when both are 0, which leaves the wheel
    // without a spring.
    j->SetValue(18, frequency);
    j->SetValue(17, dampingRatio);
    return j->m_id;
}

int CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                                   float frequency, float dampingRatio, bool collide)
{
    if (!Finite({x, y, referenceAngle, frequency, dampingRatio}) &&
        !Refuse("physics_joint_weld_create: the arguments must be finite"))
        return -1;
    if (!Ready(a, b, "physics_joint_weld_create")) return -1;
    b2WeldJointDef def;
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
    // Must follow Initialize, which writes the present angle between the bodies into the same
    // field. The sign is turned as well: 90 degrees gives about -1.571. If the bodies stand at
    // another angle, the weld turns them towards this one.
    def.referenceAngle = referenceAngle * -kDegToRad;
    def.collideConnected = collide;
    // A frequency of 0 keeps the weld rigid; one above 0 lets it give in angle.
    return FinishJoint(def, frequency, dampingRatio);
}

int CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                       float maxTorque, bool collide)
{
    if (!Finite({x, y, maxForce, maxTorque}) && !Refuse("physics_joint_friction_create: the arguments must be finite"))
        return -1;
    // Zero is accepted and means no friction of that sort. SetValue applies the same rule when the
    // limits are changed later.
    if ((maxForce < 0.0f || maxTorque < 0.0f) &&
        !Refuse("physics_joint_friction_create: the maximum force and torque cannot be negative"))
        return -1;
    if (!Ready(a, b, "physics_joint_friction_create")) return -1;
    b2FrictionJointDef def;
    // The point is the anchor on both bodies. The joint resists their relative sliding and
    // turning, up to the two limits below.
    def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
    def.maxForce = maxForce;
    def.maxTorque = maxTorque;
    def.collideConnected = collide;
    return FinishJoint(def, 0.0f, 0.0f);
}

int CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                                   float ratio)
{
    // A missing joint or one of the wrong kind returns -1 without an error, unlike the checks
    // further down.
    if (!joint1 || !joint2) return -1;
    // The library can gear only revolute and prismatic joints and asserts on others.
    auto turns = [](const CPhysicsJoint* j) { return j->m_kind == kJointRevolute || j->m_kind == kJointPrismatic; };
    if (!turns(joint1) || !turns(joint2)) return -1;
    if (!Physics_Finite(ratio) && !Refuse("physics_joint_gear_create: the ratio must be finite")) return -1;
    if (joint1 == joint2 && !Refuse("physics_joint_gear_create: a gear needs two different joints")) return -1;
    if (!Ready(a, b, "physics_joint_gear_create")) return -1;
    b2GearJointDef def;
    def.bodyA = a->m_pBody;
    def.bodyB = b->m_pBody;
    // The library gear keeps pointers to both joints, which is why destroying either one destroys
    // the gear first.
    def.joint1 = joint1->m_pJoint;
    def.joint2 = joint2->m_pJoint;
    // The gear keeps the first joint's coordinate plus ratio times the second's constant: with a
    // ratio of 2, turning the second by 0.5 turns the first by -1.
    def.ratio = ratio;
    def.collideConnected = false;
    CPhysicsJoint* j = CPhysicsJointFactory::CreateJoint(this, def, kJointGear);
    return j->m_id;
}
