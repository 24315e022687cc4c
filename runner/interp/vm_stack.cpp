// Moving values between the stack and everything else: constants, variables of every scope,
// and the duplicate, swap and discard instructions.
#include <cstdio>
#include <vector>

#include "runner/builtins/interp_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_variables.h"
#include "runner/script/js_throw.h"

namespace {

// Each handler takes the instruction word and the stack pointer and answers the new pointer; the
// stack grows downward, so a push lowers `sp` and a pop raises it. Marks kept beside the stack
// words tell raw numbers, script values, strings and array references apart, and bytes, marks and
// reference counts have to change together. Variable access decodes a reference with VM_DecodeRef,
// which can move `sp`, reads or writes through it, then gives it back with VM_ReleaseRef. Failures
// are reported through VMError, and a failed variable read generally leaves undefined on the stack
// as its result.
char* PushValue(VMExec* e, char* sp, const RValue& v) { return VM_PushValue(e, sp, v); }

// A null `text` still pushes an 8-byte string entry, holding a null pointer. Code that takes
// strings off the stack has to allow for it, as PopStored, DoPopNull and DoDup do.
char* PushString(VMExec* e, char* sp, const char* text)
{
    RefString* s = text ? new RefString(text) : nullptr;
    sp -= 8;
    VM_Poke(sp, s);
    VM_Mark(e, sp, 8, VMTAG_STRING);
    return sp;
}

// Used for error messages only; the fallback keeps a null pointer out of `%s`.
const char* TargetName(VMExec* e, int target)
{
    const char* n = Variable_GetObjectName(e->self, e->other, target);
    return n ? n : "<unknown>";
}

// Picks the message from the global flags the failed read left behind, so it must run before
// anything else resets them. An index out of range takes precedence over a missing instance.
void ReportReadFailure(VMExec* e, const VMVarRef& r)
{
    const char* name = VM_VarName(r.slot);
    if (g_fIndexOutOfRange)
        VMError(e, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                g_nIndexOutOfRange1, g_nMaxIndexRange1, r.target, name, r.slot, r.index);
    else if (g_fInstanceNotFound)
        VMError(e, "Unable to find any instance for object index '%d' name '%s'", r.target, TargetName(e, r.target));
    else VMError(e, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", r.target, name, r.slot, r.index);
}

// The value a store takes, popped by type B; false when the type is not one a store takes.
bool PopStored(VMExec* e, char*& sp, int type, bool keepLong, RValue* out, bool* isDelete)
{
    *isDelete = false;
    // A delete or an undefined store has no value on the stack, so it pops nothing.
    const int width = type == eVMT_Delete || type == eVMT_Undefined ? 0 : ParamSizeOnStack(type);
    if (type == eVMT_Float || type == eVMT_DebugString || type > eVMT_Undefined || width < 0) {
        VMError(e, "Pop :: Execution Engine");
        return false;
    }
    if (!VM_CanPop(e, sp, width)) return false;
    switch (type) {
    case eVMT_Double:
        *out = MakeReal(VM_Peek<double>(sp));
        break;
    case eVMT_Int:
        *out = MakeReal(VM_Peek<int32_t>(sp));
        break;
    // A long survives as int64 only with `keepLong`, which Store passes for the layout whose
    // reference lies on top; otherwise it becomes a real and can lose precision beyond 2^53.
    case eVMT_Long:
        *out = keepLong ? MakeInt64(VM_Peek<int64_t>(sp)) : MakeReal(double(VM_Peek<int64_t>(sp)));
        break;
    case eVMT_Bool:
        *out = MakeBool(VM_Peek<int32_t>(sp) != 0);
        break;
    case eVMT_Variable:
        if (!VM_ValueAt(e, sp, out)) return false;
        break;
    case eVMT_String: {
        *out = MakeUndefined();
        // `out` becomes a string only after the read succeeds; until then it is undefined and
        // harmless to free.
        if (!VM_StringAt(e, sp, &out->pRefString)) return false;
        out->kind = VALUE_STRING;
        // An entry with a null holder is given a string made from null text, so the store does not
        // pass on a string value without a holder.
        if (!out->pRefString) VXCreateString(out, static_cast<const char*>(nullptr));
        break;
    }
    case eVMT_Delete:
        *isDelete = true;
        *out = MakeUndefined();
        break;
    // An eVMT_Undefined store arrives here and yields an unset value, which Store turns into a
    // ReferenceError in a JS project.
    default:
        *out = MakeUnset();
        break;
    }
    if (type != eVMT_Variable && type != eVMT_String) VM_DropRaw(e, sp, width);
    sp += width;
    return true;
}

// Type A gives the stack layout and type B the type of the stored value. A delete uses the same
// path with no value and pushes its outcome as an int.
char* Store(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int layout = VM_TypeA(w), vtype = VM_TypeB(w);
    RValue value = MakeUndefined();
    bool isDelete = false;
    VMVarRef r;
    // In the eVMT_Int layout the value lies above the reference's operands, so it is popped first;
    // in the other layout the reference comes off first. Whichever was obtained first has to be
    // given back when the second step fails.
    if (layout == eVMT_Int) {
        if (!PopStored(e, sp, vtype, false, &value, &isDelete)) return sp;
        if (!VM_DecodeRef(w, op, sp, e, r)) {
            FREE_RValue(&value);
            return sp;
        }
    } else {
        if (!VM_DecodeRef(w, op, sp, e, r)) return sp;
        if (!PopStored(e, sp, vtype, true, &value, &isDelete)) {
            VM_ReleaseRef(r);
            return sp;
        }
    }
    // Storing what was never set is an error the script can catch.
    if (g_fIsJSProject && !isDelete && KIND_RValue(&value) == VALUE_UNSET) {
        char text[512];
        std::snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value", VM_VarName(r.slot));
        // The throw leaves this function, so the reference is released beforehand. The value is
        // unset and holds nothing to free, and the message has already been copied into `text`.
        VM_ReleaseRef(r);
        JSThrowReferenceError(text);
    }
    // Cleared first so that the checks after the write see only what this write did.
    g_fIndexOutOfRange = false;
    bool deleted = false;
    // A null value pointer asks for deletion, with the outcome in `deleted`.
    const bool ok = VM_WriteVar(e, r, isDelete ? nullptr : &value, &deleted);
    if (isDelete) {
        // Deletion answers 1 or 0 and reports no error here when nothing was deleted.
        sp = VM_PushRaw(e, sp, int32_t(deleted ? 1 : 0));
    } else if (!e->failed && (!ok || g_fIndexOutOfRange)) {
        if (g_fIndexOutOfRange)
            VMError(e, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                    g_nIndexOutOfRange1, g_nMaxIndexRange1, r.target, VM_VarName(r.slot), r.slot, r.index);
        else VMError(e, "Pop :: Execution Error - Variable set failed %s - read only variable?", VM_VarName(r.slot));
    }
    FREE_RValue(&value);
    VM_ReleaseRef(r);
    return sp;
}

// Trades the top entry, whose size comes from type B, with the one `k` words further down, then
// moves `sp` by the amount held in the word. With low 16 bits 0x0204, k is 4, so the partner
// starts 16 bytes down, and the final move is 8 bytes.
char* Swap(uint32_t w, char* sp, VMExec* e)
{
    const int n = ParamSizeOnStack(VM_TypeB(w));
    // The low byte is a signed count of 4-byte words; a negative one is refused below.
    const int k = int(int8_t(w & 0xff));
    const int64_t at = int64_t(4) * k;
    if (at < 0 || !VM_CanPop(e, sp, at + n) || !VM_CanPop(e, sp, n)) {
        // VM_CanPop may already have reported the failure, so the message is raised only when
        // nothing has failed yet.
        if (!e->failed) VMError(e, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    // Whole entries of one kind trade places, so what the words hold stays as marked.
    const uint8_t kind = n == 16 ? VMTAG_VALUE : VM_TypeB(w) == eVMT_String ? VMTAG_STRING : VMTAG_RAW;
    if (!VM_Holds(e, sp, n, kind) || !VM_Holds(e, sp + at, n, kind)) {
        VMError(e, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    char top[16];
    std::memcpy(top, sp, size_t(n));
    std::memmove(sp, sp + at, size_t(n));
    std::memcpy(sp + at, top, size_t(n));
    // The upper byte of the low 16 bits counts words: shifting by 6 instead of 8 multiplies it by
    // 4, and the mask removes the two bits left over from the lower byte.
    const int move = (VM_Low16(w) >> 6) & ~3;
    if (move > 0 && !VM_CanPop(e, sp, move)) return sp;
    if (move < 0) {
        sp = VM_Reserve(e, sp, -move);
        // A negative move opens new words on the stack. They are marked raw so that no old mark
        // makes them look like values to release.
        for (char* p = sp + move; p < sp; p += 4) *VM_Tag(e, p) = VMTAG_RAW;
    }
    return sp + move;
}

}  // namespace

char* DoPush(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    GCContextGuard hold(nullptr);
    const int type = VM_TypeA(w);
    // A constant is the word's operand: one that has none reads nothing beyond it.
    if (type <= eVMT_DebugString && type != eVMT_Variable && !VM_HasOperand(w)) {
        VMError(e, "Push :: Execution Error - Instruction malformed");
        return sp;
    }
    switch (type) {
    case eVMT_Double:
    case eVMT_Long:
        // A double and a long are both copied as 64 bits, without conversion.
        return VM_PushRaw(e, sp, VM_Peek<uint64_t>(reinterpret_cast<const char*>(op)));
    case eVMT_Float:
    case eVMT_Int:
    case eVMT_Bool:
        // The 32 bits go over unchanged, so a float stays a float bit pattern.
        return VM_PushRaw(e, sp, VM_Load32(op));
    case eVMT_String: {
        const int32_t i = int32_t(VM_Load32(op));
        const char* text = g_VMHooks.stringText ? g_VMHooks.stringText(i) : nullptr;
        // A missing table hook and an unknown index are handled alike: an error, and nothing
        // pushed.
        if (!text) {
            VMError(e, "string %d is not in the string table", i);
            return sp;
        }
        return PushString(e, sp, text);
    }
    case eVMT_DebugString: {
        const int32_t i = int32_t(VM_Load32(op));
        // An index outside the debug table pushes a null string entry without raising an error.
        return PushString(e, sp, i >= 0 && i < g_nDebugPatchStrings ? g_ppDebugPatchStrings[i] : nullptr);
    }
    case eVMT_Short:
        return VM_PushRaw(e, sp, int32_t(VM_Low16(w)));
    case eVMT_Variable: {
        VMVarRef r;
        if (!VM_DecodeRef(w, op, sp, e, r)) return sp;
        RValue out;
        const bool ok = VM_ReadVar(e, r, &out);
        // The reference is given back as soon as the read is done; the error reports further down
        // use only its target, slot and index.
        VM_ReleaseRef(r);
        if (e->failed) {
            FREE_RValue(&out);
            // The read's operands are already gone, so undefined takes the place of the result and
            // later instructions still find an entry.
            return PushValue(e, sp, MakeUndefined());
        }
        // A read that found no instance or an index out of range says so before anything else.
        if (!ok && (g_fIndexOutOfRange || g_fInstanceNotFound)) {
            FREE_RValue(&out);
            ReportReadFailure(e, r);
            return PushValue(e, sp, MakeUndefined());
        }
        // A JS project lets an unset value through onto the stack; discarding it with DoPopNull
        // then raises a ReferenceError.
        if (KIND_RValue(&out) == VALUE_UNSET && !g_fIsJSProject) {
            VMError(e, "Variable %s.%s(%d, %d) not set before reading it.", TargetName(e, r.target), VM_VarName(r.slot),
                    r.slot, r.index);
            return PushValue(e, sp, MakeUndefined());
        }
        if (!ok) {
            FREE_RValue(&out);
            ReportReadFailure(e, r);
            return PushValue(e, sp, MakeUndefined());
        }
        // A reference read answers the address of an element: it goes on the stack as the
        // array and the index, which chained writes check again when they use them.
        RefDynamicArrayOfRValue* a = g_pArraySetContainer;
        // Only an address inside the current container's elements is turned into an array and
        // index. If it equals m_pArray + 3, `index` is 3 and travels in `flags`.
        if (r.reference && KIND_RValue(&out) == VALUE_PTR && a && a->m_pArray && out.ptr >= a->m_pArray &&
            out.ptr < a->m_pArray + a->m_length) {
            const int index = int(static_cast<RValue*>(out.ptr) - a->m_pArray);
            // The stack entry holds its own reference to the array, which DoPopNull gives back
            // when the entry is discarded.
            Array_IncRef(a);
            RValue ref = MakeUndefined();
            ref.ptr = a;
            ref.flags = uint32_t(index);
            ref.kind = VALUE_PTR;
            sp = VM_PushValue(e, sp, ref);
            // The mark has to follow the push, and it is what tells DoPopNull to release an array
            // rather than an ordinary value.
            VM_Mark(e, sp, 16, VMTAG_REF);
            return sp;
        }
        return PushValue(e, sp, out);
    }
    // Any other type pushes nothing and raises no error.
    default:
        return sp;
    }
}

char* DoPushLocal(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    // The low 27 bits are the slot. A word without an operand gives -1, which falls into the
    // not-set error instead of reading past the word.
    const int slot = VM_HasOperand(w) ? int(VM_Load32(op) & 0x07ffffffu) : -1;
    const RValue* cell = e->locals && slot >= 0 ? e->locals->InternalReadVXVar(slot) : nullptr;
    if (!cell || KIND_RValue(cell) == VALUE_UNSET) {
        const char* n = Code_Variable_Find_Name(nullptr, VMT_LOCAL, slot);
        VMError(e, "local variable %s(%d) not set before reading it.", n ? n : "<unknown>", slot);
        return PushValue(e, sp, MakeUndefined());
    }
    RValue v = MakeUndefined();
    // The cell still belongs to the locals table, so the stack gets a copy with its own reference.
    COPY_RValue(&v, cell);
    return PushValue(e, sp, v);
}

// Works as DoPushLocal does, on the global object: a missing object, a missing cell and an unset
// cell all raise the same error and push undefined.
char* DoPushGlobal(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int slot = VM_HasOperand(w) ? int(VM_Load32(op) & 0x07ffffffu) : -1;
    const RValue* cell = g_pGlobal && slot >= 0 ? g_pGlobal->InternalReadVXVar(slot) : nullptr;
    if (!cell || KIND_RValue(cell) == VALUE_UNSET) {
        VMError(e, "global variable name '%s' index (%d) not set before reading it.", VM_VarName(slot), slot);
        return PushValue(e, sp, MakeUndefined());
    }
    RValue v = MakeUndefined();
    COPY_RValue(&v, cell);
    return PushValue(e, sp, v);
}

char* DoPushBuiltin(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int row = VM_HasOperand(w) ? int(VM_Load32(op) & 0x07ffffffu) : -1;
    if (row < 0 || row >= builtin_numb) {
        VMError(e, "DoPushBuiltin :: variable index is out of range %d max is %d", row, builtin_numb);
        return PushValue(e, sp, MakeUndefined());
    }
    // Real 0 is the answer when the row has no getter, or when an instance row is read with no
    // running instance.
    RValue v = MakeReal(0);
    RVariableRoutine* r = Variable_BuiltIn_Row(row);
    // An instance row reads the running instance: its getter has nothing else to read.
    CInstance* inst = row < g_nStartGlobalVariables ? e->self : nullptr;
    if (r && r->f_get_routine && (inst || row >= g_nStartGlobalVariables))
        r->f_get_routine(inst, ARRAY_INDEX_NO_INDEX, &v);
    return PushValue(e, sp, v);
}

char* DoPushImmediate(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    return VM_PushRaw(e, sp, int32_t(VM_Low16(w)));
}

// Type A chooses the form: eVMT_Short rearranges the stack, while the other two are the store
// layouts that Store tells apart.
char* DoPop(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    switch (VM_TypeA(w)) {
    case eVMT_Short:
        return Swap(w, sp, e);
    case eVMT_Int:
    case eVMT_Variable:
        return Store(w, sp, op, e);
    default:
        VMError(e, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
}

// Flag bits in the operand decide what lies above the value. With 0xA0000005 nothing does and slot
// 5 is written directly; with 0x20000005 a 4-byte array index is popped first; with 0x00000005 the
// index and one further word come off.
char* DoPopLocalVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const uint32_t v = VM_Load32(op);
    int index = ARRAY_INDEX_NO_INDEX;
    if (!(v & 0x80000000u)) {
        if (!VM_CanPop(e, sp, 4)) return sp;
        index = VM_Peek<int32_t>(sp);
        VM_DropRaw(e, sp, 4);
        sp += 4;
    }
    // This word is discarded unread; it has to come off so that `sp` reaches the value.
    if (!(v & (1u << 29))) {
        if (!VM_CanPop(e, sp, 4)) return sp;
        VM_DropRaw(e, sp, 4);
        sp += 4;
    }
    RValue value;
    if (!VM_ValueAt(e, sp, &value)) return sp;
    sp += 16;
    if (VXObjectBase* locals = VM_Locals(e)) Variable_SetValue_Direct_Any(locals, int(v & 0x07ffffffu), index, &value);
    (void)w;
    // The value is released whether or not there was a locals object to store it in.
    FREE_RValue(&value);
    return sp;
}

char* DoPopNull(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    // Break instructions arrive at this handler too and are passed on before the type is looked
    // at.
    if (VM_IsBreak(w)) return DoBreak(w, 0, sp, op, e, true);
    const int type = VM_TypeA(w);
    switch (type) {
    case eVMT_Double:
    case eVMT_Long:
    case eVMT_Float:
    case eVMT_Int:
    case eVMT_Bool: {
        const int n = ParamSizeOnStack(type);
        if (!VM_CanPop(e, sp, n)) return sp;
        VM_DropRaw(e, sp, n);
        return sp + n;
    }
    case eVMT_Variable: {
        RValue v;
        // A reference entry is tested for first because its pointer is an array and its flags an
        // index; it is released with Array_DecRef, not as a script value.
        if (VM_Holds(e, sp, 16, VMTAG_REF)) {
            v = VM_Peek<RValue>(sp);
            if (v.ptr) Array_DecRef(static_cast<RefDynamicArrayOfRValue*>(v.ptr));
            VM_Mark(e, sp, 16, VMTAG_RAW);
            return sp + 16;
        }
        if (!VM_ValueAt(e, sp, &v)) return sp;
        // The kind is noted before the value is freed, since the decision to throw is taken
        // afterwards.
        const bool unset = KIND_RValue(&v) == VALUE_UNSET;
        FREE_RValue(&v);
        // Marking precedes the throw, so the unwinding does not release the same entry again.
        VM_Mark(e, sp, 16, VMTAG_RAW);
        if (unset) JSThrowReferenceError("DoPopNull : Could not find variable");
        return sp + 16;
    }
    case eVMT_String: {
        RefString* s = nullptr;
        if (!VM_StringAt(e, sp, &s)) return sp;
        if (s) s->dec();
        VM_Mark(e, sp, 8, VMTAG_RAW);
        return sp + 8;
    }
    default:
        return sp;
    }
}

char* DoDup(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const int t = int((w >> 16) & 0xff);
    // Type codes above 6 leave the stack as it is, without an error.
    if (t > 6) return sp;
    const int width = ParamSizeOnStack(t);
    const uint8_t kind = t == eVMT_Variable ? VMTAG_VALUE : t == eVMT_String ? VMTAG_STRING : VMTAG_RAW;
    if (w & 0x8000u) {
        if (t != eVMT_Int && t != eVMT_Variable) {
            VMError(e, "Argument type %d currently unhandled by DoDup swap mode", t);
            return sp;
        }
        // Swap mode moves the top `c` entries beneath the next `m`. Low bits 0x8802 give c = 2 and
        // m = 1, so a, b, c from the top down become c, a, b.
        const int c = int(w & 0x7ff), m = int((w >> 11) & 0xf);
        const int64_t top = int64_t(c) * width, below = int64_t(m) * width;
        if (!VM_CanPop(e, sp, top + below)) return sp;
        // Entries of one kind and width change places: their marks stay as they are.
        for (int i = 0; i < c + m; ++i)
            if (!VM_Holds(e, sp + int64_t(i) * width, width, kind)) {
                VMError(e, "DoDup :: the entries to swap are not all of type %d", t);
                return sp;
            }
        // The upper block is saved first because moving the lower one up overwrites it; memmove is
        // needed since the two ranges can overlap.
        std::vector<char> keep(static_cast<size_t>(top), 0);
        std::memcpy(keep.data(), sp, size_t(top));
        std::memmove(sp, sp + top, size_t(below));
        std::memcpy(sp + below, keep.data(), size_t(top));
        return sp;
    }
    // The count is stored less one, so 0 copies a single entry.
    const int n = int(w & 0x7fff) + 1;
    const int64_t bytes = int64_t(n) * width;
    if (!VM_CanPop(e, sp, bytes)) return sp;
    for (int i = 0; i < n; ++i)
        if (!VM_Holds(e, sp + int64_t(i) * width, width, kind)) {
            VMError(e, "DoDup :: the entries to copy are not all of type %d", t);
            return sp;
        }
    sp = VM_Reserve(e, sp, bytes);
    if (e->failed) return sp;
    // Taken after VM_Reserve, whose answer replaces `sp`; a pointer saved earlier might no longer
    // match the stack.
    char* from = sp;
    sp -= bytes;
    std::memcpy(sp, from, size_t(bytes));
    for (int i = 0; i < n; ++i) VM_Mark(e, sp + int64_t(i) * width, width, kind);
    // The byte copy duplicated pointers without counting them. Each new entry now gets its own
    // reference, or releasing both copies would give back the same one twice. `v` is not freed,
    // because its reference belongs to the original entry.
    if (t == eVMT_Variable) {
        for (int i = 0; i < n; ++i) {
            RValue v = VM_Peek<RValue>(sp + 16 * i);
            RValue copy = MakeUndefined();
            COPY_RValue(&copy, &v);
            VM_Poke(sp + 16 * i, copy);
        }
    } else if (t == eVMT_String) {
        for (int i = 0; i < n; ++i)
            if (RefString* s = VM_Peek<RefString*>(sp + 8 * i)) s->inc();
    }
    return sp;
}
