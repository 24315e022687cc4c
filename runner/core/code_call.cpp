#include "runner/core/code_call.h"

#include <alloca.h>

#include <array>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/profiler.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"

SScriptHooks g_ScriptHooks;
SExtensionHooks g_ExtensionHooks;
PFUNC_CallScriptRef g_pfnCallScriptRef = nullptr;

namespace {

// Argument arrays above this many values go to the heap instead of the stack.
constexpr int kStackArgs = 64;

// The slots a built-in call pads its arguments with, copied at once: filled one at a time, the
// padding of a call of two arguments was some 70 instructions of the call's 170.
const std::array<RValue, kBuiltinArgSlots> kUndefinedSlots = [] {
    std::array<RValue, kBuiltinArgSlots> slots;
    slots.fill(MakeUndefined());
    return slots;
}();

// Restores g_pFunction however the built-in leaves (return or script error).
struct FunctionScope {
    RFunction* saved;
    explicit FunctionScope(RFunction* rec) : saved(g_pFunction) { g_pFunction = rec; }
    ~FunctionScope() { g_pFunction = saved; }
};

// Argument copies that hold references; released however the call leaves.
struct OwnedArgs {
    RValue* values;
    int count;
    bool heap;
    OwnedArgs(RValue* storage, int argc, RValue** args, bool onHeap) : values(storage), count(0), heap(onHeap)
    {
        for (; count < argc; ++count) COPY_RValue(&values[count], args[count]);
    }
    ~OwnedArgs()
    {
        for (int i = 0; i < count; ++i) FREE_RValue(&values[i]);
        if (heap) VXFree(values);
    }
};

bool IsNumberKind(uint32_t kind)
{
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// The least form of the `method` built-in for a function id: a new method object with no
// bound self for a built-in or a script.
void MethodFromId(RValue* out, int id)
{
    if (id < kFunctionIdScriptBase) {
        VXSetScriptRef(out);
        CScriptRef* ref = static_cast<CScriptRef*>(out->pObj);
        ref->m_builtin = the_functions[id].f_routine;
        ref->m_scriptName = the_functions[id].f_name;
        ref->m_classTag = "method";
        return;
    }
    int s = id - kFunctionIdScriptBase;
    PFUNC_VXCScript fn = g_ScriptHooks.compiled ? g_ScriptHooks.compiled(s) : nullptr;
    VXSetScriptRef(out, fn, nullptr);
    CScriptRef* ref = static_cast<CScriptRef*>(out->pObj);
    if (g_ScriptHooks.name) ref->m_scriptName = g_ScriptHooks.name(s);
    ref->m_classTag = "method";
}

bool ScriptExists(int s)
{
    if (!g_ScriptHooks.number || s < 0 || s >= g_ScriptHooks.number()) return false;
    return !g_ScriptHooks.exists || g_ScriptHooks.exists(s);
}

PFUNC_VXCScript* g_ppScriptArray = nullptr;
int g_nScriptArray = 0;

void BuildScriptArray()
{
    int n = g_ScriptHooks.number ? g_ScriptHooks.number() : 0;
    g_nScriptArray = n;
    g_ppScriptArray =
        static_cast<PFUNC_VXCScript*>(VXAlloc(sizeof(PFUNC_VXCScript) * static_cast<size_t>(n > 0 ? n : 1)));
    for (int i = 0; i < n; ++i) g_ppScriptArray[i] = nullptr;
    for (int i = 0; i < n; ++i) {
        if (g_ScriptHooks.exists && !g_ScriptHooks.exists(i)) continue;
        int at = g_ScriptHooks.indexField ? static_cast<int>(g_ScriptHooks.indexField(i) & 0x7fffffffu) : i;
        if (at >= 0 && at < n) g_ppScriptArray[at] = g_ScriptHooks.compiled ? g_ScriptHooks.compiled(i) : nullptr;
    }
}

}  // namespace

void Code_ResetScriptArray()
{
    VXFree(g_ppScriptArray);
    g_ppScriptArray = nullptr;
    g_nScriptArray = 0;
}

namespace {

// The call itself, once the slots are filled.
[[gnu::always_inline]] inline RValue* Invoke(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                                             RValue* arr)
{
    FREE_RValue(result);
    RFunction* rec = &the_functions[index];
    FunctionScope scope(rec);
    if (!Function_ArgumentsEnough(rec, argc)) return result;
    ProfileScope profiled(kProfileKindBuiltin, index);
    rec->f_routine(*result, self, other, argc, arr);
    return result;
}

// Slots from..kBuiltinArgSlots-1 undefined.
void PadSlots(RValue* arr, int from)
{
    if (from < 0) from = 0;
    if (from < kBuiltinArgSlots)
        std::memcpy(static_cast<void*>(arr + from), kUndefinedSlots.data() + from,
                    sizeof(RValue) * static_cast<size_t>(kBuiltinArgSlots - from));
}

}  // namespace

RValue* VXKVL_CallLegacyFunction(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args)
{
    // Bitwise copies: the built-in reads but never releases its arguments.
    int slots = argc > kBuiltinArgSlots ? argc : kBuiltinArgSlots;
    RValue* arr = static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(slots)));
    for (int i = 0; i < argc; ++i) arr[i] = *args[i];
    PadSlots(arr, argc);
    return Invoke(self, other, result, argc, index, arr);
}

RValue* VXKVL_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int index, const RValue* args,
                          int given)
{
    if (given < 0) given = 0;
    if (argc < given) argc = given;
    if (argc <= kBuiltinArgSlots) [[likely]] {
        // The undefined slots whole, then the arguments over them: copies of a size known here,
        // done in registers, where copies up to `given` were calls of the library's memcpy.
        RValue arr[kBuiltinArgSlots];
        std::memcpy(static_cast<void*>(arr), kUndefinedSlots.data(), sizeof arr);
        for (int i = 0; i < given; ++i) arr[i] = args[i];
        return Invoke(self, other, result, argc, index, arr);
    }
    RValue* arr = static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) arr[i] = i < given ? args[i] : MakeUndefined();
    return Invoke(self, other, result, argc, index, arr);
}

RValue* VXKVL_CallMethod(CInstance* self, CInstance* other, RValue* result, int argc, const RValue* method,
                         RValue** args)
{
    RValue made = MakeUndefined();
    const RValue* m = method;
    if (IsNumberKind(KIND_RValue(method))) {
        int id = INT32_RValue(method);
        bool valid =
            (id >= 0 && id < the_numb) || (id >= kFunctionIdScriptBase && ScriptExists(id - kFunctionIdScriptBase));
        if (valid) {
            MethodFromId(&made, id);
            m = &made;
        } else {
            VXError("attempting to call invalid function with script index %d", id);
        }
    }
    if (KIND_RValue(m) != VALUE_OBJECT || !m->pObj || m->pObj->m_objectKind != OBJKIND_SCRIPTREF) {
        VXError("argument is not a method, unable to call");
        return result;
    }
    CScriptRef* ref = static_cast<CScriptRef*>(m->pObj);
    FREE_RValue(result);
    if (ref->m_compiledFn) {
        CInstance* callSelf = self;
        if (KIND_RValue(&ref->m_boundSelf) == VALUE_OBJECT && ref->m_boundSelf.pObj)
            callSelf = AsInstance(ref->m_boundSelf.pObj);
        ref->m_compiledFn(callSelf, other, *result, argc, args);
        return result;
    }
    bool heap = argc > kStackArgs;
    int slots = argc > kBuiltinArgSlots ? argc : kBuiltinArgSlots;
    RValue* storage = heap ? static_cast<RValue*>(VXAlloc(sizeof(RValue) * static_cast<size_t>(argc)))
                           : static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(slots)));
    if (!heap)
        for (int i = argc < 0 ? 0 : argc; i < slots; ++i) storage[i] = MakeUndefined();
    OwnedArgs copies(storage, argc, args, heap);
    if (g_pfnCallScriptRef) {
        g_pfnCallScriptRef(self, other, result, ref, argc, copies.values);
    } else if (ref->m_builtin) {
        // Until the object model installs its call path, natives are called directly.
        CInstance* callSelf = self;
        if (KIND_RValue(&ref->m_boundSelf) == VALUE_OBJECT && ref->m_boundSelf.pObj)
            callSelf = AsInstance(ref->m_boundSelf.pObj);
        if (Function_RoutineArgumentsEnough(ref->m_builtin, argc))
            ref->m_builtin(*result, callSelf, other, argc, copies.values);
    }
    return result;
}

RValue* VXKVL_CallScriptFunction(CInstance* self, CInstance* other, RValue* result, int argc, int id, RValue** args)
{
    if (!g_ppScriptArray) BuildScriptArray();
    // Script ids count from 100000; the id of script 0 is 100000 itself.
    int index = id >= kFunctionIdScriptBase ? id - kFunctionIdScriptBase : id;
    if (index < 0 || index >= g_nScriptArray) return result;
    FREE_RValue(result);
    *result = MakeReal(0.0);
    PFUNC_VXCScript fn = g_ppScriptArray[index];
    // The array is by code index, which is what the profiler names a script by.
    ProfileScope profiled(kProfileKindCode, index);
    if (fn) fn(self, other, *result, argc, args);
    return result;
}

RValue* VXKVL_CallExtensionFunction(CInstance* self, CInstance* other, RValue* result, int argc, int id, RValue** args)
{
    int ext = id - kFunctionIdExtensionBase;
    bool heap = argc > kStackArgs;
    RValue* storage = heap ? static_cast<RValue*>(VXAlloc(sizeof(RValue) * static_cast<size_t>(argc)))
                           : static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(argc > 0 ? argc : 1)));
    OwnedArgs copies(storage, argc, args, heap);
    int kind = g_ExtensionHooks.callKind ? g_ExtensionHooks.callKind(ext) : -1;
    if (kind == 0 && g_ExtensionHooks.dllCall) {
        int libFn = g_ExtensionHooks.libraryFunction ? g_ExtensionHooks.libraryFunction(ext) : ext;
        g_ExtensionHooks.dllCall(self, other, libFn, argc, copies.values, result);
    } else if (kind == 2 && g_ExtensionHooks.extCall) {
        g_ExtensionHooks.extCall(self, other, ext, argc, copies.values, result);
    }
    return result;
}
