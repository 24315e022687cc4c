// Try, throw and unwinding across the interpreter's frames, and the handler for exceptions
// nobody catches.
#include <cstdlib>
#include <string>

#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/interp_frame.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_exceptions.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

RValue g_exceptionVar = {{0}, 0, VALUE_UNSET};
bool g_fDoExceptionUnwind = false;
VMExec* g_caughtExec = nullptr;
char* g_pExceptionSP = nullptr;
RValue* g_caughtArg = nullptr;
int g_caughtArgCount = 0;

namespace {

constexpr int kScriptIdBase = 100000;

// A record whose check word is wrong means the interpreter's frame is corrupt: going on would
// write through garbage.
VMExceptionStack* CheckedStack(VMExec* exec)
{
    VMExceptionStack* es = exec->exceptionStack;
    if (es != nullptr && es->check != VM_EXCEPTION_STACK_CHECK) {
        std::fprintf(stderr, "interpreter exception stack corrupt\n");
        std::abort();
    }
    return es;
}

int32_t Offset(const VMExec* exec, const void* p) { return int32_t(static_cast<const char*>(p) - exec->stackBase); }

[[noreturn]] void NoHandler()
{
    g_fDoExceptionUnwind = false;
    // Nothing will catch the value in the frames: it leaves as a run-time error. Were the flag
    // left set, every later call would report a pending exception, and the conversion below
    // would too.
    g_fThrownExceptionUnwinding = false;
    RValue text = MakeUndefined();
    RValue value = g_exceptionVar;
    std::string valueText, stackText = "NO CALLSTACK";
    if (F_JS_ToString(&text, &value) == JS_OK && KIND_RValue(&text) == VALUE_STRING) valueText = js::TextOf(text);
    FREE_RValue(&text);
    if (js::IsObject(value) && value.pObj != nullptr) {
        RValue cs;
        JS_GetProperty(value.pObj, &cs, "callstack");
        if (KIND_RValue(&cs) == VALUE_STRING) stackText = js::TextOf(cs);
    }
    VXError("Unable to find a handler for exception %s\n%s\n", valueText.c_str(), stackText.c_str());
    // Errors may be suppressed: the thrower still must not go on.
    throw VXKVLException("Unable to find a handler for exception");
}

bool ScriptExists(int index)
{
    if (index < 0 || g_ScriptHooks.number == nullptr || index >= g_ScriptHooks.number()) return false;
    return g_ScriptHooks.exists == nullptr || g_ScriptHooks.exists(index);
}

int64_t IndexOf(const RValue& v)
{
    switch (KIND_RValue(&v)) {
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return v.v64;
    default:
        return int64_t(v.val);
    }
}

}  // namespace

void JS_ResetExceptions()
{
    FREE_RValue(&g_exceptionVar);
    g_exceptionVar = MakeUnset();
    g_fThrownExceptionUnwinding = false;
    g_fDoExceptionUnwind = false;
    g_caughtExec = nullptr;
    g_pExceptionSP = nullptr;
    g_caughtArg = nullptr;
    g_caughtArgCount = 0;
}

void UnwindExceptionStack()
{
    for (VMExec* exec = g_pCurrentExec; exec != nullptr; exec = exec->prev) {
        VMExceptionStack* es = CheckedStack(exec);
        if (es == nullptr) {
            g_pExceptionSP = nullptr;
            g_fDoExceptionUnwind = true;
            continue;
        }
        char* resume = exec->stackBase;
        while (exec->nestedCalls > 0 && es->head == nullptr) {
            int before = exec->nestedCalls;
            resume = g_pfnVMPerformReturn != nullptr ? g_pfnVMPerformReturn(exec) : exec->stackBase;
            // A return step that closes nothing would spin here for ever.
            if (exec->nestedCalls >= before) exec->nestedCalls = before - 1;
            // The return step makes the caller's frame current: its try records are the
            // ones to look at next.
            es = CheckedStack(exec);
            if (es == nullptr) break;
        }
        if (es == nullptr) continue;
        g_pExceptionSP = resume;
        g_fDoExceptionUnwind = true;
        VMTryRecord* rec = es->head;
        if (rec == nullptr) continue;
        int target = rec->catchOffset != -1 ? rec->catchOffset : rec->finallyOffset;
        if (target == -1) continue;
        exec->pc = target;
        // An interpreter frame knows its code's size and counts offsets in bytes: a target
        // outside the code leaves the word unread.
        if (exec->codeSize > 0)
            exec->instruction = target >= 0 && target + 4 <= exec->codeSize ? exec->code[target / 4] : 0;
        else exec->instruction = exec->code != nullptr ? exec->code[target] : 0;
        g_caughtExec = exec;
        g_pExceptionSP = exec->stackBase + rec->stackPos;
        g_caughtArgCount = rec->argCount;
        g_caughtArg = reinterpret_cast<RValue*>(exec->stackBase + rec->argOffset);
        return;
    }
    NoHandler();
}

void VXThrow(const RValue* value)
{
    RValue copy;
    COPY_RValue(&copy, value);
    FREE_RValue(&g_exceptionVar);
    g_exceptionVar = copy;
    g_fThrownExceptionUnwinding = true;
    UnwindExceptionStack();
}

void JS_ThrowIntoFrames(const VXKVLException& e) { VXThrow(&e.Value()); }

void F_JSTryHook(RValue&, CInstance* self, CInstance* other, int argc, RValue* args)
{
    VMExec* exec = g_pCurrentExec;
    if (exec == nullptr) return;
    VMExceptionStack* es = CheckedStack(exec);
    if (es == nullptr) return;
    auto* rec = static_cast<VMTryRecord*>(VXAlloc(sizeof(VMTryRecord)));
    rec->next = es->head;
    rec->self = self;
    rec->other = other;
    rec->stackPos = Offset(exec, args) + 32;
    rec->catchOffset = argc > 0 ? VXGetInt32(args, 0) : -1;
    rec->finallyOffset = argc > 1 ? VXGetInt32(args, 1) : -1;
    rec->argCount = exec->argCount;
    rec->argOffset = Offset(exec, exec->args);
    es->head = rec;
}

void F_JSTryUnHook(RValue&, CInstance*, CInstance*, int, RValue*)
{
    VMExec* exec = g_pCurrentExec;
    if (exec == nullptr) return;
    VMExceptionStack* es = CheckedStack(exec);
    if (es == nullptr || es->head == nullptr) return;
    VMTryRecord* rec = es->head;
    exec->self = rec->self;
    exec->other = rec->other;
    es->head = rec->next;
    VXFree(rec);
}

void F_JSThrow(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue undef = MakeUndefined();
    VXThrow(argc > 0 ? &args[0] : &undef);
}

void F_JSFinishCatch(RValue&, CInstance*, CInstance*, int, RValue*)
{
    g_fThrownExceptionUnwinding = false;
    g_caughtExec = nullptr;
}

void F_JSFinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!g_fThrownExceptionUnwinding) return;
    // The finally block was reached by unwinding and unhooked its try on entry, so the search
    // goes on from the records outside it.
    UnwindExceptionStack();
    FREE_RValue(&result);
    // A copy, not a view: every caller releases a built-in's result.
    COPY_RValue(&result, &g_exceptionVar);
}

void F_ExceptionUnhandledHandler(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue handler = MakeUndefined();
    RValue arg = argc > 0 ? args[0] : MakeUndefined();
    switch (KIND_RValue(&arg)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        int64_t index = IndexOf(arg);
        bool builtin = index >= 0 && index < the_numb;
        bool script =
            index >= kScriptIdBase && index - kScriptIdBase < INT32_MAX && ScriptExists(int(index - kScriptIdBase));
        if (!builtin && !script) VXError("attempting to call invalid function with script index %d", int(index));
        if (builtin) VXSetScriptRef(&handler, the_functions[index].f_routine);
        else
            VXSetScriptRef(&handler,
                           g_ScriptHooks.compiled ? g_ScriptHooks.compiled(int(index - kScriptIdBase)) : nullptr,
                           nullptr);
        break;
    }
    case VALUE_UNDEFINED:
        break;
    case VALUE_OBJECT:
        if (arg.pObj == nullptr || arg.pObj->m_objectKind != OBJKIND_SCRIPTREF)
            VXError("argument needs to be callable");
        handler = arg;
        break;
    case VALUE_STRING:
    case VALUE_NULL:
    case VALUE_UNSET:
        VXError("argument needs to be callable");
        return;
    default:
        VXError("unhandled type for JS_IsCallable %d", int(KIND_RValue(&arg)));
        VXError("argument needs to be callable");
        return;
    }
    RValue old = g_unhandledException;
    if (js::IsObject(old) && old.pObj != nullptr) RemoveGlobalObject(old.pObj);
    if (js::IsObject(handler) && handler.pObj != nullptr) AddGlobalObject(handler.pObj);
    g_unhandledException = handler;
    FREE_RValue(&result);
    result = KIND_RValue(&old) == VALUE_UNSET ? MakeUndefined() : old;
}
