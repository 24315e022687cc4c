// labels: variables builtins instance
// The instance's own-variable cache behind the direct variable interface: whatever happens to a
// variable's cell, a read or write through the interface sees what the variable map holds.
#include <cmath>

#include "runner/builtins/misc_builtins.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value_pool.h"
#include "runner/core/variable_names.h"
#include "variables_fixture.h"

namespace {

class OwnVariableCache : public VariablesTest {
protected:
    // A named game variable, so the by-name built-ins can reach it.
    static int Named(CInstance* inst, const char* name) { return Code_Variable_FindAlloc_Slot_From_Name(inst, name); }

    static RValue Obj(VXObjectBase* o)
    {
        RValue v = MakeUndefined();
        v.pObj = o;
        v.kind = VALUE_OBJECT;
        return v;
    }

    // What the map holds for the id (NaN when there is no real there).
    static double InMap(CInstance* inst, int id)
    {
        RValue* cell = inst->InternalReadVXVar(id);
        return cell && KIND_RValue(cell) == VALUE_REAL ? cell->val : __builtin_nan("");
    }
};

// Each way a cached variable can lose its cell, then the cell handed to another variable: a
// stale entry would read (or write) the other variable.
TEST_F(OwnVariableCache, AVariableThatLostItsCellIsNeverReadThroughTheOldOne)
{
    struct {
        const char* what;
        void (*lose)(CInstance* inst, const char* name, CInstance* source);
        bool stillThere;  // the variable exists afterwards (with the source's value 7)
    } cases[] = {
        {"removed by name",
         [](CInstance* inst, const char* name, CInstance*) {
             RValue target = Obj(inst);
             VXKVL_variable_struct_remove(inst, inst, &target, name);
         },
         false},
        {"replaced by the variables of another instance",
         [](CInstance* inst, const char*, CInstance* source) { inst->AssignVars(source); }, true},
        // The map made again must not take the word back to where the entries were filled.
        {"freed with the whole map, which a read past the interface makes again",
         [](CInstance* inst, const char*, CInstance*) {
             VXObjectBase::FreeVars(inst, false, nullptr);
             inst->InternalReadVXVar(Named(inst, "other_var"));
         },
         false},
    };
    for (const auto& c : cases) {
        CInstance* inst = Spawn(0);
        CInstance* source = Spawn(0);
        CInstance* bystander = Spawn(0);
        const int v = Named(inst, "cached_var");
        SetReal(source, v, 7);
        SetReal(inst, v, 1);
        ASSERT_EQ(GetReal(inst, v), 1) << c.what;  // now in the cache
        c.lose(inst, "cached_var", source);
        // The freed cell goes to the next variable made anywhere.
        SetReal(bystander, Named(bystander, "bystander_var"), 99);
        if (c.stillThere) {
            EXPECT_EQ(GetReal(inst, v), 7) << c.what;
        } else {
            EXPECT_TRUE(std::isnan(GetReal(inst, v))) << c.what;
            EXPECT_EQ(inst->InternalReadVXVar(v), nullptr) << c.what;
        }
        SetReal(inst, v, 3);
        EXPECT_EQ(InMap(inst, v), 3) << c.what;
        EXPECT_EQ(GetReal(bystander, Named(bystander, "bystander_var")), 99) << c.what;
    }
}

// Cells given back by other objects leave the entries of this instance standing (a step that
// reads its variables while others come and go costs no lookups); its own give-backs clear them.
TEST_F(OwnVariableCache, OnlyTheInstancesOwnGiveBacksClearItsEntries)
{
    struct {
        const char* what;
        void (*giveBack)(CInstance* self, CInstance* other, VXObjectBase* strct);
        bool entryStays;
    } cases[] = {
        {"another instance's variable removed",
         [](CInstance*, CInstance* other, VXObjectBase*) {
             RValue target = Obj(other);
             VXKVL_variable_struct_remove(other, other, &target, "cached_var");
         },
         true},
        {"another instance given new variables",
         [](CInstance* self, CInstance* other, VXObjectBase*) { other->AssignVars(self); }, true},
        {"a struct's variables freed",
         [](CInstance*, CInstance*, VXObjectBase* strct) { VXObjectBase::FreeVars(strct, false, nullptr); }, true},
        {"its own other variable removed",
         [](CInstance* self, CInstance*, VXObjectBase*) {
             RValue target = Obj(self);
             VXKVL_variable_struct_remove(self, self, &target, "other_var");
         },
         false},
    };
    for (const auto& c : cases) {
        CInstance* self = Spawn(0);
        CInstance* other = Spawn(0);
        VXObjectBase* strct = NewStruct();
        const int v = Named(self, "cached_var");
        SetReal(self, v, 5);
        SetReal(self, Named(self, "other_var"), 6);
        SetReal(other, v, 8);
        SetReal(strct, v, 9);
        ASSERT_EQ(GetReal(self, v), 5) << c.what;
        ASSERT_NE(self->OwnVarCached(v), nullptr) << c.what;
        c.giveBack(self, other, strct);
        EXPECT_EQ(self->OwnVarCached(v) != nullptr, c.entryStays) << c.what;
        EXPECT_EQ(GetReal(self, v), 5) << c.what;
        EXPECT_EQ(InMap(self, v), 5) << c.what;
    }
}

// A variable's first write makes its cell where the look for it failed, without a second look:
// whatever is written and wherever, the map must then hold exactly one new cell, the one a read
// finds and the instance's cache names, and a second write must make none.
TEST_F(OwnVariableCache, AFirstWriteMakesOneCellWhateverItWrites)
{
    struct {
        const char* what;
        bool instance;
        int index;  // NO_INDEX or an element of an array made by the write
        bool text;
        bool cellsGivenBack;  // the instance gave cells back before: its cache was emptied
    } cases[] = {
        {"a number into an instance", true, NO_INDEX, false, false},
        {"a string into an instance", true, NO_INDEX, true, false},
        {"an array element into an instance", true, 2, false, false},
        {"a number into an instance whose cache was emptied", true, NO_INDEX, false, true},
        {"a number into a struct", false, NO_INDEX, false, false},
        {"an array element into a struct", false, 1, false, false},
    };
    for (const auto& c : cases) {
        CInstance* inst = Spawn(0);
        VXObjectBase* obj = c.instance ? static_cast<VXObjectBase*>(inst) : NewStruct();
        const int before = Named(inst, "before_var"), v = Named(inst, "first_var");
        SetReal(obj, before, 1);
        if (c.cellsGivenBack) {
            SetReal(obj, Named(inst, "gone_var"), 2);
            RValue target = Obj(obj);
            VXKVL_variable_struct_remove(inst, inst, &target, "gone_var");
        }
        const int cells = obj->m_valueMap->GetUsedCount();
        for (int round = 0; round < 2; ++round) {
            RValue value = MakeReal(4 + round);
            if (c.text) VXCreateString(&value, round ? "again" : "first");
            ASSERT_TRUE(Variable_SetValue_Direct(obj, v, c.index, &value)) << c.what;
            FREE_RValue(&value);
            EXPECT_EQ(obj->m_valueMap->GetUsedCount(), cells + 1) << c.what << " round " << round;
        }
        RValue* cell = obj->InternalReadVXVar(v);
        ASSERT_NE(cell, nullptr) << c.what;
        if (c.instance) EXPECT_EQ(inst->OwnVarCached(v), cell) << c.what;
        RValue r = MakeUnset();
        ASSERT_TRUE(Variable_GetValue_Direct(obj, v, c.index, &r, false, false)) << c.what;
        if (c.text) EXPECT_STREQ(r.pRefString->get(), "again") << c.what;
        else EXPECT_EQ(r.val, 5) << c.what;
        FREE_RValue(&r);
        EXPECT_EQ(GetReal(obj, before), 1) << c.what;
    }
}

// Ids that share a cache entry, reads and writes interleaved with writes straight to the map's
// cells: every read answers the variable's own value.
TEST_F(OwnVariableCache, IdsSharingAnEntryAndWritesPastTheInterfaceReadTrue)
{
    CInstance* inst = Spawn(0);
    const int a = VARIABLE_ID_BASE + 3, b = a + INSTANCE_VAR_CACHE, c = a + 2 * INSTANCE_VAR_CACHE;
    for (int round = 0; round < 3; ++round) {
        SetReal(inst, a, 10 + round);
        SetReal(inst, b, 20 + round);
        EXPECT_EQ(GetReal(inst, a), 10 + round);
        EXPECT_EQ(GetReal(inst, b), 20 + round);
        EXPECT_TRUE(std::isnan(GetReal(inst, c)));  // never made
        inst->InternalGetVXVar(a)->val = 30 + round;  // the cell itself, as other code writes it
        EXPECT_EQ(GetReal(inst, a), 30 + round);
    }
    EXPECT_EQ(InMap(inst, b), 22);
    // A built-in row is never taken for a game variable.
    inst->SetPosition(5, 6);
    EXPECT_EQ(GetReal(inst, Row("x")), 5);
    EXPECT_EQ(GetReal(inst, a), 32);
}

// A write that must not take the number path (a string over a number) still lands in the own
// cell the cache names, and a later number write replaces it.
TEST_F(OwnVariableCache, NonNumberWritesGoThroughTheGeneralPath)
{
    CInstance* inst = Spawn(0);
    const int v = VARIABLE_ID_BASE + 5;
    SetReal(inst, v, 1);
    RValue text = MakeUndefined();
    VXCreateString(&text, "hello");
    ASSERT_TRUE(Variable_SetValue_Direct(inst, v, NO_INDEX, &text));
    FREE_RValue(&text);
    RValue r = MakeUnset();
    ASSERT_TRUE(Variable_GetValue_Direct(inst, v, NO_INDEX, &r, false, false));
    EXPECT_EQ(KIND_RValue(&r), VALUE_STRING);
    EXPECT_EQ(KIND_RValue(inst->InternalReadVXVar(v)), VALUE_STRING);
    FREE_RValue(&r);
    SetReal(inst, v, 4);
    EXPECT_EQ(InMap(inst, v), 4);
}

}  // namespace
