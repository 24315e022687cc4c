// The physics built-ins called as scripts call them, through the function table, with self an
// instance of object 0 (objects 0 and 1 exist).
#pragma once

#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/physics/physics_builtins.h"
#include "tests/physics/physics_fixture.h"

// Looks a built-in up by name, runs its routine directly with self as both self and other, and
// hands back the result, a number or the text of a raised error. Set-up fills the function table
// before a test can look anything up, and makes object 0 before spawning self from it.
class PhysicsBuiltinsTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        InitPhysicsFunctions();
        MakeObject(0);
        MakeObject(1);
        self = Spawn(0);
    }
    void TearDown() override
    {
        FINALIZE_Code_Function();
        PhysicsTest::TearDown();
    }
    RValue Call(const char* name, std::vector<double> values, CInstance* as = nullptr)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<RValue> args;
        // Slots past the given values hold undefined, while the routine still gets the real count
        // as its argument count.
        for (double v : values) args.push_back(MakeReal(v));
        while (args.size() < size_t(kBuiltinArgSlots)) args.push_back(MakeUndefined());
        RValue r = MakeUndefined();
        // The failed lookup above does not stop the test, so this keeps -1 from indexing the
        // table.
        if (id < 0) return r;
        g_pFunction = &the_functions[id];
        CInstance* s = as ? as : self;
        the_functions[id].f_routine(r, s, s, int(values.size()), args.data());
        return r;
    }
    double Num(const char* name, std::vector<double> values, CInstance* as = nullptr)
    {
        RValue r = Call(name, values, as);
        // A result that is not a real number comes back as -999.
        return KIND_RValue(&r) == VALUE_REAL ? r.val : -999;
    }
    std::string Error(const char* name, std::vector<double> values)
    {
        return ErrorOf([&] { Call(name, values); });
    }
    CInstance* self = nullptr;
};
