// Handlers the pre-decoding puts in place of the general ones for the shapes of instruction that
// loops and updates run most: a variable of self read or written with the target in the word and
// no index, a number constant pushed, the arithmetic and comparisons of reals. Each serves only
// the case it is named for, where every operand is what the word says and the stack holds it, and
// hands everything else to the general handler, which does the same with every check and message.
#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/code_call.h"
#include "runner/interp/vm_fast.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_operands.h"

namespace {

bool IsRealKind(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_BOOL;
}

// A double entry, or a variable holding a real or a bool, read as a double; false for anything
// else (or too little on the stack), which the general handler serves.
[[gnu::always_inline]] inline bool RealAt(VMExec* e, const char* at, int type, double* out)
{
    if (type == eVMT_Double) {
        if (!VM_Holds(e, at, 8, VMTAG_RAW)) return false;
        *out = VM_Peek<double>(at);
        return true;
    }
    if (!VM_Holds(e, at, 16, VMTAG_VALUE)) return false;
    const RValue v = VM_Peek<RValue>(at);
    if (!IsRealKind(v)) return false;
    *out = v.val;
    return true;
}

int WidthOf(int type) { return type == eVMT_Double ? 8 : 16; }

// Both operands of a two-operand word whose types are double or variable, right (type A) on
// top; false when the general handler must serve it. `past` is where the operands end.
[[gnu::always_inline]] inline bool RealPair(uint32_t w, char* sp, VMExec* e, double* left, double* right, char** past)
{
    const int ta = VM_TypeA(w), tb = VM_TypeB(w);
    const int wa = WidthOf(ta), wb = WidthOf(tb);
    if (VM_Depth(e, sp) < wa + wb) return false;
    if (!RealAt(e, sp, ta, right) || !RealAt(e, sp + wa, tb, left)) return false;
    *past = sp + wa + wb;
    return true;
}

[[gnu::always_inline]] inline char* PushReal(uint32_t w, char* past, VMExec* e, double d)
{
    if (VM_TypeA(w) == eVMT_Variable || VM_TypeB(w) == eVMT_Variable) return VM_PushValue(e, past, MakeReal(d));
    return VM_PushRaw(e, past, d);
}

bool IsRealOperandType(int t) { return t == eVMT_Double || t == eVMT_Variable; }

}  // namespace

char* DoPushSelfVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int slot = VM_SlotOf(VM_Load32(op));
    RValue v;
    if (Variable_GetValue_InPlace(AsObject(e->self), slot, ARRAY_INDEX_NO_INDEX, &v)) [[likely]] {
        g_fInstanceNotFound = false;
        return VM_PushValue(e, sp, v);
    }
    return DoPush(w, sp, op, e);
}

char* DoPopSelfVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const int slot = VM_SlotOf(VM_Load32(op));
    if (VM_Depth(e, sp) >= 16 && VM_Holds(e, sp, 16, VMTAG_VALUE)) [[likely]] {
        const RValue value = VM_Peek<RValue>(sp);
        // Only a plain number is written in place: nothing to release, on the stack or before.
        if (Variable_SetValue_InPlace(AsObject(e->self), slot, ARRAY_INDEX_NO_INDEX, value)) [[likely]] {
            g_fIndexOutOfRange = false;
            return sp + 16;
        }
    }
    return DoPop(w, sp, op, e);
}

char* DoPushConstant8(uint32_t, char* sp, const uint8_t* op, VMExec* e)
{
    return VM_PushRaw(e, sp, VM_Peek<uint64_t>(reinterpret_cast<const char*>(op)));
}

char* DoPushConstant4(uint32_t, char* sp, const uint8_t* op, VMExec* e) { return VM_PushRaw(e, sp, VM_Load32(op)); }

char* DoAddReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    double l, r;
    char* past;
    if (RealPair(w, sp, e, &l, &r, &past)) [[likely]]
        return PushReal(w, past, e, l + r);
    return DoAdd(w, sp, op, e);
}

char* DoSubReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    double l, r;
    char* past;
    if (RealPair(w, sp, e, &l, &r, &past)) [[likely]]
        return PushReal(w, past, e, l - r);
    return DoSub(w, sp, op, e);
}

char* DoMulReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    double l, r;
    char* past;
    if (RealPair(w, sp, e, &l, &r, &past)) [[likely]]
        return PushReal(w, past, e, l * r);
    return DoMul(w, sp, op, e);
}

// The six typed comparisons of two reals within the maths epsilon. A difference that is not a
// number (infinities, NaNs) goes to the general handler, which tells those cases apart.
char* DoCompareReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    double l, r;
    char* past;
    if (RealPair(w, sp, e, &l, &r, &past)) [[likely]] {
        const double d = l - r;
        if (!std::isnan(d)) [[likely]] {
            const bool holds = VM_ComparisonHolds(VM_Variant(w), d, g_KVLMathEpsilon);
            return VM_PushRaw(e, past, int32_t(holds ? 1 : 0));
        }
    }
    return DoSet(w, sp, op, e);
}

char* DoNegReal(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    if (VM_Depth(e, sp) >= 16 && VM_Holds(e, sp, 16, VMTAG_VALUE)) [[likely]] {
        RValue v = VM_Peek<RValue>(sp);
        if (KIND_RValue(&v) == VALUE_REAL) [[likely]] {
            v.val = -v.val;
            VM_PokeValue(sp, v);
            return sp;
        }
    }
    return DoNeg(w, sp, op, e);
}

VMHandler VM_FastHandlerFor(uint32_t w, const uint8_t* operand, bool hasOperand)
{
    const int op = VM_Opcode(w), ta = VM_TypeA(w), tb = VM_TypeB(w);
    const int variant = VM_Variant(w);
    switch (op) {
    case OP_PUSH:
        if (!hasOperand) return nullptr;
        if (ta == eVMT_Variable && VM_IsSelfVariable(w, VM_Load32(operand))) return DoPushSelfVariable;
        if (ta == eVMT_Double || ta == eVMT_Long) return DoPushConstant8;
        if (ta == eVMT_Float || ta == eVMT_Int || ta == eVMT_Bool) return DoPushConstant4;
        return nullptr;
    case OP_POP:
        if (hasOperand && ta == eVMT_Variable && tb == eVMT_Variable && VM_IsSelfVariable(w, VM_Load32(operand)))
            return DoPopSelfVariable;
        return nullptr;
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
        if (variant != 0 || !IsRealOperandType(ta) || !IsRealOperandType(tb)) return nullptr;
        return op == OP_ADD ? DoAddReals : op == OP_SUB ? DoSubReals : DoMulReals;
    case OP_SET:
        if (variant < 1 || variant > 6 || !IsRealOperandType(ta) || !IsRealOperandType(tb)) return nullptr;
        return DoCompareReals;
    case OP_NEG:
        if (variant != 0 || ta != eVMT_Variable) return nullptr;
        return DoNegReal;
    default:
        return nullptr;
    }
}
