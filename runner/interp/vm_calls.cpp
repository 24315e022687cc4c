// Calls of built-ins, scripts, methods and extension functions, returns and branches.
#include <vector>

#include "runner/builtins/variable_access.h"
#include "runner/core/code_call.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/profiler.h"
#include "runner/core/ref_string.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_handlers.h"
#include "runner/script/js_exceptions.h"

namespace {

// An id that names no script itself: with it, CallScript takes the real id from the first argument
// on the stack.
constexpr int kScriptById = 499999;

// The member initialiser runs before the constructor body, so saved holds the outer record by the
// time g_pFunction is overwritten, and nested guards restore in reverse order.
struct FunctionGuard {
    RFunction* saved = g_pFunction;
    explicit FunctionGuard(RFunction* rec) { g_pFunction = rec; }
    ~FunctionGuard() { g_pFunction = saved; }
};

// Frees the reference each slot holds, then marks the slot raw so that it no longer counts as a
// value. sp comes by value, so the caller still has to step over the slots.
void ReleaseArgs(VMExec* e, char* sp, int argc)
{
    for (int i = 0; i < argc; ++i) {
        RValue v = VM_Peek<RValue>(sp + 16 * i);
        FREE_RValue(&v);
        VM_Mark(e, sp + 16 * i, 16, VMTAG_RAW);
    }
}

// The net effect of a finished call: argc slots go, one value comes. The stack grows downwards, so
// with three arguments sp rises by 48 bytes before the push; with none the result is simply
// pushed.
char* ReplaceArgs(VMExec* e, char* sp, int argc, const RValue& result)
{
    ReleaseArgs(e, sp, argc);
    sp += 16 * argc;
    return VM_PushValue(e, sp, result);
}

// The arguments of a call are script values, first on top; false (an error) when they are not.
bool ArgsHere(VMExec* e, const char* sp, int argc)
{
    // The depth is tested before a slot is read, so a count larger than what the stack holds fails
    // here.
    if (!VM_CanPop(e, sp, int64_t(argc) * 16)) return false;
    for (int i = 0; i < argc; ++i) {
        RValue v;
        if (!VM_ValueAt(e, sp + 16 * i, &v)) return false;
    }
    return true;
}

// A native routine with the built-in signature, called with at least the built-in argument
// slots: those past the count read undefined, never the stack beyond the arguments.
char* CallNative(VMExec* e, char* sp, int argc, TRoutine routine, CInstance* self, RFunction* rec)
{
    RValue result = MakeUndefined();
    const int slots = argc > kBuiltinArgSlots ? argc : kBuiltinArgSlots;
    std::vector<RValue> args(size_t(slots), MakeUndefined());
    // A bitwise copy that adds no references: the stack slots stay the owners, and ReplaceArgs
    // frees them once. Freeing the copies too would drop each reference twice.
    std::memcpy(static_cast<void*>(args.data()), sp, size_t(argc) * 16);
    RValue* passed = args.data();
    // A try record keeps the position of its arguments on the interpreter's stack.
    if (routine == F_JSTryHook && reinterpret_cast<uintptr_t>(sp) % alignof(RValue) == 0)
        passed = reinterpret_cast<RValue*>(sp);
    // With too few arguments the routine is not run, but the arguments still go and undefined
    // takes their place.
    if (rec && !Function_ArgumentsEnough(rec, argc)) return ReplaceArgs(e, sp, argc, result);
    {
        FunctionGuard fg(rec ? rec : g_pFunction);
        GCContextGuard hold(nullptr);
        routine(result, self, e->other, argc, passed);
    }
    g_pCurrentExec = e;
    NurseryReset();
    // While an exception unwinds nothing is pushed: the result is dropped and the arguments stay
    // on the stack with sp unchanged.
    if (g_fDoExceptionUnwind) {
        FREE_RValue(&result);
        return sp;
    }
    return ReplaceArgs(e, sp, argc, result);
}

char* CallBuiltin(VMExec* e, char* sp, int argc, int id)
{
    if (id < 0 || id >= the_numb) {
        VMError(e, "DoCall :: built-in function %d does not exist", id);
        return sp;
    }
    RFunction* rec = &the_functions[id];
    ProfileScope profiled(kProfileKindBuiltin, id);
    return CallNative(e, sp, argc, rec->f_routine, e->self, rec);
}

// Takes an absolute id and subtracts the script base only for the lookup. For kScriptById the top
// argument is consumed as the id, so a call with three arguments hands two to the script.
char* CallScript(VMExec* e, char* sp, int argc, int id)
{
    if (id == kScriptById) {
        if (argc < 1) {
            VMError(e, "call to non-existent script\n");
            return sp;
        }
        RValue first = VM_Peek<RValue>(sp);
        id = INT32_RValue(&first);
        FREE_RValue(&first);
        VM_Mark(e, sp, 16, VMTAG_RAW);
        sp += 16;
        --argc;
        // An id from the stack must lie in the script range and may not be kScriptById again,
        // which keeps this to one level of indirection. Its slot is already popped when the check
        // fails.
        if (id < kFunctionIdScriptBase || id > kFunctionIdExtensionBase || id == kScriptById) {
            VMError(e, "call to non-existent script\n");
            return sp;
        }
    }
    CCode* code = g_VMHooks.scriptCode ? g_VMHooks.scriptCode(id - kFunctionIdScriptBase) : nullptr;
    return DoCallScript(code, argc, sp, e, nullptr, nullptr);
}

char* CallExtension(VMExec* e, char* sp, int argc, int id)
{
    RValue result = MakeUndefined();
    // One element at least, so data() points at a real value even when there are no arguments.
    // Without a hook the result stays undefined.
    std::vector<RValue> args(size_t(argc > 0 ? argc : 1), MakeUndefined());
    std::memcpy(static_cast<void*>(args.data()), sp, size_t(argc) * 16);
    if (g_ExtensionHooks.extCall) g_ExtensionHooks.extCall(e->self, e->other, id, argc, args.data(), &result);
    g_pCurrentExec = e;
    return ReplaceArgs(e, sp, argc, result);
}

// Sorts an absolute id by range. The extension base itself still counts as a script id, so
// extension numbers start at 1: the base plus 1 becomes extension 1.
char* CallById(VMExec* e, char* sp, int argc, int id)
{
    if (id < kFunctionIdScriptBase) return CallBuiltin(e, sp, argc, id);
    if (id <= kFunctionIdExtensionBase) return CallScript(e, sp, argc, id);
    return CallExtension(e, sp, argc, id - kFunctionIdExtensionBase);
}

bool IsCallNumber(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// A call of a script value: the function on top, the value naming self below it, then the
// arguments.
char* CallValue(VMExec* e, char* sp, int argc)
{
    // The two extra slots are the function and the self value, which the argument count leaves
    // out.
    if (!ArgsHere(e, sp, argc + 2)) return sp;
    RValue fn = VM_Peek<RValue>(sp);
    RValue selfValue = VM_Peek<RValue>(sp + 16);
    // From here the two locals own the references, as the slots are marked raw; a path that leaves
    // has to free what they hold. Plain numbers hold none, so the numeric paths skip freeing fn.
    VM_Mark(e, sp, 32, VMTAG_RAW);
    sp += 32;
    CInstance* self = nullptr;
    if (KIND_RValue(&selfValue) == VALUE_OBJECT) self = AsInstance(selfValue.pObj);
    else if (IsCallNumber(selfValue)) self = VXKVL_FindInstance(INT32_RValue(&selfValue));
    FREE_RValue(&selfValue);
    if (IsCallNumber(fn)) {
        const int i = INT32_RValue(&fn);
        if (i >= 0 && i < the_numb) {
            RFunction* rec = &the_functions[i];
            return CallNative(e, sp, argc, rec->f_routine, self ? self : e->self, rec);
        }
        if (i >= kFunctionIdScriptBase && g_VMHooks.scriptCode && g_VMHooks.scriptCode(i - kFunctionIdScriptBase)) {
            CInstance* callerSelf = e->self;
            char* at = DoCallScript(g_VMHooks.scriptCode(i - kFunctionIdScriptBase), argc, sp, e, nullptr, nullptr);
            // Only with a frame open and no error does the named self take effect; otherwise
            // e->self is left alone.
            if (self && e->nestedCalls > 0 && !e->failed) e->self = self;
            (void)callerSelf;
            return at;
        }
        VMError(e, "attempting to call invalid function with script index %d", i);
        return ReplaceArgs(e, sp, argc, MakeUndefined());
    }
    if (KIND_RValue(&fn) != VALUE_OBJECT || !fn.pObj || fn.pObj->m_objectKind != OBJKIND_SCRIPTREF) {
        // The kind is read before the value is freed, because the message depends on it.
        const bool unset = KIND_RValue(&fn) == VALUE_UNSET;
        FREE_RValue(&fn);
        VMError(e, unset ? "Invalid callv target" : "Invalid callv target #2");
        return ReplaceArgs(e, sp, argc, MakeUndefined());
    }
    auto* ref = static_cast<CScriptRef*>(fn.pObj);
    // An object bound to the function wins over the self named on the stack, and the running self
    // is the last resort.
    if (KIND_RValue(&ref->m_boundSelf) == VALUE_OBJECT && ref->m_boundSelf.pObj)
        self = AsInstance(ref->m_boundSelf.pObj);
    if (!self) self = e->self;
    char* at = sp;
    if (ref->m_builtin) {
        // No record is passed, so the argument count goes unchecked and g_pFunction keeps its
        // current value.
        at = CallNative(e, sp, argc, ref->m_builtin, self, nullptr);
    } else if (ref->m_compiledFn) {
        RValue result = MakeUndefined();
        // Compiled functions take an array of pointers. Both vectors get their full size up front,
        // since growing copies later would leave the stored pointers dangling.
        std::vector<RValue*> ptrs(size_t(argc > 0 ? argc : 1));
        std::vector<RValue> copies(size_t(argc > 0 ? argc : 1));
        for (int i = 0; i < argc; ++i) {
            copies[size_t(i)] = VM_Peek<RValue>(sp + 16 * i);
            ptrs[size_t(i)] = &copies[size_t(i)];
        }
        ref->m_compiledFn(self, e->other, result, argc, ptrs.data());
        g_pCurrentExec = e;
        at = ReplaceArgs(e, sp, argc, result);
    } else {
        FREE_RValue(&fn);
        VMError(e, "Invalid callv target #1");
        return ReplaceArgs(e, sp, argc, MakeUndefined());
    }
    // Released only after the call, so this reference holds the function object while its code
    // runs.
    FREE_RValue(&fn);
    return at;
}

// Reports success through ok because the 0 returned on failure is also a genuine flag value.
int PopFlag(VMExec* e, char*& sp, bool* ok)
{
    *ok = VM_CanPop(e, sp, 4);
    if (!*ok) return 0;
    const int32_t v = VM_Peek<int32_t>(sp);
    VM_DropRaw(e, sp, 4);
    sp += 4;
    return v;
}

// The return value on top by type A, as a script value.
bool PopReturn(VMExec* e, char*& sp, int type, RValue* out)
{
    // Type short stands for a return without a value: width 0, nothing popped, undefined given
    // back. Another type with width 0 is an error.
    const int width = type == eVMT_Short ? 0 : ParamSizeOnStack(type);
    if (type != eVMT_Short && width == 0) {
        VMError(e, "DoRet :: Execution Engine type error");
        return false;
    }
    if (!VM_CanPop(e, sp, width)) return false;
    switch (type) {
    case eVMT_Double:
        *out = MakeReal(VM_Peek<double>(sp));
        break;
    case eVMT_Float:
        *out = MakeReal(VM_Peek<float>(sp));
        break;
    // Ints come back as reals, while longs keep their 64-bit integer kind.
    case eVMT_Int:
        *out = MakeReal(VM_Peek<int32_t>(sp));
        break;
    case eVMT_Long:
        *out = MakeInt64(VM_Peek<int64_t>(sp));
        break;
    case eVMT_Bool:
        *out = MakeBool(VM_Peek<int32_t>(sp) != 0);
        break;
    case eVMT_Variable:
        if (!VM_ValueAt(e, sp, out)) return false;
        VM_Mark(e, sp, 16, VMTAG_RAW);
        break;
    case eVMT_String:
    case eVMT_DebugString: {
        *out = MakeUndefined();
        if (!VM_StringAt(e, sp, &out->pRefString)) return false;
        VM_Mark(e, sp, 8, VMTAG_RAW);
        // The kind is set only once the string has been read, so a failed read leaves an undefined
        // value behind.
        out->kind = VALUE_STRING;
        if (!out->pRefString) VXCreateString(out, static_cast<const char*>(nullptr));
        break;
    }
    default:
        *out = MakeUndefined();
    }
    // Variables and strings had their slots marked raw above, when their reference moved to out;
    // the plain types are dropped here.
    if (type != eVMT_Variable && type != eVMT_String && type != eVMT_DebugString) VM_DropRaw(e, sp, width);
    sp += width;
    return true;
}

}  // namespace

char* DoCallLibrary(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    // The count is taken unsigned, so 0xffff means 65535 arguments and not -1.
    const int argc = int(w & 0xffff);
    if (!ArgsHere(e, sp, argc)) return sp;
    return CallBuiltin(e, sp, argc, int32_t(VM_Load32(op)));
}

char* DoCallKVL(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int argc = int(w & 0xffff);
    if (!ArgsHere(e, sp, argc)) return sp;
    return CallScript(e, sp, argc, int32_t(VM_Load32(op)));
}

char* DoCall(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int argc = int(w & 0xffff);
    if (VM_TypeA(w) == eVMT_Variable) return CallValue(e, sp, argc);
    // The operand flag is checked before op is read, as without it no id follows the word.
    if (VM_TypeA(w) != eVMT_Int || !VM_HasOperand(w)) {
        VMError(e, "DoCall :: Execution Engine type error");
        return sp;
    }
    if (!ArgsHere(e, sp, argc)) return sp;
    return CallById(e, sp, argc, int32_t(VM_Load32(op)));
}

char* DoRet(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    // The value is popped before PerformReturn leaves the frame, then pushed again for the caller.
    // In the outermost code it moves to e->result, whose old value is freed first, or is freed if
    // nobody wants it.
    RValue value;
    if (!PopReturn(e, sp, VM_TypeA(w), &value)) return sp;
    if (e->nestedCalls > 0) {
        sp = PerformReturn(sp, e);
        return VM_PushValue(e, sp, value);
    }
    if (e->result) {
        FREE_RValue(e->result);
        *e->result = value;
    } else {
        FREE_RValue(&value);
    }
    e->pc = e->codeSize;
    return sp;
}

// Gives a calling script undefined, but in the outermost code leaves e->result as it was.
char* DoExit(uint32_t, char* sp, const uint8_t*, VMExec* e)
{
    if (e->nestedCalls > 0) {
        sp = PerformReturn(sp, e);
        return VM_PushValue(e, sp, MakeUndefined());
    }
    e->pc = e->codeSize;
    return sp;
}

// Offsets count from the branch word itself, not from the one after it. A field of 0x7fffff
// sign-extends to -1 and so jumps 4 bytes back; a field of 3 jumps 12 bytes forward.
char* DoBranch(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    VM_JumpTo(e, e->curInstr + VM_BranchBytes(w));
    return sp;
}

char* DoBranchTrue(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    bool ok;
    // The flag is popped whether or not the branch is taken. PopFlag has to stand left of ok,
    // since it is what sets it.
    if (PopFlag(e, sp, &ok) != 0 && ok) VM_JumpTo(e, e->curInstr + VM_BranchBytes(w));
    return sp;
}

char* DoBranchFalse(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    bool ok;
    // Here ok matters: a failed pop also returns 0 and would otherwise be taken as a false flag
    // and jump.
    if (PopFlag(e, sp, &ok) == 0 && ok) VM_JumpTo(e, e->curInstr + VM_BranchBytes(w));
    return sp;
}
