// labels: variables
#include <cmath>

#include "runner/core/strings.h"
#include "variables_fixture.h"

namespace {
constexpr int kVar = VARIABLE_ID_BASE + 7;  // a game variable
}

// A room with one instance of a parent object and two of its child.
class TargetTable : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        parent = Spawn(0);
        child1 = Spawn(1);
        child2 = Spawn(1);
    }
    CInstance* parent = nullptr;
    CInstance* child1 = nullptr;
    CInstance* child2 = nullptr;

    static bool Write(int target, double d)
    {
        RValue v = MakeReal(d);
        return VXKVL_Variable_SetValue(target, kVar, NO_INDEX, &v);
    }
    static double Read(int target)
    {
        RValue r = MakeUnset();
        bool ok = VXKVL_Variable_GetValue(target, kVar, NO_INDEX, &r, false, false);
        double d = ok && KIND_RValue(&r) == VALUE_REAL ? r.val : __builtin_nan("");
        FREE_RValue(&r);
        return d;
    }
};

TEST_F(TargetTable, WritesReachTheInstancesEachTargetNames)
{
    struct {
        int target;
        bool parent, child1, child2;
    } cases[] = {
        {0, true, true, true},  // an object and its descendants
        {1, false, true, true},  // the child object only
        {TARGET_ALL, true, true, true},
        {100001, false, true, false},  // one instance id
    };
    for (const auto& c : cases) {
        for (CInstance* i : {parent, child1, child2}) SetReal(i, kVar, 0);
        EXPECT_TRUE(Write(c.target, 42)) << c.target;
        EXPECT_EQ(GetReal(parent, kVar) == 42, c.parent) << c.target;
        EXPECT_EQ(GetReal(child1, kVar) == 42, c.child1) << c.target;
        EXPECT_EQ(GetReal(child2, kVar) == 42, c.child2) << c.target;
    }
}

TEST_F(TargetTable, WritesThatFindNobodySucceedSilentlyExceptNegativeTargets)
{
    EXPECT_TRUE(Write(5, 1));  // an object without instances
    EXPECT_TRUE(Write(77, 1));  // no such object
    EXPECT_TRUE(Write(123456, 1));  // no such instance
    EXPECT_FALSE(Write(TARGET_NOONE, 1));
    EXPECT_FALSE(Write(TARGET_SELF, 1));
    EXPECT_FALSE(Write(TARGET_OTHER, 1));
    EXPECT_FALSE(Write(TARGET_GLOBAL, 1));
    EXPECT_TRUE(std::isnan(GetReal(g_pGlobal, kVar)));
    for (CInstance* i : {parent, child1, child2}) EXPECT_TRUE(std::isnan(GetReal(i, kVar)));
    g_pRunInstances = nullptr;
    EXPECT_TRUE(Write(TARGET_ALL, 1));
}

TEST_F(TargetTable, ReadsByTarget)
{
    SetReal(parent, kVar, 1);
    SetReal(child1, kVar, 2);
    SetReal(child2, kVar, 3);
    SetReal(g_pGlobal, kVar, 9);
    EXPECT_EQ(Read(0), 1);  // the first instance of the object's recursive list
    EXPECT_EQ(Read(1), 2);
    EXPECT_EQ(Read(TARGET_ALL), 3);  // the last of the room's list that has it
    EXPECT_EQ(Read(100002), 3);
    EXPECT_EQ(Read(TARGET_GLOBAL), 9);

    RValue r = MakeReal(5);
    EXPECT_TRUE(VXKVL_Variable_GetValue(TARGET_NOONE, kVar, NO_INDEX, &r, false, false));
    EXPECT_EQ(r.kind, VALUE_UNDEFINED);

    // all: instances without the variable are passed over.
    CInstance* late = Spawn(0);
    EXPECT_EQ(Read(TARGET_ALL), 3);
    SetReal(late, kVar, 4);
    EXPECT_EQ(Read(TARGET_ALL), 4);
}

TEST_F(TargetTable, InactiveInstances)
{
    SetReal(child1, kVar, 2);
    SetReal(child2, kVar, 3);
    child1->i_flags |= INSTF_DEACTIVATED;
    EXPECT_EQ(Read(1), 3);  // the first active one
    EXPECT_EQ(Read(100001), 2);  // by id a deactivated instance is still read
    EXPECT_TRUE(Write(1, 8));
    EXPECT_EQ(GetReal(child1, kVar), 2);
    EXPECT_EQ(GetReal(child2, kVar), 8);
    child2->i_flags |= INSTF_DESTROYED;
    EXPECT_EQ(ErrorOf([] { Read(100002); }),
              "Unable to find any instance for object index '100002' name '<undefined>'");
    EXPECT_TRUE(Write(100002, 9));
    EXPECT_EQ(GetReal(child2, kVar), 8);
}

TEST_F(TargetTable, ReadFailuresRaiseInTheirOrder)
{
    struct {
        int target;
        std::string message;
    } cases[] = {
        {5, "Unable to find any instance for object index '5' name 'lonely'"},
        {TARGET_SELF, "Variable Get -1 (100007, -2147483648)"},
        {0, "Variable Get 0 (100007, -2147483648)"},  // instances, but none has the variable
        {TARGET_GLOBAL, "Variable Get -5 (100007, -2147483648)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { Read(c.target); }), c.message) << c.target;
    g_pRunInstances = nullptr;
    EXPECT_EQ(ErrorOf([] { EXPECT_TRUE(std::isnan(Read(TARGET_ALL))); }), "");  // no room: false, no error

    // An index out of range is reported before anything else.
    RValue arr = MakeUndefined();
    RValue one = MakeReal(1);
    SET_RValue(&arr, &one, nullptr, 2);  // an array of three
    ASSERT_TRUE(Variable_SetValue_Direct(child1, kVar, NO_INDEX, &arr));
    FREE_RValue(&arr);
    RValue r = MakeUnset();
    EXPECT_EQ(ErrorOf([&] { VXKVL_Variable_GetValue(1, kVar, 10, &r, false, false); }),
              "Variable Index [10] out of range [3] - 1.100007(100007,10)");
    FREE_RValue(&r);
    g_fSuppressErrors = true;
    EXPECT_FALSE(VXKVL_Variable_GetValue(5, kVar, NO_INDEX, &r, false, false));
    g_fSuppressErrors = false;
}

TEST_F(TargetTable, ObjectValuesAsTargets)
{
    VXObjectBase* s = NewStruct();
    RValue target = MakeUndefined();
    target.pObj = s;
    target.kind = VALUE_OBJECT;
    RValue v = MakeReal(6);
    EXPECT_TRUE(VXKVL_Variable_SetValue(target, kVar, NO_INDEX, &v));
    RValue r = MakeUnset();
    EXPECT_TRUE(VXKVL_Variable_GetValue(target, kVar, NO_INDEX, &r, false, false));
    EXPECT_EQ(r.val, 6);
    EXPECT_EQ(ErrorOf([&] {
                  VXKVL_Variable_GetValue(target, kVar + 1, NO_INDEX, &r, false, false);
              }).rfind("Unable to get variable ", 0),
              0u);
    // Any other kind is a target number.
    RValue number = MakeReal(100001);
    SetReal(child1, kVar, 11);
    EXPECT_TRUE(VXKVL_Variable_GetValue(number, kVar, NO_INDEX, &r, false, false));
    EXPECT_EQ(r.val, 11);
    EXPECT_TRUE(VXKVL_Variable_SetValue(number, kVar, NO_INDEX, &v));
    EXPECT_EQ(GetReal(child1, kVar), 6);
}

TEST_F(TargetTable, FindInstance)
{
    EXPECT_EQ(VXKVL_FindInstance(0), parent);
    EXPECT_EQ(VXKVL_FindInstance(1), child1);
    EXPECT_EQ(VXKVL_FindInstance(100002), child2);
    // A pending activation change of a matching instance is preferred.
    g_InstanceActivateDeactive.Append(child2);
    EXPECT_EQ(VXKVL_FindInstance(0), child2);
    g_InstanceActivateDeactive.Clear();
    for (int t : {5, int(TARGET_NOONE), int(TARGET_ALL), 999999})
        EXPECT_EQ(ErrorOf([&] { VXKVL_FindInstance(t); }).rfind("Unable to find any instance for object index", 0), 0u)
            << t;
    g_fSuppressErrors = true;
    EXPECT_EQ(VXKVL_FindInstance(5), nullptr);
    g_fSuppressErrors = false;
}

using DirectAccess = VariablesTest;

TEST_F(DirectAccess, BuiltInIdsOnAStructAreOrdinarySlots)
{
    CInstance* inst = Spawn(0);
    inst->SetPosition(3, 4);
    VXObjectBase* s = NewStruct();
    const int x = Variable_BuiltIn_Find("x");
    const int alarm = Variable_BuiltIn_Find("alarm");
    EXPECT_EQ(GetReal(inst, x), 3);
    EXPECT_TRUE(std::isnan(GetReal(s, x)));  // no slot yet, and no instance field is read
    SetReal(s, x, 10);
    EXPECT_EQ(GetReal(s, x), 10);
    EXPECT_EQ(inst->i_x, 3);
    // The compiled-code built-in entries treat a struct the same way instead of reaching for
    // instance fields it does not have.
    RValue v = MakeReal(20);
    EXPECT_TRUE(Variable_SetBuiltIn_Direct(s, alarm, NO_INDEX, &v));
    RValue r = MakeUnset();
    EXPECT_TRUE(Variable_GetBuiltIn_Direct(s, alarm, NO_INDEX, &r));
    EXPECT_EQ(r.val, 20);
    EXPECT_TRUE(Variable_GetBuiltIn_Direct(s, x, NO_INDEX, &r));
    EXPECT_EQ(r.val, 10);
    // A read-only instance row is an ordinary slot too.
    SetReal(s, Variable_BuiltIn_Find("id"), 5);
    EXPECT_EQ(GetReal(s, Variable_BuiltIn_Find("id")), 5);
    // Global rows answer on any object.
    EXPECT_TRUE(Variable_GetBuiltIn_Direct(s, Variable_BuiltIn_Find("instance_count"), NO_INDEX, &r));
    EXPECT_EQ(r.val, 1);
}

TEST_F(DirectAccess, PrototypeReadsAndOwnWrites)
{
    VXObjectBase* proto = NewStruct();
    VXObjectBase* s = NewStruct();
    s->m_protoObject = proto;
    SetReal(proto, kVar, 1);
    EXPECT_EQ(GetReal(s, kVar), 1);
    SetReal(s, kVar, 2);
    EXPECT_EQ(GetReal(s, kVar), 2);
    EXPECT_EQ(GetReal(proto, kVar), 1);
    EXPECT_EQ(g_pGetRValueContainer, nullptr);
}

TEST_F(DirectAccess, PrepareLeavesAnEmptyArrayInTheOwnSlot)
{
    VXObjectBase* s = NewStruct();
    RValue r = MakeUnset();
    EXPECT_FALSE(Variable_GetValue_Direct(s, kVar, NO_INDEX, &r, false, false));
    EXPECT_EQ(r.kind, VALUE_UNSET);
    EXPECT_EQ(s->InternalReadVXVar(kVar), nullptr);
    EXPECT_TRUE(Variable_GetValue_Direct(s, kVar, NO_INDEX, &r, true, false));
    RValue* slot = s->InternalReadVXVar(kVar);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(KIND_RValue(slot), VALUE_ARRAY);
    EXPECT_EQ(Array_GetLength(slot->pRefArray), 0);
    FREE_RValue(&r);
}

TEST_F(DirectAccess, NullObjectsFailWithoutTouchingAnything)
{
    RValue r = MakeUnset();
    RValue v = MakeReal(1);
    EXPECT_FALSE(Variable_GetValue_Direct(nullptr, kVar, NO_INDEX, &r, false, false));
    EXPECT_FALSE(Variable_SetValue_Direct(nullptr, kVar, NO_INDEX, &v));
    EXPECT_FALSE(Variable_GetBuiltIn_Direct(nullptr, 0, NO_INDEX, &r));
    EXPECT_FALSE(Variable_SetBuiltIn_Direct(nullptr, 0, NO_INDEX, &v));
}

TEST_F(DirectAccess, ANativePropertyOnThePrototypeTakesTheWrite)
{
    static double stored = 0;
    stored = 0;
    VXObjectBase* proto = NewStruct();
    VXObjectBase* s = NewStruct();
    s->m_protoObject = proto;
    RValue* cell = proto->InternalGetVXVar(kVar);
    RValue_AssignProperty(
        cell, proto, [](RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(stored); },
        [](RValue&, CInstance*, CInstance*, int argc, RValue* args) {
            if (argc > 0) stored = args[0].val;
        });
    SetReal(s, kVar, 12);
    EXPECT_EQ(stored, 12);
    EXPECT_EQ(s->InternalReadVXVar(kVar), nullptr);  // no own slot was made
    // An ordinary prototype value is shadowed by a new own slot instead.
    SetReal(proto, kVar + 1, 1);
    SetReal(s, kVar + 1, 2);
    EXPECT_EQ(GetReal(proto, kVar + 1), 1);
    EXPECT_EQ(GetReal(s, kVar + 1), 2);
}

// A variable's first write keeps the value's words as they come, on an instance and a struct alike
// (its kind, a mark above the kind, flags and payload); a string's first write holds a reference
// of its own.
TEST_F(DirectAccess, FirstWritesKeepTheValueWhole)
{
    RValue marked = MakeReal(2.5);
    marked.kind |= 1u << 24;
    const RValue values[] = {MakeReal(-1.5), MakeInt32(-7), MakeInt64(int64_t(1) << 40), MakeBool(true),
                             MakeUndefined(), marked};
    for (int onStruct = 0; onStruct < 2; ++onStruct) {
        int id = kVar;
        for (const RValue& value : values) {
            VXObjectBase* obj = onStruct ? static_cast<VXObjectBase*>(NewStruct()) : Spawn(0);
            RValue v = value;
            ASSERT_TRUE(Variable_SetValue_Direct(obj, ++id, NO_INDEX, &v));
            RValue* cell = obj->InternalReadVXVar(id);
            ASSERT_NE(cell, nullptr) << onStruct << " kind " << value.kind;
            EXPECT_EQ(cell->kind, value.kind);
            EXPECT_EQ(cell->flags, value.flags);
            EXPECT_EQ(cell->v64, value.v64) << onStruct << " kind " << value.kind;
        }
        VXObjectBase* obj = onStruct ? static_cast<VXObjectBase*>(NewStruct()) : Spawn(0);
        RValue text = MakeUndefined();
        VXCreateString(&text, "kept");
        ASSERT_TRUE(Variable_SetValue_Direct(obj, kVar, NO_INDEX, &text));
        FREE_RValue(&text);
        RValue* cell = obj->InternalReadVXVar(kVar);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(KIND_RValue(cell), VALUE_STRING);
        EXPECT_STREQ(VXStringText(cell), "kept");
    }
}
