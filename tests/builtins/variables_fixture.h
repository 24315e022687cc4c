// A small world for the variable tests: the built-in table, a global object, a room holding
// instances of a parent object and of its child, and structs that are not instances.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"
#include "tests/instance/instance_fixture.h"

constexpr int NO_INDEX = ARRAY_INDEX_NO_INDEX;

class VariablesTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        INITIALIZE_Variable_BuiltIn();
        // Like a game's global object, it has room for the game's variables.
        g_pGlobal = NewStruct(16);
        MakeObject(0, -1, "parent");
        MakeObject(1, 0, "child");
        MakeObject(5, -1, "lonely");
        PatchParents();
    }

    void TearDown() override
    {
        g_pGlobal = nullptr;
        for (VXObjectBase* s : structs)
            if (s->m_tableIndex != -1) VXObjectBase::Free(s, false);
        structs.clear();
        InstanceTest::TearDown();
        // Arrays and properties belong to the collector, which these tests do not run: free what is left.
        for (int i = 0; i < g_slotObjects.m_size; ++i) {
            VXObjectBase* o = g_slotObjects.Get(i);
            if (o && (o->m_objectKind == OBJKIND_ARRAY || o->m_objectKind == OBJKIND_NATIVE_PROPERTY))
                VXObjectBase::Free(o, false);
        }
        VXObjectBase::FreeAll();
        FINALIZE_Variable_Main();
    }

    VXObjectBase* NewStruct(int slots = 0)
    {
        VXObjectBase* s = VXObjectBase::Alloc(unsigned(slots), VALUE_UNSET, OBJKIND_STRUCT, false);
        structs.push_back(s);
        return s;
    }

    static int Row(const char* name) { return Variable_BuiltIn_Find(name); }

    static void SetReal(VXObjectBase* obj, int id, double d)
    {
        RValue v = MakeReal(d);
        ASSERT_TRUE(Variable_SetValue_Direct(obj, id, NO_INDEX, &v));
    }

    // The real held by the variable, or NaN when the read fails or the value is not a real.
    static double GetReal(VXObjectBase* obj, int id, int index = NO_INDEX)
    {
        RValue r = MakeUnset();
        bool ok = Variable_GetValue_Direct(obj, id, index, &r, false, false);
        double d = ok && KIND_RValue(&r) == VALUE_REAL ? r.val : __builtin_nan("");
        FREE_RValue(&r);
        return d;
    }

    // The message of the error an operation raises, or "" when none.
    template <class F>
    static std::string ErrorOf(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    std::vector<VXObjectBase*> structs;
};
