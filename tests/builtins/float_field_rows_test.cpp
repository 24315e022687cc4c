// labels: variables builtins instance
// Built-in rows that are one float field of the instance are read and written in place by the
// variable interface compiled code calls: what that gives must be what the row's own getter and
// setter give, and a row whose routines were replaced is no longer taken in place.
#include <cmath>
#include <cstring>

#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/variable_table.h"
#include "runner/instance/collision.h"
#include "runner/instance/object.h"
#include "variables_fixture.h"

namespace {

class FloatFieldRows : public VariablesTest {
protected:
    // The row's own getter, as the general path runs it.
    static double ByRoutine(CInstance* inst, int row)
    {
        RValue r = MakeUnset();
        bool ok = builtin_variables[row].f_get_routine(inst, NO_INDEX, &r);
        double d = ok && KIND_RValue(&r) == VALUE_REAL ? r.val : __builtin_nan("");
        FREE_RValue(&r);
        return d;
    }
};

TEST_F(FloatFieldRows, InPlaceReadsAndWritesAgreeWithTheRowRoutines)
{
    struct {
        const char* row;
        double written;
        const char* follows;  // a row the write must update too, or null
        double followsValue;
    } cases[] = {
        {"x", 3.5, nullptr, 0},           {"y", -7.25, nullptr, 0},
        {"xprevious", 11, nullptr, 0},    {"yprevious", 12, nullptr, 0},
        {"xstart", 13, nullptr, 0},       {"ystart", 14, nullptr, 0},
        {"hspeed", -3, "direction", 180},  // through the setter: speed and direction follow
        {"vspeed", 4, "speed", 5},  // with the hspeed of -3 before it
        {"speed", 2, "hspeed", -1.2},  // along the direction of (-3, 4)
        {"direction", 90, "vspeed", -2},  {"friction", 0.5, nullptr, 0},
        {"gravity", 0.25, nullptr, 0},    {"gravity_direction", 180, nullptr, 0},
        {"image_speed", 0.5, nullptr, 0}, {"image_xscale", 2, nullptr, 0},
        {"image_angle", 45, nullptr, 0},  {"depth", -10, nullptr, 0},
    };
    CInstance* inst = Spawn(0);
    for (const auto& c : cases) {
        const int row = Row(c.row);
        ASSERT_GE(row, 0) << c.row;
        SetReal(inst, row, c.written);
        EXPECT_EQ(GetReal(inst, row), c.written) << c.row;
        EXPECT_EQ(ByRoutine(inst, row), c.written) << c.row;
        if (c.follows) EXPECT_NEAR(GetReal(inst, Row(c.follows)), c.followsValue, 1e-4) << c.row;
    }
    // A move through the interface marks the box out of date, as the setter does.
    inst->i_flags &= ~INSTF_BBOX_DIRTY;
    SetReal(inst, Row("x"), 20);
    EXPECT_NE(inst->i_flags & INSTF_BBOX_DIRTY, 0u);
}

// The inline paths read and write a marked row in place on the mark alone, bounded by the size of
// the table: a mark on a global row, or on a row past the table's end, would take it for a field.
TEST_F(FloatFieldRows, OnlyInstanceRowsAreMarked)
{
    ASSERT_GT(g_nStartGlobalVariables, 0);
    ASSERT_LE(VARIABLE_FIELD_ROWS, unsigned(BUILTIN_VARIABLE_MAX));
    int marked = 0;
    for (int row = 0; row < BUILTIN_VARIABLE_MAX; ++row) {
        const RVariableField f = g_builtinFields[row];
        if (f.offset == 0) {
            EXPECT_EQ(f.setKind, VARFIELD_SET_ROUTINE) << "row " << row << " has a set mark but no field";
            continue;
        }
        ++marked;
        EXPECT_LT(row, g_nStartGlobalVariables) << "row " << row << " is marked but is not an instance row";
    }
    EXPECT_GE(marked, 2);  // x and y at least
}

// Compiled code that names x takes its field's place from the list of fields where it is compiled,
// not from the row: the list must say what the rows' marks say, and a row given other routines
// must take every access of those names back to the row.
TEST_F(FloatFieldRows, FieldsNamedWhereCompiledAreTheRowsMarks)
{
    ASSERT_TRUE(g_instanceFieldsMarked);
    CInstance* probe = Spawn(0);
    for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f) {
        const char* name = kInstanceFieldNames[f];
        const int row = Row(name);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(g_builtinFields[row].setKind, kInstanceFields[f].setKind) << name;
        // What the field's place reads is what the row's getter reads, after its setter wrote it.
        RValue v = MakeReal(0.25 + f);
        ASSERT_TRUE(builtin_variables[row].f_set_routine(probe, NO_INDEX, &v)) << name;
        RValue read = MakeUnset();
        ASSERT_TRUE(Variable_GetField_InPlace(probe, f, &read)) << name;
        EXPECT_EQ(read.val, ByRoutine(probe, row)) << name;
    }
    CInstance* inst = Spawn(0);
    const int x = Row("x");
    int xField = -1;
    for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f)
        if (!std::strcmp(kInstanceFieldNames[f], "x")) xField = f;
    ASSERT_GE(xField, 0);
    // A write by the field moves the instance as one by the row does.
    inst->i_flags &= ~INSTF_BBOX_DIRTY;
    ASSERT_TRUE(Variable_SetField_InPlace(inst, xField, MakeReal(6.5)));
    EXPECT_EQ(GetReal(inst, x), 6.5);
    EXPECT_NE(inst->i_flags & INSTF_BBOX_DIRTY, 0u);
    RValue read = MakeUnset();
    ASSERT_TRUE(Variable_GetField_InPlace(inst, xField, &read));
    EXPECT_EQ(read.val, 6.5);
    // Not an instance: the general form's to serve.
    EXPECT_FALSE(Variable_GetField_InPlace(nullptr, xField, &read));

    RVariableRoutine& r = builtin_variables[x];
    const PFN_VariableAccess get = r.f_get_routine, set = r.f_set_routine;
    Variable_BuiltIn_SetRoutines(x, get, set);
    EXPECT_FALSE(g_instanceFieldsMarked);
    EXPECT_FALSE(Variable_GetField_InPlace(inst, xField, &read));
    EXPECT_FALSE(Variable_SetField_InPlace(inst, xField, MakeReal(1)));
    EXPECT_EQ(inst->i_x, 6.5f);
    // Marking the rows again, as the table's start does, gives the fields back.
    INITIALIZE_Variable_BuiltIn();
    EXPECT_TRUE(g_instanceFieldsMarked);
}

// A write of x or y by the field, as compiled code makes it (in place, or by the general form
// where the inline path answers false), to an instance that takes part in collisions must leave it
// as the row's setter does: moved, its previous position kept, its box marked and the collision
// lists told.
TEST_F(FloatFieldRows, FieldMovesOfInstancesInCollisionsAgreeWithTheRowSetter)
{
    Object_Lookup(5)->m_flags |= OBJFLAG_COLLISION_EVENTS;
    for (const char* name : {"x", "y"}) {
        int field = -1;
        for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f)
            if (!std::strcmp(kInstanceFieldNames[f], name)) field = f;
        ASSERT_GE(field, 0) << name;
        const int row = Row(name);
        CInstance* twin[2] = {Spawn(5), Spawn(5)};
        for (CInstance* inst : twin) {
            inst->SetPosition(10, 20);
            inst->i_flags &= ~INSTF_BBOX_DIRTY;
            UpdateTree();
        }
        ASSERT_FALSE(CollisionInDirtyList(twin[0])) << name;
        Instance_AdvancePreviousWalk();
        RValue v = MakeReal(3);
        if (!Variable_SetField_InPlace(twin[0], field, v)) {
            EXPECT_EQ(twin[0]->i_x, 10.0f) << name << ": the inline path changed what it left to the general form";
            EXPECT_EQ(twin[0]->i_y, 20.0f) << name << ": the inline path changed what it left to the general form";
            ASSERT_TRUE(Variable_SetValue_Direct(twin[0], row, NO_INDEX, &v)) << name;
        }
        ASSERT_TRUE(builtin_variables[row].f_set_routine(twin[1], NO_INDEX, &v)) << name;
        for (CInstance* inst : twin) {
            EXPECT_EQ(std::strcmp(name, "x") ? inst->i_y : inst->i_x, 3.0f) << name;
            EXPECT_EQ(inst->PreviousX(), 10.0f) << name;
            EXPECT_EQ(inst->PreviousY(), 20.0f) << name;
            EXPECT_NE(inst->i_flags & INSTF_BBOX_DIRTY, 0u) << name;
            EXPECT_TRUE(CollisionInDirtyList(inst)) << name;
        }
    }
}

TEST_F(FloatFieldRows, OtherKindsOfValueAndReplacedRoutinesTakeTheRoutines)
{
    CInstance* inst = Spawn(0);
    const int x = Row("x");
    // A value that is not a real is converted by the setter.
    RValue seven = MakeReal(0);
    seven.kind = VALUE_INT32;
    seven.v32 = 7;
    ASSERT_TRUE(Variable_SetValue_Direct(inst, x, NO_INDEX, &seven));
    EXPECT_EQ(inst->i_x, 7.0f);

    RVariableRoutine& r = builtin_variables[x];
    const PFN_VariableAccess get = r.f_get_routine, set = r.f_set_routine;
    static int s_sets = 0;
    Variable_BuiltIn_SetRoutines(
        x,
        [](CInstance*, int, RValue* v) {
            *v = MakeReal(42);
            return true;
        },
        [](CInstance*, int, RValue*) {
            ++s_sets;
            return true;
        });
    EXPECT_EQ(GetReal(inst, x), 42);
    SetReal(inst, x, 1);
    EXPECT_EQ(s_sets, 1);
    EXPECT_EQ(inst->i_x, 7.0f);
    // The old routines back do not bring the marks back: the row now takes its routines.
    Variable_BuiltIn_SetRoutines(x, get, set);
    EXPECT_EQ(r.f_get_routine, get);
    EXPECT_TRUE(r.f_canset);
    SetReal(inst, x, 3);
    EXPECT_EQ(GetReal(inst, x), 3);
    EXPECT_EQ(s_sets, 1);
}

}  // namespace
