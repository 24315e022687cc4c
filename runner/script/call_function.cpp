// Running function objects: scripts through the interpreter, native built-ins and compiled
// functions, with the bound self honoured; and accessor getters and setters.
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_property.h"

JSRunScriptFn g_pJSRunScript = nullptr;

namespace {

using BuiltinVarFn = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

double NumberOf(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return double(v->v64);
    default:
        return 0;
    }
}

int LengthSlot()
{
    static int slot = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "length");
    return slot;
}

// The declared argument count a call pads to: the function's own "length".
int OwnLength(CScriptRef* fn)
{
    RValue* cell = fn->InternalReadVXVar(LengthSlot());
    if (cell == nullptr) return 0;
    double d = NumberOf(cell);
    return d > 0 && d < 65536 ? int(d) : 0;
}

void CallCompiled(CScriptRef* fn, VXObjectBase* self, VXObjectBase* other, RValue* result, int argc, RValue* args)
{
    RValue* small[8];
    RValue** ptrs = argc <= 8 ? small : static_cast<RValue**>(VXAlloc(sizeof(RValue*) * argc));
    for (int i = 0; i < argc; ++i) ptrs[i] = &args[i];
    struct FreeBlock {
        RValue** p;
        RValue** keep;
        ~FreeBlock()
        {
            if (p != keep) VXFree(p);
        }
    } guard{ptrs, small};
    GCContextGuard ctx(self);
    fn->m_compiledFn(reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), *result, argc, ptrs);
}

// Runs one accessor function with obj as self and other, with no argument (getter) or the one
// value (setter).
void RunAccessorFunction(VXObjectBase* obj, RValue* result, const RValue* fnValue, RValue* arg)
{
    if (js::IsAbsentOrUndefined(*fnValue) || fnValue->pObj == nullptr) return;
    VXObjectBase* fnObj = fnValue->pObj;
    if (fnObj->m_objectKind != OBJKIND_SCRIPTREF) return;
    CScriptRef* fn = static_cast<CScriptRef*>(fnObj);
    int argc = arg ? 1 : 0;
    if (fn->m_script != nullptr) {
        if (g_pJSRunScript != nullptr) g_pJSRunScript(fn, obj, obj, result, argc, arg);
        return;
    }
    if (fn->m_builtin != nullptr) {
        if (!Function_RoutineArgumentsEnough(fn->m_builtin, argc)) return;
        RValue padded[kBuiltinArgSlots];
        for (RValue& v : padded) v = MakeUndefined();
        if (arg) padded[0] = *arg;
        GCContextGuard ctx(obj);
        fn->m_builtin(*result, reinterpret_cast<CInstance*>(obj), reinterpret_cast<CInstance*>(obj), argc, padded);
        return;
    }
    RValue routine;
    JS_GetOwnProperty(fn, &routine, "[[Call_Cpp_Builtin]]");
    if (KIND_RValue(&routine) == VALUE_PTR && routine.ptr != nullptr) {
        GCContextGuard ctx(obj);
        BuiltinVarFn f = reinterpret_cast<BuiltinVarFn>(routine.ptr);
        f(reinterpret_cast<CInstance*>(obj), 0, arg ? arg : result);
    }
}

}  // namespace

void Call_Accessor_Get(VXObjectBase* obj, RValue* result, RValue* accessor)
{
    if (!js::IsAccessor(*accessor)) return;
    RValue* getter = accessor->pObj->InternalReadVXVar(0);
    if (getter == nullptr || js::IsUnset(*getter)) {
        *result = MakeUndefined();
        return;
    }
    RValue fn = *getter;
    RunAccessorFunction(obj, result, &fn, nullptr);
}

void Call_Accessor_Set(VXObjectBase* obj, RValue* value, RValue* accessor)
{
    if (!js::IsAccessor(*accessor)) return;
    RValue* setter = accessor->pObj->InternalReadVXVar(1);
    if (setter == nullptr || js::IsUnset(*setter)) return;
    RValue fn = *setter;
    RValue ignored = MakeUndefined();
    RunAccessorFunction(obj, &ignored, &fn, value);
    FREE_RValue(&ignored);
}

int Call_ScriptRef(VXObjectBase* self, VXObjectBase* other, RValue* result, CScriptRef* fn, int argc, RValue* args)
{
    if (js::IsObject(fn->m_boundSelf) && fn->m_boundSelf.pObj != nullptr) self = fn->m_boundSelf.pObj;

    if (fn->m_script != nullptr) {
        int n = OwnLength(fn);
        RValue* callArgs = args;
        RValue* padded = nullptr;
        if (argc < n) {
            padded = static_cast<RValue*>(VXAlloc(sizeof(RValue) * n));
            for (int i = 0; i < argc; ++i) padded[i] = args[i];
            for (int i = argc; i < n; ++i) padded[i] = MakeUndefined();
            callArgs = padded;
        } else {
            n = argc;
        }
        struct FreeBlock {
            RValue* p;
            ~FreeBlock()
            {
                if (p) VXFree(p);
            }
        } guard{padded};
        if (g_pJSRunScript != nullptr) g_pJSRunScript(fn, self, other, result, n, callArgs);
    } else if (fn->m_builtin != nullptr) {
        if (Function_RoutineArgumentsEnough(fn->m_builtin, argc)) {
            // Bitwise copies, as the table's own call path hands them (see kBuiltinArgSlots).
            RValue padded[kBuiltinArgSlots];
            RValue* callArgs = args;
            if (argc < kBuiltinArgSlots) {
                for (int i = 0; i < kBuiltinArgSlots; ++i) padded[i] = i < argc ? args[i] : MakeUndefined();
                callArgs = padded;
            }
            GCContextGuard ctx(self);
            fn->m_builtin(*result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), argc,
                          callArgs);
            // What a built-in wrote into its argument cells reaches the caller's cells as before.
            if (callArgs == padded)
                for (int i = 0; i < argc; ++i) args[i] = padded[i];
        }
    } else if (fn->m_compiledFn != nullptr) {
        CallCompiled(fn, self, other, result, argc, args);
    }
    return g_fThrownExceptionUnwinding ? JS_PENDING_EXCEPTION : JS_OK;
}

int Call_RValue(VXObjectBase* self, RValue* result, RValue* fn, int argc, RValue* args)
{
    if (!js::IsObjectOfKind(*fn, OBJKIND_SCRIPTREF)) return JS_FAILED;
    return Call_ScriptRef(self, self, result, static_cast<CScriptRef*>(fn->pObj), argc, args);
}
