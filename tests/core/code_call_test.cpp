// labels: core
#include <gtest/gtest.h>

#include "tests/core/calls_world.h"

#include <cstring>
#include <string>

#include "runner/core/code_call.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/ref_string.h"
#include "runner/core/object_base.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

// Initialising this constant registers the environment for this file, so the global object and its
// container exist when the tests make structs and methods.
const bool s_codeCallWorld = vx_test::FileEnvironment<CallsWorld>(__FILE__);

// What the last called function saw. SetUp puts the pointers back to null and the count to -1, so
// a count of -1 after a call means that no function ran.
CInstance* g_seenSelf = nullptr;
CInstance* g_seenOther = nullptr;
int g_seenArgc = -1;
double g_seenFirst = 0;

// Scripts get an array of pointers to their arguments. The first is read only when argc is above
// 0, so a call without arguments may pass a null array. The result 11 tells this script from
// ScriptB, which gives 22.
RValue& ScriptA(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    g_seenSelf = self;
    g_seenOther = other;
    g_seenArgc = argc;
    g_seenFirst = argc > 0 ? args[0]->val : 0;
    result = MakeReal(11.0);
    return result;
}
RValue& ScriptB(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    result = MakeReal(22.0);
    return result;
}
// Built-ins get their arguments as consecutive values, not as pointers, so a method call has to
// lay them out anew before it gets here. Doubling the first one proves that the value arrived: 4
// gives 8.
void F_Echo(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    g_seenSelf = self;
    g_seenArgc = argc;
    result = MakeReal(argc > 0 ? args[0].val * 2 : -1);
}

// A fake scripts table: script 0 is ScriptA, script 1 a constructor ScriptB, script 2 missing.
VXObjectBase* g_statics[3];
const char* g_names[3] = {"kvl_Script_a", "kvl_Script_Ctor", "kvl_Script_gone"};
int Number() { return 3; }
// Script 2 has a name and lies inside the count of 3, but it does not exist and has no compiled
// function. That makes it a different failure from an index outside the table.
bool Exists(int i) { return i == 0 || i == 1; }
const char* Name(int i) { return g_names[i]; }
// The top bit marks script 1 as a constructor; the low bits are the index.
// ConstructorScriptMakesAConstructorMethod looks for that mark on the method object.
uint32_t IndexField(int i) { return i == 1 ? (0x80000000u | 1u) : static_cast<uint32_t>(i); }
PFUNC_VXCScript Compiled(int i) { return i == 0 ? ScriptA : i == 1 ? ScriptB : nullptr; }
// The address of the slot is returned, not its content, so the runtime can store a static struct
// there and the tests can read it back from g_statics.
VXObjectBase** StaticSlot(int i) { return &g_statics[i]; }

class Calls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function table is emptied first so that "echo" gets index 0, the number
        // NumbersAsMethods calls it by.
        FINALIZE_Code_Function();
        Function_Add("echo", F_Echo, -1, false);
        g_ScriptHooks = SScriptHooks{Number, Exists, nullptr, Name, IndexField, Compiled, StaticSlot};
        Code_ResetScriptArray();
        for (auto& s : g_statics) s = nullptr;
        g_seenSelf = g_seenOther = nullptr;
        g_seenArgc = -1;
    }
    void TearDown() override
    {
        g_ScriptHooks = SScriptHooks{};
        Code_ResetScriptArray();
        FINALIZE_Code_Function();
        // NumbersAsMethods turns suppression on and leaves it on, so it is turned off here for the
        // tests that follow.
        g_fSuppressErrors = false;
    }
};

TEST_F(Calls, BoundMethodRunsWithItsStructAsSelfAndTheCallersOther)
{
    RValue st = MakeUndefined();
    VXSetInstance(&st);
    RValue m = MakeUndefined();
    VXSetScriptRef(&m, ScriptA, st.pObj);
    // Made-up addresses are enough here: ScriptA records the pointers it gets and does not read
    // through them.
    CInstance* callerSelf = reinterpret_cast<CInstance*>(0x1000);
    CInstance* callerOther = reinterpret_cast<CInstance*>(0x2000);
    RValue a = MakeReal(5.0);
    RValue* args[] = {&a};
    RValue result = MakeInt32(1);
    EXPECT_EQ(VXKVL_CallMethod(callerSelf, callerOther, &result, 1, &m, args), &result);
    // The struct bound to the method replaces the caller's self, while the caller's other is
    // passed on as it was.
    EXPECT_EQ(g_seenSelf, AsInstance(st.pObj));
    EXPECT_EQ(g_seenOther, callerOther);
    EXPECT_EQ(g_seenArgc, 1);
    EXPECT_DOUBLE_EQ(g_seenFirst, 5.0);
    EXPECT_DOUBLE_EQ(result.val, 11.0);
    // The method knows its script, its static struct and its name.
    CScriptRef* ref = static_cast<CScriptRef*>(m.pObj);
    EXPECT_EQ(ref->m_staticObject, g_statics[0]);
    ASSERT_NE(g_statics[0], nullptr);
    EXPECT_STREQ(g_statics[0]->m_classTag, "kvl_Script_a");
    EXPECT_EQ(ref->m_objFlags & OBJF_CONSTRUCTOR, 0u);
}

TEST_F(Calls, ConstructorScriptMakesAConstructorMethod)
{
    RValue m = MakeUndefined();
    VXSetScriptRef(&m, ScriptB, nullptr);
    EXPECT_NE(m.pObj->m_objFlags & OBJF_CONSTRUCTOR, 0u);
    // A method made without a struct has an unset bound self, not a null object.
    EXPECT_EQ(KIND_RValue(&static_cast<CScriptRef*>(m.pObj)->m_boundSelf), VALUE_UNSET);
}

TEST_F(Calls, NumbersAsMethods)
{
    RValue a = MakeReal(4.0);
    RValue* args[] = {&a};
    CInstance* self = reinterpret_cast<CInstance*>(0x3000);
    RValue result = MakeUndefined();
    // A built-in's index calls that built-in.
    RValue idx = MakeInt32(0);
    // The table holds one built-in, so index 0 is "echo" and 4 comes back as 8. It is not bound to
    // anything and runs with the caller's self.
    VXKVL_CallMethod(self, nullptr, &result, 1, &idx, args);
    EXPECT_DOUBLE_EQ(result.val, 8.0);
    EXPECT_EQ(g_seenSelf, self);
    // A script's id calls the script.
    RValue sid = MakeReal(100000.0);
    // Script ids start at 100000, so this one is script 0. The number may be a real as well as an
    // integer.
    VXKVL_CallMethod(self, nullptr, &result, 1, &sid, args);
    EXPECT_DOUBLE_EQ(result.val, 11.0);

    // One bad value for each way to fail: below zero, one past the single built-in, a script id
    // whose script does not exist (100002 is script 2), and a value that is no method or number.
    struct Bad {
        RValue method;
        const char* message;
    } bad[] = {
        {MakeInt32(-1), "attempting to call invalid function with script index -1"},
        {MakeInt32(1), "attempting to call invalid function with script index 1"},
        {MakeReal(100002.0), "attempting to call invalid function with script index 100002"},
        {MakeUndefined(), "argument is not a method, unable to call"},
    };
    for (Bad& b : bad) {
        try {
            // The call has to throw; the line after it is reached only when it did not.
            VXKVL_CallMethod(self, nullptr, &result, 0, &b.method, nullptr);
            ADD_FAILURE() << b.message;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
    // With errors suppressed the invalid id falls through to the method check, and no call happens.
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    // Marker values: if -7 and -1 are still there after the call, nothing wrote the result and no
    // function ran.
    result = MakeReal(-7);
    g_seenArgc = -1;
    VXKVL_CallMethod(self, nullptr, &result, 0, &bad[0].method, nullptr);
    EXPECT_TRUE(Code_Error_Occured);
    EXPECT_EQ(g_seenArgc, -1);
    EXPECT_DOUBLE_EQ(result.val, -7);
}

TEST_F(Calls, ScriptsById)
{
    RValue a = MakeReal(1.0);
    RValue* args[] = {&a};
    RValue result = MakeInt32(5);
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 1, 100000, args);  // script 0 by its id
    EXPECT_DOUBLE_EQ(result.val, 11.0);
    // A number below 100000 is taken as the script's index, so 1 is ScriptB.
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 0, 1, nullptr);  // by index
    EXPECT_DOUBLE_EQ(result.val, 22.0);
    result = MakeInt32(5);
    // The two failures differ. Id 100009 is index 9, past the count of 3, and leaves the integer 5
    // in place. Id 100002 is inside the count but has no script, and sets the result to real 0.
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 0, 100009, nullptr);  // outside: unchanged
    EXPECT_EQ(result.kind, VALUE_INT32);
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 0, 100002, nullptr);  // no script there
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_DOUBLE_EQ(result.val, 0.0);
}

TEST_F(Calls, StaticObjectsAndConstructorNames)
{
    EXPECT_EQ(VXKVL_GetStaticObject(99999), nullptr);
    VXObjectBase* s1 = VXKVL_GetStaticObject(100001);
    ASSERT_NE(s1, nullptr);
    // The static struct is made on the first request and kept in its slot, so a second request
    // returns the same one.
    EXPECT_EQ(VXKVL_GetStaticObject(100001), s1);
    // Made through its id the static struct is tagged "[[Method]]"; made through VXSetScriptRef,
    // as in the first test, it carries the script's name.
    EXPECT_STREQ(s1->m_classTag, "[[Method]]");
    EXPECT_EQ(s1->m_protoObject, nullptr);

    RValue st = MakeUndefined();
    VXSetInstance(&st);
    VXKVL_SetStaticObject(st.pObj, s1);
    EXPECT_EQ(VXKVL_GetStaticObject(st.pObj), s1);
    // The first name given to a struct stays: "Inner" does not replace "Outer". A null struct is
    // accepted and ignored.
    VXKVL_SetObjectConstructorName(st.pObj, "Outer");
    VXKVL_SetObjectConstructorName(st.pObj, "Inner");
    EXPECT_STREQ(st.pObj->m_classTag, "Outer");
    VXKVL_SetObjectConstructorName(nullptr, "x");

    VXObjectBase* locals = VXAllocLocalStackNew(4);
    EXPECT_STREQ(locals->m_classTag, "Locals");
    EXPECT_EQ(locals->m_protoObject, nullptr);
}

TEST_F(Calls, MethodText)
{
    RValue named = MakeUndefined(), bare = MakeUndefined(), result = MakeUndefined();
    VXSetScriptRef(&named, ScriptA, nullptr);
    VXSetScriptRef(&bare);
    // The method to describe is passed as self. Without a name the text is the bare word, with no
    // space after it.
    F_KVL_Method_toString(result, AsInstance(named.pObj), nullptr, 0, nullptr);
    EXPECT_STREQ(VXStringText(&result), "function kvl_Script_a");
    F_KVL_Method_toString(result, AsInstance(bare.pObj), nullptr, 0, nullptr);
    EXPECT_STREQ(VXStringText(&result), "function");
    FREE_RValue(&result);
}

int g_eventRuns = 0;
// An event takes only self and other and has no result, so a counter shows that it ran.
void EventFn(CInstance*, CInstance*) { ++g_eventRuns; }

TEST_F(Calls, CodeEntries)
{
    // The name prefix decides how an entry is called: kvl_Script_ gives the five-argument script
    // call, other names the two-argument event call. The array is static, so it stays valid while
    // it is installed as the compiled table.
    static const SVXCompiledEntry table[] = {
        {"kvl_Script_a", reinterpret_cast<void*>(ScriptA)},
        {"kvl_Object_obj_Step_0", reinterpret_cast<void*>(EventFn)},
    };
    Code_SetCompiledTable(table, 2);
    int s0 = Code_CreateEntry(0, false);
    int s1 = Code_CreateEntry(1, true);
    // Index -1 yields a slot without an entry. Index 2, one past the table, yields an entry that
    // has no compiled function but can still own a static object.
    int s2 = Code_CreateEntry(-1, false);
    int s3 = Code_CreateEntry(2, false);
    EXPECT_EQ(Code_GetEntry(s2), nullptr);
    EXPECT_EQ(Code_GetEntry(99), nullptr);
    CCode* script = Code_GetEntry(s0);
    CCode* event = Code_GetEntry(s1);
    ASSERT_TRUE(script && event);
    EXPECT_TRUE(script->m_isScript);
    EXPECT_FALSE(event->m_isScript);
    EXPECT_EQ(event->m_kind, 2);
    // The lookup goes by index in the compiled table, not by the slot number Code_CreateEntry
    // returned.
    EXPECT_EQ(Code_FindByIndex(1), event);
    // Without a script at that id, the code entry of that index gives the static object.
    CCode* plain = Code_GetEntry(s3);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_pCompiled, nullptr);
    EXPECT_EQ(VXKVL_GetStaticObject(100002), plain->GetStatic());
    // Script 1 exists, so its own static struct is returned even though a code entry with index 1
    // exists too.
    EXPECT_NE(VXKVL_GetStaticObject(100001), event->GetStatic());

    RValue result = MakeUndefined();
    Code_Execute(nullptr, nullptr, script, &result, 0);
    EXPECT_DOUBLE_EQ(result.val, 11.0);
    EXPECT_EQ(g_seenArgc, 0);
    g_eventRuns = 0;
    Code_Execute(nullptr, nullptr, event, &result, 0);
    EXPECT_EQ(g_eventRuns, 1);

    // A constant entry yields a copy of its value each time.
    event->m_kind = 3;
    VXCreateString(&event->m_constant, "k");
    RValue r1 = MakeUndefined(), r2 = MakeUndefined();
    Code_Execute(nullptr, nullptr, event, &r1, 0);
    Code_Execute(nullptr, nullptr, event, &r2, 0);
    EXPECT_STREQ(VXStringText(&r1), "k");
    EXPECT_EQ(r1.pRefString, r2.pRefString);
    // The text is shared, not duplicated: one reference each for the entry's constant, r1 and r2.
    EXPECT_EQ(r1.pRefString->count(), 3);
    FREE_RValue(&r1);
    FREE_RValue(&r2);
    Code_FreeEntries();
    EXPECT_EQ(g_pFirstCode, nullptr);
    Code_SetCompiledTable(nullptr, 0);
}

TEST_F(Calls, CompileErrorTexts)
{
    // The text mixes both kinds of line end. Positions count from 0 in the text and are reported
    // from 1 within the line: 12 is the semicolon in "b = ;", which starts at 8, so position 5. -4
    // is raised to 0, and 999 is cut to the end at 15, one past the c at 14, so position 2. Kind 2
    // shows the whole text and counts from its start.
    CCode code(-1, false);
    code.m_text = "a = 1;\r\nb = ;\nc";
    struct Case {
        int kind;
        int position;
        const char* expect;
    } cases[] = {
        {1, 12, "Error in code at line 2:\n   b = ;\n\nat position 5: unexpected ;"},
        {1, -4, "Error in code at line 1:\n   a = 1;\n\nat position 1: unexpected ;"},
        {1, 999, "Error in code at line 3:\n   c\n\nat position 2: unexpected ;"},
        {2, 3, "Error in expression: a = 1;\r\nb = ;\nc\n position 4: unexpected ;"},
    };
    for (const Case& c : cases) {
        code.m_kind = c.kind;
        // The flag is cleared before each report, because a report made while it is set is
        // ignored, as the check after the loop shows.
        Code_Error_Occured = false;
        Code_Report_Error(&code, c.position, "unexpected ;");
        ASSERT_NE(Code_Error_String, nullptr);
        EXPECT_STREQ(Code_Error_String->get(), c.expect);
    }
    // A second report while the first is recorded changes nothing.
    Code_Report_Error(&code, 0, "other");
    EXPECT_STREQ(Code_Error_String->get(), cases[3].expect);
    Code_Error_Occured = false;
}

// Extension functions by id: native library functions and extension scripts by their call
// kind, with argument copies that hold their own references.
int g_dllFn = -1, g_extId = -1;
std::string g_extArg;
// Id 1 is a native library function (kind 0), id 2 an extension script (kind 2); any other id gets
// a kind with no handler.
int CallKind(int id) { return id == 1 ? 0 : id == 2 ? 2 : 9; }
// The library number differs from the id, so the test can tell which of the two reached DllCall:
// id 1 must arrive as 10.
int LibraryFunction(int id) { return id * 10; }
void DllCall(CInstance*, CInstance*, int libFn, int argc, RValue* args, RValue* result)
{
    g_dllFn = libFn;
    g_extArg = argc > 0 && VXStringText(&args[0]) ? VXStringText(&args[0]) : "";
    *result = MakeReal(1.0);
}
void ExtCall(CInstance*, CInstance*, int id, int, RValue*, RValue* result)
{
    g_extId = id;
    *result = MakeReal(2.0);
}

TEST_F(Calls, ExtensionFunctionsByCallKind)
{
    g_ExtensionHooks = SExtensionHooks{nullptr, nullptr, CallKind, LibraryFunction, DllCall, ExtCall};
    RValue s = MakeUndefined();
    VXCreateString(&s, "arg");
    RValue* args[] = {&s};
    RValue result = MakeUndefined();
    VXKVL_CallExtensionFunction(nullptr, nullptr, &result, 1, kFunctionIdExtensionBase + 1, args);
    EXPECT_EQ(g_dllFn, 10);
    EXPECT_EQ(g_extArg, "arg");
    EXPECT_DOUBLE_EQ(result.val, 1.0);
    EXPECT_EQ(s.pRefString->count(), 1);  // the copy was released
    // Kind 2 passes the extension's own id on, without the mapping to a library number.
    VXKVL_CallExtensionFunction(nullptr, nullptr, &result, 1, kFunctionIdExtensionBase + 2, args);
    EXPECT_EQ(g_extId, 2);
    EXPECT_DOUBLE_EQ(result.val, 2.0);
    result = MakeInt32(3);
    VXKVL_CallExtensionFunction(nullptr, nullptr, &result, 1, kFunctionIdExtensionBase + 3,
                                args);  // other kinds: nothing
    EXPECT_EQ(result.kind, VALUE_INT32);
    FREE_RValue(&s);
    // The fixture's TearDown does not touch these hooks, so the test clears them itself.
    g_ExtensionHooks = SExtensionHooks{};
}

}  // namespace
