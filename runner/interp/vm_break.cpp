// Break words (chained array access, statics, the null test, the debugger's breakpoint) and
// with-blocks, whose iteration state lives on the operand stack.
#include <initializer_list>

#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/code_call.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/with_iterator.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_variables.h"

namespace {

constexpr int kMaxArrayIndex = 32000;
const char* const kStaticsDone = "[[StaticsInitialised]]";
RefDynamicArrayOfRValue* s_savedSetContainer = nullptr;

bool PopInt(VMExec* e, char*& sp, int32_t* v)
{
    if (!VM_CanPop(e, sp, 4)) return false;
    *v = VM_Peek<int32_t>(sp);
    VM_DropRaw(e, sp, 4);
    sp += 4;
    return true;
}

// The array an element reference or a value on the stack names; for a reference, the element
// it names must itself be an array. Null (an error reported) otherwise.
RValue* ArrayHolder(VMExec* e, char* at, RValue* local, bool* isRef)
{
    *isRef = VM_Holds(e, at, 16, VMTAG_REF);
    if (*isRef) {
        *local = VM_Peek<RValue>(at);
        auto* a = static_cast<RefDynamicArrayOfRValue*>(local->ptr);
        const int i = int(local->flags);
        if (!a || i < 0 || i >= a->m_length || !a->m_pArray) {
            VXError("Variable Index [%d] out of range [%d]", i, a ? a->m_length : 0);
            return nullptr;
        }
        return &a->m_pArray[i];
    }
    if (!VM_ValueAt(e, at, local)) return nullptr;
    return local;
}

// An element reference {array, index}, holding a count on the array while it is on the stack.
void PutRef(VMExec* e, char* at, RefDynamicArrayOfRValue* a, int i)
{
    Array_IncRef(a);
    RValue r = MakeUndefined();
    r.ptr = a;
    r.flags = uint32_t(i);
    r.kind = VALUE_PTR;
    VM_Poke(at, r);
    VM_Mark(e, at, 16, VMTAG_REF);
}

void DropRef(VMExec* e, char* at)
{
    const RValue r = VM_Peek<RValue>(at);
    if (r.ptr) Array_DecRef(static_cast<RefDynamicArrayOfRValue*>(r.ptr));
    VM_Mark(e, at, 16, VMTAG_RAW);
}

char* ElementRead(char* sp, VMExec* e)
{
    int32_t i;
    if (!PopInt(e, sp, &i)) return sp;
    RValue v;
    bool isRef = false;
    RValue* holder = ArrayHolder(e, sp, &v, &isRef);
    if (!holder) return sp;
    RValue* cell = KIND_RValue(holder) == VALUE_ARRAY ? ARRAY_RVAL_RValue(holder, i) : nullptr;
    if (!cell) {
        const int len = KIND_RValue(holder) == VALUE_ARRAY && holder->pRefArray ? holder->pRefArray->m_length : 0;
        VXError("Variable Index [%d] out of range [%d]", i, len);
        return sp;
    }
    RValue copy = MakeUndefined();
    COPY_RValue(&copy, cell);
    if (isRef) DropRef(e, sp);
    else FREE_RValue(&v);
    VM_PutValue(e, sp, copy);
    return sp;
}

char* ElementWrite(char* sp, VMExec* e)
{
    int32_t i;
    if (!PopInt(e, sp, &i) || !VM_CanPop(e, sp, 32)) return sp;
    if (!VM_Holds(e, sp, 16, VMTAG_REF)) {
        VXError("Array setup incorrect");
        return sp;
    }
    RValue value;
    if (!VM_ValueAt(e, sp + 16, &value)) return sp;
    RValue ref;
    bool isRef = false;
    RValue* holder = ArrayHolder(e, sp, &ref, &isRef);
    if (!holder) return sp;
    RValue* cell = KIND_RValue(holder) == VALUE_ARRAY ? ARRAY_LVAL_RValue(holder, i) : nullptr;
    if (!cell) {
        VXError("Variable Index [%d] out of range [%d]", i, 0);
        return sp;
    }
    {
        GCContextGuard hold(holder->pRefArray);
        FREE_RValue(cell);
        COPY_RValue(cell, &value);
    }
    g_pArraySetContainer = nullptr;
    DropRef(e, sp);
    FREE_RValue(&value);
    VM_Mark(e, sp + 16, 16, VMTAG_RAW);
    return sp + 32;
}

char* NestedReference(char* sp, VMExec* e)
{
    int32_t i;
    if (!PopInt(e, sp, &i)) return sp;
    RValue v;
    bool isRef = false;
    RValue* holder = ArrayHolder(e, sp, &v, &isRef);
    if (!holder) return sp;
    if (KIND_RValue(holder) != VALUE_ARRAY || !holder->pRefArray) {
        VXError("variable is not an array");
        return sp;
    }
    if (i < 0) {
        VXError("Variable Index [%d] out of range [%d]", i, holder->pRefArray->m_length);
        return sp;
    }
    Array_SetOwner(holder->pRefArray);
    RValue* cell = ARRAY_LVAL_RValue(holder, i);
    if (!cell) {
        VXError("Variable Index [%d] out of range [%d]", i, holder->pRefArray->m_length);
        return sp;
    }
    if (KIND_RValue(cell) != VALUE_ARRAY) {
        FREE_RValue(cell);
        RValue fresh = MakeUndefined();
        fresh.pRefArray = ARRAY_RefAlloc();
        fresh.kind = VALUE_ARRAY;
        *cell = fresh;
    }
    RefDynamicArrayOfRValue* array = holder->pRefArray;
    g_pArraySetContainer = cell->pRefArray;
    Array_IncRef(array);
    if (isRef) DropRef(e, sp);
    else FREE_RValue(&v);
    PutRef(e, sp, array, i);
    Array_DecRef(array);
    return sp;
}

VXObjectBase* StaticOf(VMExec* e) { return e->ccode ? e->ccode->GetStatic() : nullptr; }

char* Breakpoint(uint32_t w, char* sp, VMExec* e, bool rewind)
{
    (void)w;
    auto* base = reinterpret_cast<const uint8_t*>(e->code);
    const uint32_t* address = reinterpret_cast<const uint32_t*>(base + e->curInstr);
    bool pause = true;
    if (VMBreakpoint* b = VM::GetBreakpoint(address); b && b->condition && g_VMHooks.conditionHolds) {
        const bool wasError = Code_Error_Occured;
        pause = g_VMHooks.conditionHolds(b->condition, b->conditionLength);
        if (Code_Error_Occured && !wasError) {
            pause = true;
            Code_Error_Occured = false;
        }
    }
    if (rewind) e->pc = e->curInstr;
    VM::ClearBreakpointsFromMemory();
    if (pause && g_VMHooks.debuggerActive && g_VMHooks.debuggerActive() && g_VMHooks.debuggerLoop)
        g_VMHooks.debuggerLoop();
    // The instruction the breakpoint covers runs now, operand and all.
    if (e->pc + 4 > e->codeSize) return sp;
    const uint32_t word = VM_Load32(base + e->pc);
    if (VM_IsBreak(word) && VM_Low16(word) == 0) {
        VMError(e, "a breakpoint at %d covers no instruction", e->pc);
        return sp;
    }
    if (VM_InstructionSize(word) > e->codeSize - e->pc) {
        VMError(e, "an instruction at %d runs past the code", e->pc);
        return sp;
    }
    e->curInstr = e->pc;
    e->nextInstr = e->buffer->m_pJumpBuffer[e->pc / 4] + 1;
    const uint8_t* operand = base + e->pc + 4;
    e->pc += VM_InstructionSize(word);
    sp = g_instructions[VM_Opcode(word)](word, sp, operand, e);
    VM::WriteBreakpointsToMemory();
    return sp;
}

// With-block records, from the stack pointer up, in 8-byte entries.
using Entry = intptr_t;

char* PushRecord(char* sp, VMExec* e, std::initializer_list<Entry> entries)
{
    sp = VM_Reserve(e, sp, int64_t(sizeof(Entry) * entries.size()));
    sp -= Entry(sizeof(Entry) * entries.size());
    int k = 0;
    for (Entry v : entries) {
        char* at = sp + sizeof(Entry) * size_t(k);
        VM_Poke(at, v);
        VM_Mark(e, at, int(sizeof(Entry)), k == 0 ? VMTAG_RECORD_HEAD : VMTAG_RECORD_PART);
        ++k;
    }
    return sp;
}

Entry Ptr(const void* p) { return reinterpret_cast<Entry>(p); }

void SetSelf(VMExec* e, VXObjectBase* self, VXObjectBase* other)
{
    e->self = AsInstance(self);
    e->other = AsInstance(other);
}

char* Skip(char* sp, VMExec* e, int target)
{
    sp = PushRecord(sp, e, {0, Ptr(e->other), Ptr(e->self)});
    VM_JumpTo(e, target);
    return sp;
}

char* Enter(char* sp, VMExec* e, VXObjectBase** list, int count, VXObjectBase* last, int target)
{
    VXObjectBase* prevSelf = AsObject(e->self);
    VXObjectBase* prevOther = AsObject(e->other);
    if (count <= 0) {
        VXFree(list);
        return Skip(sp, e, target);
    }
    if (count == 1) {
        VXFree(list);
        sp = PushRecord(sp, e, {0, Ptr(prevOther), Ptr(prevSelf)});
        SetSelf(e, last, prevSelf);
        return sp;
    }
    if (count == 2) {
        VXObjectBase* first = list[1];
        VXFree(list);
        sp = PushRecord(sp, e, {Ptr(last), 0, Ptr(prevOther), Ptr(prevSelf)});
        SetSelf(e, first, prevSelf);
        return sp;
    }
    // Three or more: the list holds null then all but the last, taken from its end backward.
    sp = PushRecord(sp, e, {-1, Ptr(list + count), Ptr(list), Ptr(prevOther), Ptr(prevSelf)});
    SetSelf(e, last, prevSelf);
    return sp;
}

int Gather(int target, VXObjectBase*** list, VXObjectBase** last)
{
    *list = nullptr;
    *last = nullptr;
    if (target == VMT_ALL) return g_WithHooks.gatherAll ? g_WithHooks.gatherAll(list, last) : 0;
    if (target >= TARGET_INSTANCE_BASE) {
        *last = g_WithHooks.findActive ? g_WithHooks.findActive(target) : nullptr;
        return *last ? 1 : 0;
    }
    return g_WithHooks.gatherObject ? g_WithHooks.gatherObject(target, list, last) : 0;
}

bool IsNumber(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_STRING;
}

}  // namespace

char* DoBreak(uint32_t w, int, char* sp, const uint8_t*, VMExec* e, bool rewind)
{
    const int sub = VM_Low16(w);
    switch (sub) {
    case 0:
        return Breakpoint(w, sp, e, rewind);
    case -1: {
        if (!VM_CanPop(e, sp, 4)) return sp;
        const int32_t i = VM_Peek<int32_t>(sp);
        if (i < 0) VMError(e, "Array index must be positive");
        else if (i >= kMaxArrayIndex) VMError(e, "Array index must be < %d", kMaxArrayIndex);
        return sp;
    }
    case -2:
        return ElementRead(sp, e);
    case -3:
        return ElementWrite(sp, e);
    case -4:
        return NestedReference(sp, e);
    case -5: {
        int32_t owner;
        if (PopInt(e, sp, &owner)) g_CurrentArrayOwner = owner;
        return sp;
    }
    case -6: {
        VXObjectBase* st = StaticOf(e);
        const RValue* done = st ? st->FindValue(kStaticsDone) : nullptr;
        return VM_PushRaw(e, sp, int32_t(done && KIND_RValue(done) != VALUE_UNSET ? 1 : 0));
    }
    case -7:
        if (VXObjectBase* st = StaticOf(e)) st->Add(kStaticsDone, 1.0, 0);
        return sp;
    case -8:
        s_savedSetContainer = g_pArraySetContainer;
        return sp;
    case -9:
        g_pArraySetContainer = s_savedSetContainer;
        s_savedSetContainer = nullptr;
        return sp;
    case -10: {
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return sp;
        const bool isNull = (KIND_RValue(&v) == VALUE_PTR && !v.ptr) || KIND_RValue(&v) == VALUE_UNDEFINED;
        return VM_PushRaw(e, sp, int32_t(isNull ? 1 : 0));
    }
    default:
        VMError(e, "Unhandled break instruction %08x", w);
        return sp;
    }
}

char* DoPushEnv(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const int target = e->curInstr + VM_BranchBytes(w);
    VXObjectBase* prevSelf = AsObject(e->self);
    if (w & 0x800000u) {
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return sp;
        VM_Mark(e, sp, 16, VMTAG_RAW);
        sp += 16;
        if (KIND_RValue(&v) != VALUE_OBJECT || !v.pObj) {
            FREE_RValue(&v);
            VMError(e, "FOo");
            return Skip(sp, e, target);
        }
        return Enter(sp, e, nullptr, 1, v.pObj, target);
    }
    int32_t t;
    if (!PopInt(e, sp, &t)) return sp;
    if (t == VMT_STACK_INSTANCE) {
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return sp;
        VM_Mark(e, sp, 16, VMTAG_RAW);
        sp += 16;
        if (KIND_RValue(&v) == VALUE_OBJECT && v.pObj) return Enter(sp, e, nullptr, 1, v.pObj, target);
        if (!IsNumber(v)) {
            FREE_RValue(&v);
            VXError("invalid with reference");
            return Skip(sp, e, target);
        }
        t = INT32_RValue(&v);
        FREE_RValue(&v);
    }
    switch (t) {
    case VMT_SELF:
    case VMT_BUILTIN:
        return Enter(sp, e, nullptr, 1, prevSelf, target);
    case VMT_OTHER: {
        sp = PushRecord(sp, e, {0, Ptr(e->other), Ptr(e->self)});
        SetSelf(e, AsObject(e->other), prevSelf);
        return sp;
    }
    case VMT_GLOBAL:
        VMError(e, "Cannot use global in with statement");
        return Skip(sp, e, target);
    case VMT_LOCAL:
        VMError(e, "Cannot use local in with statement");
        return Skip(sp, e, target);
    default:
        break;
    }
    if (t < 0 && t != VMT_ALL) return Skip(sp, e, target);
    VXObjectBase** list = nullptr;
    VXObjectBase* last = nullptr;
    const int count = Gather(t, &list, &last);
    return Enter(sp, e, list, count, last, target);
}

char* DoPopEnv(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (!VM_CanPop(e, sp, 3 * int64_t(sizeof(Entry)))) return sp;
    if (!VM_Holds(e, sp, int(sizeof(Entry)), VMTAG_RECORD_HEAD)) {
        VMError(e, "no with-block to end in %s at %d", e->name ? e->name : "<code>", e->curInstr);
        return sp;
    }
    const Entry top = VM_Peek<Entry>(sp);
    const int form = top == -1 ? 5 : top == 0 ? 3 : 4;
    if (!VM_CanPop(e, sp, form * int64_t(sizeof(Entry)))) return sp;
    for (int k = 1; k < form; ++k)
        if (!VM_Holds(e, sp + sizeof(Entry) * size_t(k), int(sizeof(Entry)), VMTAG_RECORD_PART)) {
            VMError(e, "a with-block record is broken in %s at %d", e->name ? e->name : "<code>", e->curInstr);
            return sp;
        }
    auto entry = [&](int k) { return VM_Peek<Entry>(sp + sizeof(Entry) * size_t(k)); };
    auto restore = [&]() {
        e->other = reinterpret_cast<CInstance*>(entry(form - 2));
        e->self = reinterpret_cast<CInstance*>(entry(form - 1));
        if (form == 5) VXFree(reinterpret_cast<void*>(entry(2)));
        VM_Mark(e, sp, int(sizeof(Entry)) * form, VMTAG_RAW);
        return sp + sizeof(Entry) * size_t(form);
    };
    if (((w >> 16) & 0xff) == 0xf0) return restore();
    if (form == 3) return restore();
    if (form == 4) {
        e->self = reinterpret_cast<CInstance*>(top);
        VM_Mark(e, sp, int(sizeof(Entry)), VMTAG_RAW);
        sp += sizeof(Entry);
        VM_Mark(e, sp, int(sizeof(Entry)), VMTAG_RECORD_HEAD);
        VM_JumpTo(e, e->curInstr + VM_BranchBytes(w));
        return sp;
    }
    auto** cursor = reinterpret_cast<VXObjectBase**>(entry(1));
    --cursor;
    if (*cursor == nullptr) return restore();
    e->self = AsInstance(*cursor);
    VM_Poke(sp + sizeof(Entry), Ptr(cursor));
    VM_JumpTo(e, e->curInstr + VM_BranchBytes(w));
    return sp;
}
