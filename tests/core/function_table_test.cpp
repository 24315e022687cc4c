// labels: core
#include <gtest/gtest.h>

#include "tests/core/calls_world.h"

#include <cstring>
#include <string>

#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"

namespace {

const bool s_functionTableWorld = vx_test::FileEnvironment<CallsWorld>(__FILE__);

void F_Nop(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Other(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Adds its two real arguments and remembers who called it.
std::string g_seenName;
int g_tableSeenArgc = -1;
void F_Add2(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    g_seenName = g_pFunction ? g_pFunction->f_name : "";
    g_tableSeenArgc = argc;
    result = MakeReal(args[0].val + args[1].val);
}
void F_Throws(RValue&, CInstance*, CInstance*, int, RValue*) { VXError("boom in %s", g_pFunction->f_name); }
void F_ResultKind(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // The result must arrive undefined.
    result = MakeReal(KIND_RValue(&result) == VALUE_UNDEFINED ? 1.0 : 0.0);
}

int FakeScriptFind(const char* name) { return strcmp(name, "shared_name") == 0 ? 7 : -1; }
int FakeExtFind(const char* name) { return strcmp(name, "ext_fn") == 0 ? 3 : -1; }
int FakeExtArgs(int id) { return id == 3 ? 4 : -100; }

class FunctionTable : public ::testing::Test {
protected:
    void SetUp() override { FINALIZE_Code_Function(); }
    void TearDown() override
    {
        FINALIZE_Code_Function();
        g_ScriptHooks = SScriptHooks{};
        g_ExtensionHooks = SExtensionHooks{};
    }
};

TEST_F(FunctionTable, GrowsByFiveHundredRecordsAndKeepsOrder)
{
    char name[32];
    for (int i = 0; i < 501; ++i) {
        snprintf(name, sizeof name, "f_%d", i);
        ASSERT_TRUE(Function_Add(name, F_Nop, i % 3, false));
        if (i == 499) {
            EXPECT_EQ(the_capacity, 500);
        }
    }
    EXPECT_EQ(the_numb, 501);
    EXPECT_EQ(the_capacity, 1000);
    int id = -2;
    ASSERT_TRUE(Code_Function_Find("f_500", &id));
    EXPECT_EQ(id, 500);
    EXPECT_EQ(the_functions[123].f_usage, -1);
    EXPECT_EQ(Function_GetArguments(124), 124 % 3);
}

TEST_F(FunctionTable, LookupRules)
{
    Function_Add("shared_name", F_Nop, 1, false);
    Function_Add("dup", F_Nop, 2, false);
    Function_Add("dup", F_Other, 5, false);
    Function_Add("ext_fn", F_Nop, 0, false);
    g_ScriptHooks.find = FakeScriptFind;
    g_ExtensionHooks.getId = FakeExtFind;
    g_ExtensionHooks.getArguments = FakeExtArgs;

    struct Case {
        const char* name;
        bool found;
        int id;
    } cases[] = {
        {"shared_name", true, 7 + kFunctionIdScriptBase},  // a script wins over a built-in
        {"ext_fn", true, 3 + kFunctionIdExtensionBase},  // an extension wins over a built-in
        {"dup", true, 1},  // the first registration wins
        {"DUP", false, -1},  // exact case
        {"", false, -1},
        {nullptr, false, -1},
        {"missing", false, -1},
    };
    for (const Case& c : cases) {
        int id = 42;
        EXPECT_EQ(Code_Function_Find(c.name, &id), c.found) << (c.name ? c.name : "(null)");
        EXPECT_EQ(id, c.id) << (c.name ? c.name : "(null)");
    }

    struct Args {
        int id;
        int expect;
    } args[] = {{-5, -100},   {0, 1},       {2, 5},      {4, -100},     {100000, -1},
                {250000, -1}, {499999, -1}, {500003, 4}, {500009, -100}};
    for (const Args& a : args) EXPECT_EQ(Function_GetArguments(a.id), a.expect) << a.id;
}

// Lookups go through an index built at the first one: records added after it, and a table emptied
// and filled again, are seen as a scan of the table would see them.
TEST_F(FunctionTable, LookupsBetweenAddsSeeTheTableAsItIsNow)
{
    int id = -2;
    Function_Add("early", F_Nop, 0, false);
    ASSERT_TRUE(Code_Function_Find("early", &id));
    EXPECT_FALSE(Code_Function_Find("late", &id));
    Function_Add("late", F_Nop, 0, false);
    Function_Add("early", F_Other, 3, false);  // a duplicate after the index was built
    ASSERT_TRUE(Code_Function_Find("late", &id));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(Code_Function_Find("early", &id));
    EXPECT_EQ(id, 0);
    Function_Replace("late", F_Other);
    EXPECT_EQ(the_functions[1].f_routine, F_Other);

    FINALIZE_Code_Function();
    EXPECT_FALSE(Code_Function_Find("early", &id));
    Function_Add("late", F_Nop, 0, false);
    ASSERT_TRUE(Code_Function_Find("late", &id));
    EXPECT_EQ(id, 0);
}

TEST_F(FunctionTable, ReplaceAndRecordAccess)
{
    Function_Add("a", F_Nop, 1, false);
    Function_Add("b", F_Nop, 2, false);
    Function_Add("b", F_Nop, 3, false);
    Function_Replace("zzz", F_Other);  // unregistered: nothing changes
    for (int i = 0; i < the_numb; ++i) EXPECT_EQ(the_functions[i].f_routine, F_Nop);
    Function_Replace("b", F_Other);
    EXPECT_EQ(the_functions[1].f_routine, F_Other);
    EXPECT_EQ(the_functions[2].f_routine, F_Nop);

    const char* name = "unchanged";
    void* fn = nullptr;
    int argc = 99;
    Code_Function_GET_the_function(3, &name, &fn, &argc);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(argc, 99);
    Code_Function_GET_the_function(1, &name, &fn, &argc);
    EXPECT_EQ(name, the_functions[1].f_name);  // the record's own address
    EXPECT_EQ(fn, reinterpret_cast<void*>(F_Other));
    EXPECT_EQ(argc, 2);
}

TEST_F(FunctionTable, NamesOfSixtyFourCharactersAreRefused)
{
    std::string ok(63, 'n'), tooLong(64, 'n');
    EXPECT_TRUE(Function_Add(ok.c_str(), F_Nop, 0, false));
    EXPECT_FALSE(Function_Add(tooLong.c_str(), F_Nop, 0, false));
    EXPECT_EQ(the_numb, 1);
    int id;
    EXPECT_TRUE(Code_Function_Find(ok.c_str(), &id));
    EXPECT_FALSE(Code_Function_Find(tooLong.c_str(), &id));
}

TEST_F(FunctionTable, LegacyCallByIndex)
{
    Function_Add("nop", F_Nop, 0, false);
    Function_Add("add2", F_Add2, 2, false);
    Function_Add("result_kind", F_ResultKind, 0, false);
    RValue a = MakeReal(1.25), b = MakeReal(2.5);
    RValue* args[] = {&a, &b};
    RValue result = MakeInt32(77);
    RFunction outer{};
    g_pFunction = &outer;
    RValue* r = VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 2, 1, args);
    EXPECT_EQ(r, &result);
    EXPECT_EQ(KIND_RValue(&result), VALUE_REAL);
    EXPECT_DOUBLE_EQ(result.val, 3.75);
    EXPECT_EQ(g_seenName, "add2");
    EXPECT_EQ(g_tableSeenArgc, 2);
    EXPECT_EQ(g_pFunction, &outer);  // restored

    result = MakeInt32(5);
    VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 0, 2, nullptr);
    EXPECT_DOUBLE_EQ(result.val, 1.0);
    g_pFunction = nullptr;
}

TEST_F(FunctionTable, LegacyCallRestoresCurrentFunctionWhenTheBuiltInThrows)
{
    Function_Add("thrower", F_Throws, 0, false);
    RValue result = MakeUndefined();
    RFunction outer{};
    g_pFunction = &outer;
    try {
        VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 0, 0, nullptr);
        ADD_FAILURE() << "no error raised";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "boom in thrower");
    }
    EXPECT_EQ(g_pFunction, &outer);
    g_pFunction = nullptr;
}

// The one argument-count rule: by index and through a method value alike, fewer arguments than
// the record registers never reach the built-in; a count of -1 takes any; when one routine is
// registered twice the lower count decides; and a built-in reading past its count meets undefined.
TEST_F(FunctionTable, ShortCallsAreRefusedBeforeTheBuiltInRuns)
{
    Function_Add("add2", F_Add2, 2, false);
    Function_Add("any", F_ResultKind, -1, false);
    Function_Add("add2_again", F_Add2, 1, false);
    RValue a = MakeReal(1), b = MakeReal(2);
    RValue* args[] = {&a, &b};
    struct {
        int index;
        int argc;
        const char* error;
    } cases[] = {
        {0, 1, "incorrect number of arguments to add2: it takes 2, 1 given"},
        {0, 0, "incorrect number of arguments to add2: it takes 2, 0 given"},
        {0, 2, ""},
        {1, 0, ""},
    };
    for (const auto& c : cases) {
        g_tableSeenArgc = -1;
        RValue result = MakeUndefined();
        std::string error;
        try {
            VXKVL_CallLegacyFunction(nullptr, nullptr, &result, c.argc, c.index, args);
        } catch (const VXKVLException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.index << "/" << c.argc;
        if (*c.error) {
            EXPECT_EQ(g_tableSeenArgc, -1) << "the built-in ran";
        }
    }
    EXPECT_TRUE(Function_RoutineArgumentsEnough(F_Add2, 1));  // add2_again takes 1
    EXPECT_TRUE(Function_RoutineArgumentsEnough(F_Nop, 0));  // in no record
    // add2_again reads its second argument past its count of one: undefined, a real of 0 here.
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 1, 2, args);
    EXPECT_EQ(g_tableSeenArgc, 1);
    EXPECT_EQ(KIND_RValue(&result), VALUE_REAL);
    g_pFunction = nullptr;
}

}  // namespace
