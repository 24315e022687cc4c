// labels: physics
// The physics built-ins as scripts call them through the function table: the checks in their
// one order, pixels and degrees converted, and targets iterated.
#include <cmath>
#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/physics/physics_builtins.h"
#include "tests/physics/physics_builtin_call.h"

namespace {

class BuiltinsTest : public PhysicsBuiltinsTest {
protected:
    int Fixture() { return int(Num("physics_fixture_create", {})); }
};

TEST_F(BuiltinsTest, ChecksRunInTheirOneOrderAndTheFirstFailureIsReported)
{
    const std::string noWorld = "The current room does not have a physics world representation";
    struct Case {
        const char* what;
        bool world;
        bool selfBody;
        const char* name;
        std::vector<double> args;  // 1000 stands for a real definition made for the case
        std::string error;
    };
    const std::vector<Case> cases = {
        {"definition before world",
         false,
         false,
         "physics_fixture_set_circle_shape",
         {99, 5},
         "The physics fixture does not exist"},
        {"world for a shape", false, false, "physics_fixture_set_circle_shape", {1000, 5}, noWorld},
        {"definition before binding",
         false,
         false,
         "physics_fixture_bind",
         {99, -1},
         "The physics fixture does not exist"},
        {"world for a binding",
         false,
         false,
         "physics_fixture_bind",
         {1000, -1},
         "Cannot bind a fixture if no physics world exists for the current room"},
        {"body with a world",
         true,
         false,
         "physics_apply_force",
         {0, 0, 1, 1},
         "The instance does not have an associated physics representation"},
        {"world before body when both lack", false, false, "physics_apply_torque", {1}, noWorld},
        {"pause names itself",
         false,
         false,
         "physics_pause_enable",
         {1},
         "physics_pause_enable() The current room does not have a physics world representation"},
        {"joint instance",
         true,
         true,
         "physics_joint_distance_create",
         {-4, -1, 0, 0, 0, 0, 0},
         "Unable to find instance: -4"},
        {"joint bodies",
         true,
         false,
         "physics_joint_distance_create",
         {-1, -1, 0, 0, 0, 0, 0},
         "physics_joint_distance_create: An instance does not have an associated physics representation"},
        {"joint bodies before world", false, false, "physics_joint_rope_create", {-1, -1, 0, 0, 0, 0, 1, 0}, noWorld},
        {"joint id", true, true, "physics_joint_get_value", {99, 0}, "A joint does not exist"},
        {"a point on a circle",
         true,
         false,
         "physics_fixture_add_point",
         {1000, 1, 1},
         "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"},
        {"a number that is not finite",
         true,
         true,
         "physics_apply_force",
         {0, NAN, 1, 1},
         "physics_apply_force: argument 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        delete Slot();
        Slot() = nullptr;
        Physics_FreeInstanceBody(self);
        if (c.world) MakeWorld();
        if (c.selfBody) World()->CreateBody(Circle(5, 1), self, 0, 0, false);
        std::vector<double> args = c.args;
        for (double& a : args)
            if (a == 1000) {
                CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
                f->SetCircleShape(0.5f);
                a = f->m_id;
            }
        EXPECT_EQ(Error(c.name, args), c.error) << c.what;
    }
    RoomRuns() = false;
    EXPECT_EQ(Error("physics_world_gravity", {0, 10}), "No room is available to create a physics world for");
}

TEST_F(BuiltinsTest, BindingIteratesTheTargetAndReturnsTheLastIndex)
{
    MakeWorld();
    const int f = Fixture();
    Call("physics_fixture_set_box_shape", {double(f), 5, 5});
    Spawn(1);
    Spawn(1);
    Spawn(1);
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), 1}), 0);
    EXPECT_EQ(World()->World()->GetBodyCount(), 3);
    // A target that denotes nothing: -1 and no error.
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), 100999}), -1);
    // Twice on one instance: indices 0 and 1.
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), -1}), 0);
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), -1}), 1);
    EXPECT_EQ(Num("physics_get_density", {7}), 0) << "an index the body never issued";
}

TEST_F(BuiltinsTest, PixelsAndDegreesAreConvertedAndFrictionIsNeverNegative)
{
    MakeWorld(0.05f);
    const int f = Fixture();
    Call("physics_fixture_set_circle_shape", {double(f), 20});
    Call("physics_fixture_set_friction", {double(f), -1});
    Call("physics_fixture_set_density", {double(f), 2});
    self->SetPosition(100, 50);
    self->SetImageAngle(90);
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), -1}), 0);
    b2Body* body = Obj(self)->m_pBody;
    EXPECT_FLOAT_EQ(body->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 2.5f);
    EXPECT_NEAR(body->GetAngle(), -3.14159265f / 2, 1e-5);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetShape()->m_radius, 1.0f);
    EXPECT_EQ(Num("physics_get_friction", {0}), 0);
    Call("physics_set_friction", {0, -3});
    EXPECT_EQ(Num("physics_get_friction", {0}), 0);
    EXPECT_EQ(Num("physics_get_density", {0}), 2);

    // Overlap of self against itself at another place: there, and 100 pixels away not.
    EXPECT_EQ(Num("physics_test_overlap", {100, 50, 0, -1}), 1);
    CInstance* other = Spawn(1);
    other->SetPosition(300, 50);
    EXPECT_EQ(Num("physics_fixture_bind", {double(f), double(other->i_id)}), 0);
    EXPECT_EQ(Num("physics_test_overlap", {100, 50, 0, 1}), 0);
    EXPECT_EQ(Num("physics_test_overlap", {290, 50, 45, 1}), 1);
}

TEST_F(BuiltinsTest, WorldCreateOnAWorldKeepsItsBodiesAndRetunesIt)
{
    MakeWorld(0.1f);
    World()->CreateBody(Circle(5, 1), self, 0, 0, false);
    Call("physics_world_create", {0.2});
    ASSERT_NE(World(), nullptr);
    EXPECT_FLOAT_EQ(World()->Scale(), 0.2f);
    EXPECT_EQ(World()->UpdateSpeed(), 60);
    EXPECT_EQ(World()->World()->GetBodyCount(), 1);
    Call("physics_world_update_iterations", {4});
    EXPECT_EQ(World()->Iterations(), 4);
}

TEST_F(BuiltinsTest, JointsMadeAndReadThroughTheBuiltins)
{
    MakeWorld(0.1f);
    Call("physics_world_gravity", {0, 0});
    CInstance* other = Spawn(1);
    other->SetPosition(100, 0);
    World()->CreateBody(Circle(5, 1), self, 0, 0, false);
    World()->CreateBody(Circle(5, 1), other, 0, 0, false);
    const double id = Num("physics_joint_revolute_create", {-1, double(other->i_id), 50, 0, -30, 60, 1, 0, 0, 0, 0});
    ASSERT_GT(id, 0);
    EXPECT_NEAR(Num("physics_joint_get_value", {id, 19}), -30, 1e-3);
    EXPECT_NEAR(Num("physics_joint_get_value", {id, 20}), 60, 1e-3);
    EXPECT_NEAR(Num("physics_joint_get_value", {id, 0}), 50, 1e-3);
    Call("physics_joint_delete", {id});
    EXPECT_EQ(CPhysicsJointFactory::FindJoint(unsigned(id)), nullptr);
    Call("physics_joint_delete", {id});  // an id that names no joint is passed over
}

TEST_F(BuiltinsTest, EveryRigidBodyBuiltinIsRegistered)
{
    EXPECT_EQ(Physics_BuiltinCount(), 54);
    int id = -1;
    EXPECT_TRUE(Code_Function_Find("physics_joint_delete", &id));
    EXPECT_EQ(Function_GetArguments(id), 1);
    EXPECT_TRUE(Code_Function_Find("physics_joint_prismatic_create", &id));
    EXPECT_EQ(Function_GetArguments(id), 13);
}

}  // namespace
