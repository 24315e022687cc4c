// labels: vm native
// Calls into a real shared library: every call shape the kinds give (mixed up to four, reals up
// to sixteen), results as texts, the built-in signature, the definition limits and failures,
// and freeing the library.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/console.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/vm/native_calls.h"
#include "tests/support/tree_path.h"

namespace {

// Scripts' view of a native library is reproduced in two steps: a definition turns a library name
// and symbol into an index, and a call passes script values through that index. The fixture
// installs the name resolver before each test, and its helpers build the values, hand them over
// and release them. Definitions, the resolver and the disabling switch are global state, so
// teardown clears them between tests. Within one test an index keeps working until the library is
// freed.
const std::string kLibrary = VX_NATIVE_FIXTURE;

// Just "fixture.so" leads to the real library; any other name, such as "other.so" in the failure
// table, gets an empty path.
std::string Resolve(const char* name) { return std::string(name) == "fixture.so" ? kLibrary : ""; }

class NativeCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pfnResolveLibraryPath = Resolve;
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override
    {
        // Definitions outlive the fixture object, so without this an index or an open library
        // would carry over into the next test.
        DLL_Free_All();
        g_pfnResolveLibraryPath = nullptr;
        ExtDisabled = false;
        g_fInhibitDefaultOutput = false;
    }

    // In kinds, true declares a text and false a real; the list's length becomes the declared
    // argument count.
    static int Define(const char* symbol, std::initializer_list<bool> kinds, bool resultIsString = false)
    {
        // Zeroed, so unfilled slots read as reals. A list must not exceed 17 entries, since the
        // loop doesn't check.
        bool flags[17] = {};
        int n = 0;
        for (bool k : kinds) flags[n++] = k;
        return DLL_Define("fixture.so", symbol, 0, n, flags, resultIsString);
    }

    // Takes over the arguments: they are released after the call, so a value must not be passed
    // twice. The caller owns the result.
    static RValue Call(int index, std::initializer_list<RValue> list)
    {
        std::vector<RValue> args(list);
        // A call that wrote no result would leave this undefined and fail the kind check in Real
        // or String.
        RValue result = MakeUndefined();
        DLL_Call(nullptr, nullptr, index, int(args.size()), args.data(), &result);
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }

    static RValue Text(const char* t)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, t);
        return v;
    }
    static double Real(RValue r)
    {
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_REAL);
        double d = r.val;
        FREE_RValue(&r);
        return d;
    }
    // The text is copied before the value is released, and a null text becomes "(no text)", which
    // keeps it distinct from an empty one.
    static std::string String(RValue r)
    {
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_STRING);
        const char* t = VXStringText(&r);
        std::string s = t ? t : "(no text)";
        FREE_RValue(&r);
        return s;
    }
};

TEST_F(NativeCalls, EveryShapeOfArgumentsAndResults)
{
    EXPECT_EQ(Real(Call(Define("native_add", {false, false}), {MakeReal(2), MakeReal(3.5)})), 5.5);
    EXPECT_EQ(String(Call(Define("native_greet", {true}, true), {Text("Ann")})), "hello Ann");
    EXPECT_EQ(Real(Call(Define("native_scaled_length", {true, false}), {Text("four"), MakeReal(2.5)})), 10);
    // A text declared as a real passes 0, and a real declared as a text passes no text.
    EXPECT_EQ(String(Call(Define("native_greet", {true}, true), {MakeReal(7)})), "hello (null)");
    EXPECT_EQ(String(Call(Define("native_nothing", {}, true), {})), "(no text)");
    // Each position has its own weight, so swapped arguments would show: the sixth gives 6 * 2 =
    // 12, for a total of 27.
    EXPECT_EQ(Real(Call(Define("native_weighted", {false, false, false, false, false, false}),
                        {MakeReal(1), MakeReal(1), MakeReal(1), MakeReal(1), MakeReal(1), MakeReal(2)})),
              1 + 2 + 3 + 4 + 5 + 12);
    std::initializer_list<bool> sixteen = {false, false, false, false, false, false, false, false,
                                           false, false, false, false, false, false, false, false};
    EXPECT_EQ(Real(Call(Define("native_last_of_16", sixteen),
                        {MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0),
                         MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(0),
                         MakeReal(0), MakeReal(16)})),
              16);
    // Written with the built-in signature: called as a built-in, with whatever count it is given.
    EXPECT_EQ(Real(Call(Define("native_builtin", {}), {MakeReal(1), MakeReal(2)})), 102);
}

TEST_F(NativeCalls, DefinitionsReuseTheLibraryAndTheRecord)
{
    int a = Define("native_add", {false, false});
    EXPECT_EQ(Define("native_add", {false, false}), a);
    EXPECT_NE(Define("native_greet", {true}, true), a);
}

TEST_F(NativeCalls, FailuresAnswerMinusOneOrAZero)
{
    struct Case {
        const char* what;
        const char* library;
        const char* symbol;
        int argc;
        bool firstIsString;
    };
    const Case cases[] = {
        {"no such symbol", "fixture.so", "native_missing", 0, false},
        {"no such library", "other.so", "native_add", 2, false},
        {"seventeen arguments", "fixture.so", "native_add", 17, false},
        {"a text among five arguments", "fixture.so", "native_weighted", 5, true},
    };
    for (const Case& c : cases) {
        // Sets the first flag alone; 17 slots give even the seventeen-argument case a flag for
        // each argument.
        bool flags[17] = {c.firstIsString};
        EXPECT_EQ(DLL_Define(c.library, c.symbol, 0, c.argc, flags, false), -1) << c.what;
    }

    int add = Define("native_add", {false, false});
    EXPECT_EQ(Real(Call(add, {MakeReal(1)})), 0);  // the wrong number of arguments
    EXPECT_EQ(Real(Call(99, {})), 0);  // an index nothing returned
    ExtDisabled = true;
    // The arguments are valid and would add up to 3, so the 0 comes from the switch.
    EXPECT_EQ(Real(Call(add, {MakeReal(1), MakeReal(2)})), 0);
    ExtDisabled = false;
    // Freed by its resolved path, not by the name used to define it; the old index then answers 0.
    DLL_Free(kLibrary.c_str());
    EXPECT_EQ(Real(Call(add, {MakeReal(1), MakeReal(2)})), 0);
    // Defining again opens the library afresh.
    EXPECT_EQ(Real(Call(Define("native_add", {false, false}), {MakeReal(1), MakeReal(2)})), 3);
}

TEST_F(NativeCalls, ARegisterCallbacksFunctionIsCalledAtItsDefinition)
{
    int markers[4];
    // Must precede the definition, which is when the library receives these pointers. Four
    // distinct non-null addresses make the expected count 4.
    for (int i = 0; i < 4; ++i) g_DLLCallbacks[i] = &markers[i];
    EXPECT_GE(Define("RegisterCallbacks", {}), 0);
    EXPECT_EQ(Real(Call(Define("native_callbacks_seen", {}), {})), 4);
    // The markers are locals, so the global table must drop their addresses before the test
    // returns; TearDown doesn't clear it.
    for (void*& p : g_DLLCallbacks) p = nullptr;
}

}  // namespace
