// labels: script script_objects exceptions
// links: vx_vm
// Try, throw and unwinding over interpreter frames made by hand: two frames, the inner with a
// try that has only a finally block and the outer with a catch, and native errors raised inside.
#include "script_fixture.h"

#include <cstring>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/interp_frame.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_exceptions.h"
#include "runner/script/js_throw.h"

namespace {

constexpr int kStackSize = 1024;

struct FakeFrame {
    alignas(16) char stack[kStackSize] = {};
    uint32_t code[16];
    VMExceptionStack es;
    VMExec exec;
    explicit FakeFrame(VMExec* caller)
    {
        for (int i = 0; i < 16; ++i) code[i] = 0x1000u + uint32_t(i);
        exec.prev = caller;
        exec.stackBase = stack;
        exec.args = reinterpret_cast<RValue*>(stack + 64);
        exec.argCount = 2;
        exec.exceptionStack = &es;
        exec.code = code;
    }
    ~FakeFrame() { VM_FreeTryRecords(&exec); }
    RValue* At(int offset) { return reinterpret_cast<RValue*>(stack + offset); }
};

class Exceptions : public ScriptWorld {
public:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        // The frames here are made by hand: a return step that only closes one open call
        // stands in for the interpreter's.
        g_pfnVMPerformReturn = [](VMExec* e) {
            if (e->nestedCalls > 0) --e->nestedCalls;
            return e->stackBase;
        };
        g_fIsJSProject = true;
        JS_ResetExceptions();
    }
    void TearDown() override
    {
        g_pCurrentExec = nullptr;
        g_pfnVMPerformReturn = nullptr;
        JS_ResetExceptions();
        if (KIND_RValue(&g_unhandledException) == VALUE_OBJECT) RemoveGlobalObject(g_unhandledException.pObj);
        g_unhandledException = MakeUnset();
        g_fIsJSProject = false;
        ScriptWorld::TearDown();
    }

    // Pushes a try record on the frame as its "@@try_hook@@" call would, arguments at offset.
    void Hook(FakeFrame& f, int catchAt, int finallyAt, int offset)
    {
        RValue* args = f.At(offset);
        args[0] = MakeReal(catchAt);
        args[1] = MakeReal(finallyAt);
        VMExec* was = g_pCurrentExec;
        g_pCurrentExec = &f.exec;
        RValue r = MakeUndefined();
        F_JSTryHook(r, reinterpret_cast<CInstance*>(g_pGlobal), nullptr, 2, args);
        g_pCurrentExec = was;
    }

    // What the interpreter does when native code raises an error while a frame runs.
    static void RunNative(void (*body)())
    {
        try {
            body();
        } catch (const VXKVLException& e) {
            JS_ThrowIntoFrames(e);
        }
    }

    std::string Message(const RValue& v)
    {
        if (KIND_RValue(&v) != VALUE_OBJECT) return "<not an object>";
        return Text(Get(v.pObj, "name")) + ": " + Text(Get(v.pObj, "message"));
    }
};

TEST_F(Exceptions, NativeErrorRunsTheInnerFinallyThenReachesTheOuterCatch)
{
    FakeFrame outer(nullptr), inner(&outer.exec);
    Hook(outer, 7, -1, 128);
    Hook(inner, -1, 3, 256);
    g_pCurrentExec = &inner.exec;

    RunNative([] { JSThrowTypeError("not a function"); });
    EXPECT_EQ(Message(g_exceptionVar), "TypeError: not a function");
    EXPECT_TRUE(g_fThrownExceptionUnwinding);
    EXPECT_TRUE(g_fDoExceptionUnwind);
    // The finally block of the inner frame runs first.
    EXPECT_EQ(g_caughtExec, &inner.exec);
    EXPECT_EQ(inner.exec.pc, 3);
    EXPECT_EQ(inner.exec.instruction, inner.code[3]);
    EXPECT_EQ(g_pExceptionSP, inner.stack + 256 + 32);
    EXPECT_EQ(g_caughtArgCount, 2);
    EXPECT_EQ(g_caughtArg, inner.exec.args);

    // The finally block unhooks its try and ends: the unwinding goes on to the outer catch,
    // and the pending value comes back as the finish call's result.
    RValue r = MakeUndefined();
    F_JSTryUnHook(r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(inner.es.head, nullptr);
    F_JSFinishFinally(r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Message(r), "TypeError: not a function");
    FREE_RValue(&r);
    EXPECT_EQ(g_caughtExec, &outer.exec);
    EXPECT_EQ(outer.exec.pc, 7);
    EXPECT_EQ(g_pExceptionSP, outer.stack + 128 + 32);
    // The outer record stays until its handler unhooks it.
    ASSERT_NE(outer.es.head, nullptr);

    F_JSFinishCatch(r, nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(g_fThrownExceptionUnwinding);
    EXPECT_EQ(g_caughtExec, nullptr);
    // A finally reached normally after the catch does not unwind again.
    F_JSFinishFinally(r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(g_caughtExec, nullptr);
    EXPECT_EQ(KIND_RValue(&r), VALUE_UNDEFINED);
}

// A frame without try records closes its open calls, then the caller's handler takes over;
// a call made on the way answers that an exception is pending.
TEST_F(Exceptions, ThrowUnwindsOpenCallsAndCallsAnswerPending)
{
    FakeFrame outer(nullptr), inner(&outer.exec);
    Hook(outer, 5, 9, 32);
    inner.exec.nestedCalls = 2;
    g_pCurrentExec = &inner.exec;

    CScriptRef* thrower = JS_SetupFunction(
        [](RValue& result, CInstance* self, CInstance* other, int, RValue*) {
            RValue v = MakeReal(42);
            F_JSThrow(result, self, other, 1, &v);
        },
        0, false);
    g_pGlobal->Add("thrower", static_cast<VXObjectBase*>(thrower), 0);
    RValue result = MakeUndefined();
    EXPECT_EQ(Call_ScriptRef(g_pGlobal, g_pGlobal, &result, thrower, 0, nullptr), JS_PENDING_EXCEPTION);
    EXPECT_EQ(inner.exec.nestedCalls, 0);
    EXPECT_EQ(g_caughtExec, &outer.exec);
    // The catch block wins over the finally block of the same try.
    EXPECT_EQ(outer.exec.pc, 5);
    EXPECT_EQ(g_exceptionVar.val, 42);
}

TEST_F(Exceptions, UnhookRestoresSelfAndOther)
{
    FakeFrame f(nullptr);
    Hook(f, 1, -1, 0);
    f.exec.self = nullptr;
    g_pCurrentExec = &f.exec;
    RValue r = MakeUndefined();
    F_JSTryUnHook(r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(f.exec.self, reinterpret_cast<CInstance*>(g_pGlobal));
    EXPECT_EQ(f.es.head, nullptr);
    // Unhooking an empty list and hooking on a frame without an exception stack do nothing.
    F_JSTryUnHook(r, nullptr, nullptr, 0, nullptr);
    f.exec.exceptionStack = nullptr;
    Hook(f, 1, -1, 0);
    f.exec.exceptionStack = &f.es;
    EXPECT_EQ(f.es.head, nullptr);
}

TEST_F(Exceptions, NoHandlerIsARuntimeErrorWithTheValueAndItsCallStack)
{
    FakeFrame f(nullptr);
    g_pCurrentExec = &f.exec;
    VXObjectBase* thrown = JS_NewPlainObject();
    thrown->Add("callstack", "at step 3", 0);
    g_pGlobal->Add("thrown", thrown, 0);
    RValue v = Obj(thrown);
    try {
        VXThrow(&v);
        FAIL() << "no error raised";
    } catch (const VXKVLException& e) {
        EXPECT_TRUE(e.IsRuntimeError());
        EXPECT_STREQ(e.m_message, "Unable to find a handler for exception [object Object]\nat step 3\n");
    }
    EXPECT_FALSE(g_fDoExceptionUnwind);
    // The value left the frames as a run-time error: later calls must not report it pending.
    EXPECT_FALSE(g_fThrownExceptionUnwinding);

    v = MakeReal(3);
    try {
        VXThrow(&v);
        FAIL() << "no error raised";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.m_message, "Unable to find a handler for exception 3\nNO CALLSTACK\n");
    }
}

TEST_F(Exceptions, TypeErrorOutsideAScriptObjectProjectIsARuntimeError)
{
    g_fIsJSProject = false;
    try {
        JSThrowTypeError("%s is not a format");
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_TRUE(e.IsRuntimeError());
        EXPECT_STREQ(e.m_message, "%s is not a format");
    }
    try {
        JSThrowReferenceError("nowhere");
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_FALSE(e.IsRuntimeError());
        EXPECT_EQ(Message(e.Value()), "ReferenceError: nowhere");
    }
}

TEST_F(Exceptions, UnhandledHandlerSetsReturnsAndRefuses)
{
    RValue r = MakeUndefined();
    CScriptRef* fn = JS_SetupFunction([](RValue&, CInstance*, CInstance*, int, RValue*) {}, 0, false);
    g_pGlobal->Add("handler", static_cast<VXObjectBase*>(fn), 0);
    RValue arg = Obj(fn);
    F_ExceptionUnhandledHandler(r, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(KIND_RValue(&r), VALUE_UNDEFINED);
    EXPECT_EQ(g_unhandledException.pObj, fn);

    RValue undef = MakeUndefined();
    F_ExceptionUnhandledHandler(r, nullptr, nullptr, 1, &undef);
    EXPECT_EQ(KIND_RValue(&r), VALUE_OBJECT);
    EXPECT_EQ(r.pObj, fn);
    EXPECT_EQ(KIND_RValue(&g_unhandledException), VALUE_UNDEFINED);

    // A built-in's index makes a method for it.
    Function_Add(
        "exceptions_test_builtin", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 0, false);
    RValue index = MakeReal(the_numb - 1);
    F_ExceptionUnhandledHandler(r, nullptr, nullptr, 1, &index);
    ASSERT_EQ(KIND_RValue(&g_unhandledException), VALUE_OBJECT);
    EXPECT_EQ(g_unhandledException.pObj->m_objectKind, OBJKIND_SCRIPTREF);

    struct Case {
        RValue arg;
        const char* message;
    } cases[] = {
        {MakeReal(12345678), "attempting to call invalid function with script index 12345678"},
        {MakeReal(-1), "attempting to call invalid function with script index -1"},
        {Str("f"), "argument needs to be callable"},
        {Obj(JS_NewPlainObject()), "argument needs to be callable"},
    };
    g_pGlobal->Add("plain", cases[3].arg.pObj, 0);
    for (Case& c : cases) {
        try {
            F_ExceptionUnhandledHandler(r, nullptr, nullptr, 1, &c.arg);
            ADD_FAILURE() << c.message;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.m_message, c.message);
        }
    }
}

}  // namespace
