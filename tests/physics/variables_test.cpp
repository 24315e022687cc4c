// labels: physics
// The phy_* rows of instances read and write their bodies in pixels and degrees, and report a
// missing body, room or world.
#include <cmath>
#include <string>

#include "runner/core/value.h"
#include "tests/physics/physics_fixture.h"

namespace {

// Finds a row of the instance variable table by name and calls its getter or setter directly, with
// no script in between. Each test starts with one moving circle at (100, 50) in a world without
// gravity, at a scale of 0.1 metres a pixel, and changes the world or the room from there.
class VariablesTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        MakeWorld(0.1f, 60);
        World()->SetGravity(0, 0);
        ball = Body(0, 100, 50, Circle(5, 1));
    }
    static const SBuiltinVariableRow& Row(const char* name)
    {
        for (const SBuiltinVariableRow& r : g_InstanceVariableRows)
            if (std::string(r.name) == name) return r;
        ADD_FAILURE() << name;
        // The failure is already recorded; a reference still has to be returned, so the first row
        // stands in.
        return g_InstanceVariableRows[0];
    }
    RValue Get(const char* name, CInstance* inst, int index = 0)
    {
        // The -123 is a marker: if it comes back, the getter wrote nothing.
        RValue r = MakeReal(-123);
        Row(name).getter(inst, index, &r);
        return r;
    }
    double Num(const char* name, CInstance* inst) { return Get(name, inst).val; }
    void Set(const char* name, CInstance* inst, double v)
    {
        RValue value = MakeReal(v);
        Row(name).setter(inst, 0, &value);
    }
    CInstance* ball = nullptr;
};

TEST_F(VariablesTest, RowsReadAndWriteTheBodyInPixelsAndDegrees)
{
    struct Case {
        const char* row;
        double write;
        const char* read;
        double expected;
    };
    const Case cases[] = {
        {"phy_position_x", 150, "phy_position_x", 150},
        {"phy_position_y", 80, "phy_position_y", 80},
        {"phy_rotation", 30, "phy_rotation", 30},
        {"phy_linear_velocity_x", 120, "phy_linear_velocity_x", 120},
        {"phy_speed_y", 2, "phy_linear_velocity_y", 120},  // 2 pixels a step at 60 steps a second
        {"phy_angular_velocity", 90, "phy_angular_velocity", 90},
        {"phy_linear_damping", -3, "phy_linear_damping", 0},  // never negative
        {"phy_fixed_rotation", 1, "phy_fixed_rotation", 1},
    };
    // The writes add up on the same ball, and the checks after the loop depend on what they leave
    // behind.
    for (const Case& c : cases) {
        Set(c.row, ball, c.write);
        EXPECT_NEAR(Num(c.read, ball), c.expected, 1e-3) << c.row;
    }
    // Both velocities are now 120 pixels a second, which at 60 steps a second is 2 pixels a step
    // on each axis.
    EXPECT_NEAR(Num("phy_speed", ball), std::hypot(2.0, 2.0), 1e-3);
    EXPECT_EQ(Num("phy_dynamic", ball), 1);
    EXPECT_EQ(Num("phy_kinematic", ball), 0);
    // The radius of 5 pixels is 0.5 metres, so the area is pi times 0.25, and the density is 1.
    EXPECT_NEAR(Num("phy_mass", ball), 3.14159 * 0.25, 1e-3);
    EXPECT_NEAR(Num("phy_com_x", ball), 150, 1e-3);
}

TEST_F(VariablesTest, AMissingBodyRoomOrWorldIsReported)
{
    CInstance* plain = Spawn(0);
    // Get starts from a real number, so undefined here was written by the getter.
    EXPECT_EQ(KIND_RValue(&(const RValue&)Get("phy_rotation", plain)), VALUE_UNDEFINED);
    EXPECT_EQ(
        ErrorOf([&] { Set("phy_rotation", plain, 5); }),
        "Can not set the physics property for object \"obj0\", as physics have not been enabled for this object.");
    delete Slot();
    Slot() = nullptr;
    EXPECT_EQ(ErrorOf([&] { Set("phy_position_x", plain, 5); }),
              "Can not set any physics properties as physics has not been in this room.");
    // With no running room the world slot itself is null, and the same write passes silently;
    // above, the slot existed but was empty.
    RoomRuns() = false;
    EXPECT_EQ(ErrorOf([&] { Set("phy_position_x", plain, 5); }), "");
    EXPECT_EQ(ErrorOf([&] { Get("phy_collision_x", plain, -1); }), "Invalid index passed to phy_collision_x -1");
}

TEST_F(VariablesTest, ContactRowsReadTheEventsContact)
{
    MakeObject(1);
    std::vector<double> seen;
    auto read = [&](CInstance* self, CInstance*) {
        seen.push_back(Num("phy_collision_points", self));
        RValue kept = Get("phy_collision_y", self, 5);  // no such point: left as it was
        seen.push_back(kept.val);
        seen.push_back(Get("phy_col_normal_y", self, 0).val);
    };
    Define(0, ev_collision, 1, read);
    Define(1, ev_collision, 0, [](CInstance*, CInstance*) {});
    Pairs();
    World()->SetGravity(0, 10);
    // Made after the pairs, so that it has its category.
    Body(0, 100, 90, Circle(5, 1));
    Body(1, 100, 110, Box(50, 5, 0));
    // The gap is 10 pixels, from the ball's bottom at 95 to the box's top at 105, which is 1
    // metre. Under gravity 10 that takes about 0.45 seconds, or 27 steps, so 40 steps reach the
    // contact.
    Steps(40);
    // Each event of object 0 adds three values, so the first three belong to its first contact.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], 1);  // a circle on a box touches at one point
    EXPECT_EQ(seen[1], -123);
    EXPECT_NEAR(std::fabs(seen[2]), 1.0, 1e-3);
}

}  // namespace
