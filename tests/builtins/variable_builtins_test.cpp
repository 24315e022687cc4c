// labels: variables misc
// The global variable built-ins: names that are game variables, global built-ins and instance
// built-ins.
#include "runner/builtins/misc_builtins.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "variables_fixture.h"

namespace {

class VariableBuiltins : public VariablesTest {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) InitMiscFunctions();
        registered = true;
    }
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        RValue result = MakeUndefined();
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result, nullptr, nullptr, (int)args.size(), args.data());
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }
    static RValue Name(const char* text)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, text);
        return v;
    }
};

TEST_F(VariableBuiltins, GlobalsComeIntoBeingWhenSet)
{
    RValue exists = Call("variable_global_exists", {Name("high_score_never_set")});
    EXPECT_EQ(KIND_RValue(&exists), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(exists.val, 0);
    RValue none = Call("variable_global_get", {Name("high_score_never_set")});
    EXPECT_EQ(KIND_RValue(&none), (uint32_t)VALUE_UNDEFINED);

    RValue ignored = Call("variable_global_set", {Name("high_score"), MakeReal(1200)});
    FREE_RValue(&ignored);
    EXPECT_EQ(Call("variable_global_exists", {Name("high_score")}).val, 1);
    RValue got = Call("variable_global_get", {Name("high_score")});
    EXPECT_EQ(KIND_RValue(&got), (uint32_t)VALUE_REAL);
    EXPECT_EQ(got.val, 1200);
}

TEST_F(VariableBuiltins, InstanceBuiltinsHaveNoGlobalValue)
{
    RValue ignored = Call("variable_global_set", {Name("x"), MakeReal(5)});
    FREE_RValue(&ignored);
    RValue x = Call("variable_global_get", {Name("x")});
    EXPECT_EQ(KIND_RValue(&x), (uint32_t)VALUE_UNDEFINED);
}

}  // namespace
