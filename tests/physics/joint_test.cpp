// labels: physics
// Joints read in pixels and degrees and written in the library's units; a gear over other kinds
// is refused; joints leave the table with their bodies; a rope holds at its maximum length only.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace {

// Makes joints between two circles 100 pixels apart and checks what their numbered properties read
// and accept, and how long the joints live. Joints are created through the world, which returns an
// id, and are then looked up by that id in the joint factory's table. A lookup that gives null is
// how the tests see that a joint has gone.
class JointTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        MakeWorld(0.1f, 60);
        // Without gravity, the bodies move only through the velocities a test sets and the joints'
        // pull.
        World()->SetGravity(0, 0);
        a = Body(0, 100, 100, Circle(5, 1));
        b = Body(0, 200, 100, Circle(5, 1));
    }
    CPhysicsJoint* J(int id) { return CPhysicsJointFactory::FindJoint(unsigned(id)); }
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};

TEST_F(JointTest, PropertiesReadInTheUnitsScriptsUse)
{
    CPhysicsWorld* w = World();
    const int distance = w->CreateDistanceJoint(Obj(a), Obj(b), 100, 100, 200, 100, false);
    // Limits are passed in radians here, yet properties 19 and 20 read them back as -45 and 30
    // degrees.
    const int revolute = w->CreateRevoluteJoint(Obj(a), Obj(b), 150, 100, -45 * 3.14159265f / 180,
                                                30 * 3.14159265f / 180, true, 7, 2, true, false);
    const int prismatic = w->CreatePrismaticJoint(Obj(a), Obj(b), 150, 100, 1, 0, -10, 10, true, 9, 3, true, false);
    // Both bodies are unrotated, and the 90 given here is expected from property 8 as -1.5708: a
    // quarter turn in radians, not converted as the limits are.
    const int weld = w->CreateWeldJoint(Obj(a), Obj(b), 150, 100, 90, 4, 0.5f, false);
    const int wheel = w->CreateWheelJoint(Obj(a), Obj(b), 150, 100, 0, 1, true, 11, 1.5f, 3, 0.7f, false);
    const int rope = w->CreateRopeJoint(Obj(a), Obj(b), 100, 100, 200, 100, 150, false);
    const int friction = w->CreateFrictionJoint(Obj(a), Obj(b), 150, 100, 6, 8, false);
    // The fixed anchors sit 50 pixels above the two bodies, so both rope lengths, properties 15
    // and 16, read 50.
    const int pulley = w->CreatePulleyJoint(Obj(a), Obj(b), 100, 50, 200, 50, 0, 0, 0, 0, 1, false);
    struct Case {
        int joint, property;
        float value;
    };
    // The world is not stepped before these reads, so the eight joints sharing two bodies cannot
    // disturb each other's values. The last two rows show that a property the joint does not have
    // reads as 0.
    const Case cases[] = {
        {distance, 0, 100},
        {distance, 1, 100},
        {distance, 2, 200},
        {distance, 15, 100},
        {distance, 8, 0},
        {distance, 18, 0},
        {revolute, 19, -45},
        {revolute, 20, 30},
        {revolute, 21, 1},
        {revolute, 10, 7},
        {revolute, 7, 2},
        {revolute, 8, 0},
        {prismatic, 14, 9},
        {prismatic, 7, 3},
        {prismatic, 8, 0},
        {prismatic, 11, 0},
        {weld, 8, -3.14159265f / 2},
        {weld, 18, 4},
        {weld, 17, 0.5f},
        {wheel, 10, 11},
        {wheel, 18, 3},
        {wheel, 17, 0.7f},
        {rope, 22, 150},
        {rope, 15, 0},
        {friction, 24, 6},
        {friction, 23, 8},
        {pulley, 15, 50},
        {pulley, 16, 50},
        {distance, 25, 0},
        {distance, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(J(c.joint)->GetValue(c.property), c.value, 1e-3)
            << "joint " << c.joint << " property " << c.property;
}

TEST_F(JointTest, PropertiesAreWrittenUnscaledAndLimitsInDegrees)
{
    CPhysicsWorld* w = World();
    CPhysicsJoint* distance = J(w->CreateDistanceJoint(Obj(a), Obj(b), 100, 100, 200, 100, false));
    distance->SetValue(15, 100);  // metres: 1000 pixels at this scale
    EXPECT_NEAR(distance->GetValue(15), 1000, 1e-2);
    CPhysicsJoint* revolute =
        J(w->CreateRevoluteJoint(Obj(a), Obj(b), 150, 100, -0.785398f, 0.785398f, true, 0, 0, false, false));
    // 30 stays below the upper limit of 0.785398 radians, or 45 degrees, so the write is accepted.
    // The upper limit must not move with it.
    revolute->SetValue(19, 30);
    EXPECT_NEAR(revolute->GetValue(19), 30, 1e-3);
    EXPECT_NEAR(revolute->GetValue(20), 45, 1e-3);
    // The number written becomes a flag that is on only above one half: 0.5 reads back as 0 and
    // 0.51 as 1.
    revolute->SetValue(21, 0.5f);
    EXPECT_EQ(revolute->GetValue(21), 0);
    revolute->SetValue(21, 0.51f);
    EXPECT_EQ(revolute->GetValue(21), 1);
}

TEST_F(JointTest, AGearIsMadeOnlyOverRevoluteAndPrismaticJoints)
{
    CPhysicsWorld* w = World();
    // Density 0 makes the hub static, so both revolute joints turn a circle against a body that
    // does not move.
    CInstance* hub = Body(0, 150, 150, Box(5, 5, 0));
    CPhysicsJoint* r1 = J(w->CreateRevoluteJoint(Obj(hub), Obj(a), 100, 100, 0, 0, false, 0, 0, false, false));
    CPhysicsJoint* r2 = J(w->CreateRevoluteJoint(Obj(hub), Obj(b), 200, 100, 0, 0, false, 0, 0, false, false));
    CPhysicsJoint* d = J(w->CreateDistanceJoint(Obj(a), Obj(b), 100, 100, 200, 100, false));
    // A distance joint as the second input is refused with -1 and no gear is made.
    EXPECT_EQ(w->CreateGearJoint(Obj(a), Obj(b), r1, d, 1), -1);
    const int gear = w->CreateGearJoint(Obj(a), Obj(b), r1, r2, 2);
    ASSERT_GT(gear, 0);
    // The gear reads the bodies of the joints it was made over: it goes with either of them.
    EXPECT_TRUE(w->DeleteJoint(r1->m_id));
    EXPECT_EQ(J(gear), nullptr);
    // Stepping would make the solver reach into the deleted joint if the gear had stayed in the
    // world.
    Steps(2);
}

TEST_F(JointTest, AJointLeavesTheTableWhenItsBodyGoesAndIdsAreNotReused)
{
    const int first = World()->CreateDistanceJoint(Obj(a), Obj(b), 100, 100, 200, 100, false);
    Physics_FreeInstanceBody(b);
    EXPECT_EQ(J(first), nullptr);
    // The joint already went with the body, so deleting it by its old id reports false.
    EXPECT_FALSE(World()->DeleteJoint(first));
    CInstance* c = Body(0, 300, 100, Circle(5, 1));
    // The next id follows on although the first is free again, so a stale id cannot name a newer
    // joint.
    EXPECT_EQ(World()->CreateDistanceJoint(Obj(a), Obj(c), 100, 100, 300, 100, false), first + 1);
}

TEST_F(JointTest, ARopeHoldsAtItsMaximumLengthAndIsSlackBelowIt)
{
    const int rope = World()->CreateRopeJoint(Obj(a), Obj(b), 100, 100, 200, 100, 150, false);
    // Pulled apart, the rope stops the bodies at 150 pixels.
    Obj(b)->SetLinearVelocity(5, 0);
    Steps(60);
    // The gap is measured, not b's position, because the taut rope drags a along. The 2 pixels
    // allow for the solver's error.
    EXPECT_NEAR(b->i_x - a->i_x, 150.0f, 2.0f);
    // Pushed together, nothing holds them.
    Obj(a)->SetLinearVelocity(0, 0);
    Obj(b)->SetLinearVelocity(-4, 0);
    Obj(a)->m_pBody->SetLinearVelocity(b2Vec2(0, 0));
    Steps(30);
    // 140 is well under the rope's 150, beyond the tolerance above, so the gap has really closed.
    EXPECT_LT(b->i_x - a->i_x, 140.0f);
    (void)rope;
}

}  // namespace
