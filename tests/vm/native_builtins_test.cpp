// labels: vm extensions
// links: vx_run
// The native-call built-ins as scripts call them: external_define, external_call and
// external_free over every shape class of a real library in the game's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/builtins/misc_builtins.h"
#include "runner/core/console.h"
#include "runner/instance/run_state.h"
#include "tests/builtins/builtin_call.h"
#include "tests/vm/extension_shapes.h"
#include "tests/support/tree_path.h"

using namespace extension_test;

namespace {

class NativeBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        g_isPelk = true;
        if (!registered) InitMiscFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override
    {
        g_fInhibitDefaultOutput = false;
        BuiltinCall::TearDown();
    }
    // external_define(library, symbol, call kind, result type, count, types...): 1 a string.
    static double Define(const char* symbol, const std::vector<bool>& texts, bool textResult)
    {
        std::vector<Val> args = {Val("libprobe.so"), Val(symbol), Val(0), Val(textResult ? 1 : 0),
                                 Val(int(texts.size()))};
        for (bool t : texts) args.push_back(Val(t ? 1 : 0));
        return CallList("external_define", args).v.val;
    }
    static Val CallList(const char* name, const std::vector<Val>& list)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<RValue> args;
        for (const Val& a : list) args.push_back(a.v);
        Val result;
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result.v, nullptr, nullptr, int(args.size()), args.data());
        return result;
    }
    static Val CallDefined(double index, const std::vector<bool>& texts)
    {
        std::vector<Val> args = {Val(index)};
        for (size_t i = 0; i < texts.size(); ++i) args.push_back(texts[i] ? Val(kWords[i]) : Val(ArgReal(int(i))));
        return CallList("external_call", args);
    }
};

TEST_F(NativeBuiltins, DefineCallAndFreeOverEveryShapeClass)
{
    Folders folders;
    folders.Put(folders.game, VX_EXTENSION_FIXTURE, "libprobe.so");
    // Mixed arguments with a real and a text result, every one of the 62.
    for (const Shape& s : EveryMixedShape()) {
        const std::string symbol = "shape_" + std::to_string(s.Code());
        const double index = Define(symbol.c_str(), s.texts, s.textResult);
        ASSERT_GE(index, 0) << symbol;
        Val r = CallDefined(index, s.texts);
        if (s.textResult) EXPECT_EQ(r.Text(), Spelled(s.texts)) << symbol;
        else EXPECT_EQ(r.v.val, Weighed(s)) << symbol;
    }
    // All reals, 5 to 16 of them.
    double last = -1;
    for (int n = 5; n <= 16; ++n) {
        const std::vector<bool> reals(size_t(n), false);
        last = Define(("reals_" + std::to_string(n)).c_str(), reals, false);
        EXPECT_EQ(CallDefined(last, reals).v.val, Weighed({reals, false})) << n;
        EXPECT_EQ(CallDefined(Define(("reals_text_" + std::to_string(n)).c_str(), reals, true), reals).Text(),
                  Spelled(reals))
            << n;
    }
    // The built-in signature, called with what the script passed.
    const double builtin = Define("ext_builtin", {}, false);
    EXPECT_EQ(CallDefined(builtin, {false, false}).v.val, 2000 + 1.5 + 2.5);

    // Freed by the name it was defined with: every function of the library answers 0 after.
    CallList("external_free", {Val("libprobe.so")});
    EXPECT_EQ(CallDefined(last, std::vector<bool>(16, false)).v.val, 0);
    EXPECT_EQ(CallDefined(builtin, {}).v.val, 0);
    CallList("external_free", {Val("libprobe.so")});
    // Defined again, it opens the library afresh.
    EXPECT_EQ(CallDefined(Define("shape_111", {false, false}, false), {false, false}).v.val, 1.5 + 2 * 2.5);
}

}  // namespace
