// labels: instances
#include <cmath>
#include <cstring>
#include <string>

#include "instance_fixture.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/instance/instance_variables.h"

namespace {

// Exercises the built-in instance variables through the getter and setter pointers held in
// g_InstanceVariableRows, then compares the result with the instance's own fields. Row looks an
// entry up by name; Set and Get wrap a plain double in an RValue and call the entry's pointer on
// inst. SetUp makes object 0 and spawns one instance of it, so a test starts from fresh defaults
// and may write in any order. The later tests cover the edges: a missing path record, a missing
// physics body or room, a missing layer, and an object that is no instance.
class VariableRowTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        inst = Spawn(0);
    }

    const SBuiltinVariableRow& Row(const char* name)
    {
        for (const SBuiltinVariableRow& r : g_InstanceVariableRows)
            if (std::strcmp(r.name, name) == 0) return r;
        // ADD_FAILURE records the miss but does not leave the test, and a reference has to be
        // returned, so the checks that follow run against the first row.
        ADD_FAILURE() << "no row " << name;
        return g_InstanceVariableRows[0];
    }
    // The setter pointer is called without a check, so the name must belong to a writable row; the
    // read-only rows hold null there.
    bool Set(const char* name, double v, int index = static_cast<int>(0x80000000u))
    {
        RValue value = MakeReal(v);
        return Row(name).setter(inst, index, &value);
    }
    double Get(const char* name, int index = static_cast<int>(0x80000000u))
    {
        // Starting from undefined means that a getter which returns true without storing a value
        // fails the kind check below.
        RValue value = MakeUndefined();
        EXPECT_TRUE(Row(name).getter(inst, index, &value)) << name;
        EXPECT_EQ(KIND_RValue(&value), static_cast<uint32_t>(VALUE_REAL)) << name;
        return value.val;
    }

    CInstance* inst = nullptr;
};

TEST_F(VariableRowTest, RowsAreInRegistrationOrderWithTheReadOnlyOnesWithoutSetters)
{
    EXPECT_STREQ(g_InstanceVariableRows[0].name, "x");
    EXPECT_STREQ(g_InstanceVariableRows[16].name, "alarm");
    EXPECT_STREQ(g_InstanceVariableRows[52].name, "async_load");
    EXPECT_STREQ(g_InstanceVariableRows[88].name, "sequence_instance");
    const char* readOnly[] = {"in_collision_tree", "object_index",   "id",         "bbox_left",
                              "image_number",      "sprite_yoffset", "path_index", "phy_mass",
                              "phy_col_normal_y",  "delta_time",     "in_sequence"};
    // A null setter is what marks a row as read-only.
    for (const char* n : readOnly) EXPECT_EQ(Row(n).setter, nullptr) << n;
    // Static, so the lambda can count without capturing anything; it is reset because a static
    // keeps its value if the test is run again in the same process.
    static int s_added;
    s_added = 0;
    InitLocalVariables([](const char* name, PFN_VariableAccess get, PFN_VariableAccess, bool) {
        if (name && get) ++s_added;
    });
    EXPECT_EQ(s_added, INSTANCE_VARIABLE_ROWS);
}

TEST_F(VariableRowTest, DirectionAndSpeedAreReducedAndSnapped)
{
    // Directions are brought into 0 to 360: -90 becomes 270, and 720 becomes 0 even at speed 0.
    // The y axis points down, so speed 2 at 90 degrees gives a vertical speed of -2.
    struct Case {
        double speed, direction;
        float wantDirection, wantH, wantV;
    } cases[] = {
        {2, 90, 90, 0, -2},
        {2, -90, 270, 0, 2},
        {0, 720, 0, 0, 0},
        {1, 180, 180, -1, 0},
        {3, 45, 45, 2.1213203f, -2.1213203f},
    };
    for (const Case& c : cases) {
        Set("speed", c.speed);
        Set("direction", c.direction);
        EXPECT_FLOAT_EQ(inst->i_direction, c.wantDirection) << c.direction;
        EXPECT_EQ(inst->i_hspeed, c.wantH) << c.direction;  // snapped values are exact
        EXPECT_FLOAT_EQ(inst->i_vspeed, c.wantV) << c.direction;
    }
    Set("speed", 0);
    Set("direction", 0);
    // Writing the components rebuilds speed and direction: 3 across and 4 up give sqrt(9 + 16) = 5
    // at about 53.13 degrees.
    Set("hspeed", 3);
    Set("vspeed", -4);
    EXPECT_FLOAT_EQ(inst->i_speed, 5.0f);
    EXPECT_NEAR(inst->i_direction, 53.130102, 1e-4);
    Set("vspeed", 0);
    EXPECT_FLOAT_EQ(inst->i_direction, 0.0f);
    Set("hspeed", 0);
    // With no horizontal part, a positive vertical speed points down the screen, which is 270
    // degrees.
    Set("vspeed", 2);
    EXPECT_FLOAT_EQ(inst->i_direction, 270.0f);
}

TEST_F(VariableRowTest, PositionSetterSkipsUnchangedValues)
{
    // The flag is cleared by hand so that the next write alone decides whether it is set. Writing
    // x with the 0 it already holds must leave it clear.
    inst->i_flags &= ~INSTF_BBOX_DIRTY;
    Set("x", 0);
    EXPECT_FALSE(inst->i_flags & INSTF_BBOX_DIRTY);
    Set("x", 12.5);
    EXPECT_FLOAT_EQ(inst->i_x, 12.5f);
    EXPECT_TRUE(inst->i_flags & INSTF_BBOX_DIRTY);
    // The box is recomputed when read out of date.
    EXPECT_EQ(Get("bbox_left"), 12.0);  // 12.5 rounds to even
    EXPECT_FALSE(inst->i_flags & INSTF_BBOX_DIRTY);
    Set("y", 7);
    // Without a sprite the box is just the instance's point, so its bottom follows y.
    EXPECT_EQ(Get("bbox_bottom"), 7.0);
}

TEST_F(VariableRowTest, FlagsRoundTheirValue)
{
    struct Case {
        const char* row;
        uint32_t bit;
        double value;
        bool on;
    } cases[] = {
        {"visible", INSTF_VISIBLE, -1, true},
        {"visible", INSTF_VISIBLE, 0.4, false},
        {"visible", INSTF_VISIBLE, 0.6, true},
        {"solid", INSTF_SOLID, 1, true},
        {"solid", INSTF_SOLID, 0.5, false},
        {"persistent", INSTF_PERSISTENT, 2, true},
        {"timeline_running", INSTF_TIMELINE_RUNNING, 0.6, true},
        {"timeline_running", INSTF_TIMELINE_RUNNING, -3, false},
        {"timeline_loop", INSTF_TIMELINE_LOOP, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Set(c.row, c.value));
        EXPECT_EQ((inst->i_flags & c.bit) != 0, c.on) << c.row << " = " << c.value;
        EXPECT_EQ(Get(c.row), c.on ? 1.0 : 0.0);
    }
}

TEST_F(VariableRowTest, AlarmsTruncateAndFallBackToAlarmZero)
{
    Set("alarm", 2.9, 3);
    EXPECT_EQ(inst->GetTimer(3), 2);
    // Index 20 is outside the alarms, so the write lands in alarm 0. Reading at index -1 falls
    // back the same way and finds this 5.
    Set("alarm", 5, 20);
    EXPECT_EQ(inst->GetTimer(0), 5);
    // Truncation goes toward zero, so -1.7 is stored as -1, not -2.
    Set("alarm", -1.7, 11);
    EXPECT_EQ(inst->GetTimer(11), -1);
    EXPECT_EQ(Get("alarm", -1), 5.0);
    EXPECT_EQ(Get("alarm", 3), 2.0);
}

TEST_F(VariableRowTest, DepthChangesAreListedOnce)
{
    // Writing the depth the instance already has must not list it as changed.
    Set("depth", 0);
    EXPECT_EQ(g_InstanceChangeDepth.count, 0);
    Set("depth", 10);
    Set("depth", -5);
    // The second change finds the instance already listed and adds no duplicate, while the depth
    // itself reads back as the latest value.
    EXPECT_EQ(g_InstanceChangeDepth.count, 1);
    EXPECT_EQ(Get("depth"), -5.0);
}

TEST_F(VariableRowTest, ImageRows)
{
    // A value of 0 or more picks that frame and stops the animation by setting the speed to 0.
    // Writing -1 sets the speed to 1 again, and the row then reads -1 instead of a frame.
    Set("image_single", 3);
    EXPECT_FLOAT_EQ(inst->i_imageindex, 3.0f);
    EXPECT_FLOAT_EQ(inst->i_imagespeed, 0.0f);
    EXPECT_EQ(Get("image_single"), 3.0);
    Set("image_single", -1);
    EXPECT_FLOAT_EQ(inst->i_imagespeed, 1.0f);
    EXPECT_EQ(Get("image_single"), -1.0);

    Set("image_alpha", 0.5);
    EXPECT_FALSE(inst->i_flags & INSTF_UNTRANSFORMED);
    Set("image_alpha", 1);
    // The flag is worked out anew from the current values, so going back to full alpha restores
    // it. The blend colour below clears it although alpha is 1.
    EXPECT_TRUE(inst->i_flags & INSTF_UNTRANSFORMED);
    Set("image_blend", 255);
    EXPECT_EQ(inst->i_imageblend, 255u);
    EXPECT_FALSE(inst->i_flags & INSTF_UNTRANSFORMED);

    Set("mask_index", 2.5);  // float-rounded: 2
    EXPECT_EQ(inst->i_maskindex, 2);
    EXPECT_EQ(Get("sprite_width"), 0.0);  // no sprite
    EXPECT_EQ(Get("image_number"), 0.0);
}

TEST_F(VariableRowTest, PathAndTimelineRecordIsMadeOnFirstWrite)
{
    EXPECT_EQ(Get("path_index"), -1.0);
    EXPECT_EQ(Get("path_position"), 0.0);
    EXPECT_EQ(Get("timeline_index"), -1.0);
    EXPECT_EQ(Get("timeline_position"), -1.0);
    EXPECT_EQ(Get("timeline_speed"), -1.0);
    // The reads above answered with defaults and must not have made the record; the write below
    // does.
    EXPECT_EQ(inst->i_pathstate, nullptr);
    Set("path_position", 1.5);
    ASSERT_NE(inst->i_pathstate, nullptr);
    // Positions are clamped to 0 through 1, so 1.5 is kept as 1, and the -2 written further down
    // becomes 0.
    EXPECT_EQ(Get("path_position"), 1.0);
    EXPECT_EQ(Get("path_index"), -1.0);
    // The default changes once the record exists: timeline_speed read -1 without one and is 1 in a
    // new one.
    EXPECT_EQ(Get("timeline_speed"), 1.0);
    EXPECT_EQ(Get("timeline_position"), 0.0);
    Set("path_positionprevious", -2);
    EXPECT_EQ(Get("path_positionprevious"), 0.0);
    Set("path_endaction", 1.5);  // float-rounded, ties to even
    EXPECT_EQ(Get("path_endaction"), 2.0);
}

TEST_F(VariableRowTest, PhysicsRowsWithoutABody)
{
    RValue v = MakeReal(7);
    // Without a body the getter still succeeds, but it replaces the 7 with undefined; the setters
    // throw instead.
    EXPECT_TRUE(Row("phy_mass").getter(inst, 0, &v));
    EXPECT_EQ(KIND_RValue(&v), static_cast<uint32_t>(VALUE_UNDEFINED));
    v = MakeReal(1);
    EXPECT_THROW(Row("phy_bullet").setter(inst, 0, &v), VXKVLException);
    try {
        Row("phy_rotation").setter(inst, 0, &v);
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(
            e.what(),
            "Can not set the physics property for object \"obj0\", as physics have not been enabled for this object.");
    }
    // The missing room is looked at before the missing body, so the same kind of write that threw
    // above now returns true. The room has to be put back for the checks that follow.
    g_pRunInstances = nullptr;
    EXPECT_TRUE(Row("phy_position_x").setter(inst, 0, &v));  // no room: nothing to do
    g_pRunInstances = &room;
    EXPECT_THROW(Row("phy_speed_x").setter(inst, 0, &v), VXKVLException);
    try {
        Row("phy_collision_x").getter(inst, -1, &v);
        // Reached only if the getter returns instead of throwing.
        ADD_FAILURE();
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Invalid index passed to phy_collision_x -1");
    }
}

TEST_F(VariableRowTest, LayerWithNoSuchLayerReadsMinusOne)
{
    // The number is truncated and stored even though no such layer exists; the lookup happens on
    // reading, which then gives -1.
    EXPECT_TRUE(Set("layer", 12.9));
    EXPECT_EQ(inst->i_layerid, 12);
    EXPECT_EQ(Get("layer"), -1.0);
}

TEST_F(VariableRowTest, RowsRefuseObjectsThatAreNotInstances)
{
    // A plain struct is smaller than an instance: its "fields" would lie past its end.
    VXObjectBase* plain = new VXObjectBase(0, VALUE_UNDEFINED);
    // Compiled code hands any object over as an instance pointer.
    CInstance* asInstance = reinterpret_cast<CInstance*>(plain);
    // Walking the whole table means that a row added later with a setter is checked too. A setter
    // must return false here before it touches a field.
    for (const SBuiltinVariableRow& r : g_InstanceVariableRows) {
        RValue v = MakeReal(1);
        if (r.setter) {
            EXPECT_FALSE(r.setter(asInstance, 0, &v)) << r.name;
        }
    }
    RValue id = MakeUndefined();
    // The id row is answered for a plain object as well, with -1, whereas x returns false and
    // leaves the value undefined.
    EXPECT_TRUE(Row("id").getter(asInstance, 0, &id));
    EXPECT_EQ(id.val, -1.0);
    RValue x = MakeUndefined();
    EXPECT_FALSE(Row("x").getter(asInstance, 0, &x));
    EXPECT_EQ(KIND_RValue(&x), static_cast<uint32_t>(VALUE_UNDEFINED));
    delete plain;
}

}  // namespace
