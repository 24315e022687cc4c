// The value instructions in their least form: numbers only (double, int, long, bool and
// script values holding numbers), enough for loops and counters. The full typed tables, strings
// and the standard-conforming forms replace this file.
#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_handlers.h"

namespace {

// Runs arithmetic, comparison, negation and conversion on operands reduced to one of three number
// kinds. A handler pops each operand with PopNum, which moves `sp` past the entry, computes on the
// resulting Num values and pushes through PushResult or the raw and value pushes. The right
// operand lies on top of the stack, so it is popped before the left one. When a later step fails,
// an operand already popped stays consumed and the handler answers the `sp` it has reached.
enum Kind { K_DOUBLE, K_INT, K_LONG, K_BAD };

// `kind` says which payload counts: `d` for K_DOUBLE, `i` for K_INT and K_LONG, with the other set
// to 0. A K_INT keeps `i` sign-extended within the int32 range, so narrowing it on the push loses
// nothing.
struct Num {
    Kind kind;
    double d;
    int64_t i;
};

bool PopNum(VMExec* e, char*& sp, int type, Num* out)
{
    const int width = ParamSizeOnStack(type);
    // Types without stack bytes and strings are refused before anything is read, so `sp` still
    // points at the operand.
    if (width == 0 || type == eVMT_String) {
        VMError(e, "this form of instruction is not available for type %d", type);
        return false;
    }
    if (!VM_CanPop(e, sp, width)) return false;
    switch (type) {
    case eVMT_Double:
        *out = {K_DOUBLE, VM_Peek<double>(sp), 0};
        break;
    case eVMT_Float:
        *out = {K_DOUBLE, VM_Peek<float>(sp), 0};
        break;
    case eVMT_Int:
    case eVMT_Bool:
        *out = {K_INT, 0, VM_Peek<int32_t>(sp)};
        break;
    case eVMT_Long:
        *out = {K_LONG, 0, VM_Peek<int64_t>(sp)};
        break;
    default: {
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return false;
        // From here the stack words count as plain numbers and `v` alone stands for the value,
        // which is why the branch for other kinds has to free it.
        VM_Mark(e, sp, 16, VMTAG_RAW);
        const uint32_t k = KIND_RValue(&v);
        if (k == VALUE_REAL) *out = {K_DOUBLE, v.val, 0};
        else if (k == VALUE_INT32 || k == VALUE_BOOL) *out = {K_INT, 0, v.v32};
        else if (k == VALUE_INT64) *out = {K_LONG, 0, v.v64};
        else {
            FREE_RValue(&v);
            // The entry is already released, so `sp` moves past it even though the read fails.
            sp += width;
            VMError(e, "this form of instruction is not available for a value of kind %u", k);
            return false;
        }
    }
    }
    // A script value was marked raw in its own branch; only the typed entries still need dropping.
    if (type != eVMT_Variable) VM_DropRaw(e, sp, width);
    sp += width;
    return true;
}

// An int64 beyond 2^53 in magnitude rounds to a nearby double here.
double AsDouble(const Num& n) { return n.kind == K_DOUBLE ? n.d : double(n.i); }

// Results follow the wider operand: a script value when either is one, else double, long, int.
char* PushResult(VMExec* e, char* sp, int ta, int tb, const Num& r)
{
    // A script value result holds a long as int64 but an int as a real: a variable holding 2.0
    // plus an int 3 gives the real 5, and so does a variable holding the int32 2.
    if (ta == eVMT_Variable || tb == eVMT_Variable)
        return VM_PushValue(e, sp,
                            r.kind == K_DOUBLE ? MakeReal(r.d)
                            : r.kind == K_LONG ? MakeInt64(r.i)
                                               : MakeReal(double(r.i)));
    if (r.kind == K_DOUBLE) return VM_PushRaw(e, sp, r.d);
    if (r.kind == K_LONG) return VM_PushRaw(e, sp, r.i);
    // The argument's C++ type sets how many bytes are pushed, so the cast is what makes an int
    // result a 4-byte entry.
    return VM_PushRaw(e, sp, int32_t(r.i));
}

// `op` is called with two doubles or two uint64_t, so it has to be generic. Its first argument is
// the left operand (type B), its second the right one (type A).
template <typename Op>
char* Binary(uint32_t w, char* sp, VMExec* e, Op op)
{
    Num right, left;
    if (!PopNum(e, sp, VM_TypeA(w), &right)) return sp;
    if (!PopNum(e, sp, VM_TypeB(w), &left)) return sp;
    Num r;
    // One double operand is enough to make the whole computation a double one.
    if (left.kind == K_DOUBLE || right.kind == K_DOUBLE) r = {K_DOUBLE, op(AsDouble(left), AsDouble(right)), 0};
    else {
        const Kind k = left.kind == K_LONG || right.kind == K_LONG ? K_LONG : K_INT;
        // Wrapping arithmetic, as the machine does it.
        r = {k, 0, int64_t(uint64_t(op(uint64_t(left.i), uint64_t(right.i))))};
        // An int result is cut back to 32 bits and sign-extended: 2147483647 + 1 gives 2147483648
        // in 64 bits, which becomes -2147483648.
        if (k == K_INT) r.i = int32_t(uint32_t(r.i));
    }
    return PushResult(e, sp, VM_TypeA(w), VM_TypeB(w), r);
}

// Reports the opcode and leaves the operands on the stack.
char* Missing(uint32_t w, char* sp, VMExec* e)
{
    VMError(e, "instruction %d is not available in this runner", VM_Opcode(w));
    return sp;
}

}  // namespace

char* DoAdd(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    return Binary(w, sp, e, [](auto a, auto b) { return a + b; });
}
// With 5 pushed before 3, `a` is 5 and `b` is 3, giving 2.
char* DoSub(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    return Binary(w, sp, e, [](auto a, auto b) { return a - b; });
}
char* DoMul(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    return Binary(w, sp, e, [](auto a, auto b) { return a * b; });
}

// Comparison kinds 1 to 6: <, <=, ==, !=, >=, >; a 4-byte bool results.
char* DoSet(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    Num right, left;
    if (!PopNum(e, sp, VM_TypeA(w), &right)) return sp;
    if (!PopNum(e, sp, VM_TypeB(w), &left)) return sp;
    // Both sides are compared as doubles whatever their kinds. A NaN on either side makes every
    // comparison false except !=.
    const double a = AsDouble(left), b = AsDouble(right);
    bool r = false;
    switch ((w >> 8) & 0xf) {
    case 1:
        r = a < b;
        break;
    case 2:
        r = a <= b;
        break;
    case 3:
        r = a == b;
        break;
    case 4:
        r = a != b;
        break;
    case 5:
        r = a >= b;
        break;
    case 6:
        r = a > b;
        break;
    // Kinds 0 and 7 to 15 end here, after both operands have been popped.
    default:
        VMError(e, "comparison kind %u is not available in this runner", (w >> 8) & 0xf);
        return sp;
    }
    return VM_PushRaw(e, sp, int32_t(r ? 1 : 0));
}

char* DoNeg(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    Num n;
    if (!PopNum(e, sp, VM_TypeA(w), &n)) return sp;
    if (n.kind == K_DOUBLE) n.d = -n.d;
    else n.i = int64_t(0 - uint64_t(n.i));
    if (n.kind == K_INT) n.i = int32_t(uint32_t(n.i));
    return PushResult(e, sp, VM_TypeA(w), VM_TypeA(w), n);
}

// Conversions between the number types and script values.
char* DoConv(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    // Type A is the source and type B the target.
    const int to = VM_TypeB(w);
    Num n;
    if (!PopNum(e, sp, VM_TypeA(w), &n)) return sp;
    switch (to) {
    case eVMT_Double:
        return VM_PushRaw(e, sp, AsDouble(n));
    case eVMT_Int:
    case eVMT_Bool: {
        // Casting a double outside the target's range is undefined in C++, so NaN, infinities and
        // large values give 0 instead. In range the fraction is cut off: 3.9 gives 3 and -3.9
        // gives -3, while 3e9 gives 0. A long keeps its low 32 bits, so 4294967297 gives 1.
        const int32_t v = n.kind == K_DOUBLE ? (std::isfinite(n.d) && std::fabs(n.d) < 2147483648.0 ? int32_t(n.d) : 0)
                                             : int32_t(uint32_t(n.i));
        // The test on the double itself catches what truncation hides: 0.7 has v == 0 yet is true,
        // while 0.5 and -1 are false.
        return VM_PushRaw(e, sp, to == eVMT_Bool ? int32_t(v > 0 || (n.kind == K_DOUBLE && n.d > 0.5)) : v);
    }
    case eVMT_Long:
        // The bound 9.2e18 lies just under 2^63, about 9.223e18, so the cast stays in range.
        return VM_PushRaw(
            e, sp, n.kind == K_DOUBLE ? (std::isfinite(n.d) && std::fabs(n.d) < 9.2e18 ? int64_t(n.d) : 0) : n.i);
    case eVMT_Variable:
        return VM_PushValue(e, sp,
                            n.kind == K_DOUBLE ? MakeReal(n.d)
                            : n.kind == K_LONG ? MakeInt64(n.i)
                                               : MakeReal(double(n.i)));
    default:
        VMError(e, "conversion to type %d is not available in this runner", to);
        return sp;
    }
}

// Takes a 4-byte int whatever the instruction word says. Every int32 is exact as a double.
char* DoConvIntToVariable(uint32_t, char* sp, const uint8_t*, VMExec* e)
{
    if (!VM_CanPop(e, sp, 4)) return sp;
    const int32_t v = VM_Peek<int32_t>(sp);
    VM_DropRaw(e, sp, 4);
    sp += 4;
    return VM_PushValue(e, sp, MakeReal(v));
}

char* DoDiv(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoRem(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoMod(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoAnd(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoOr(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoXor(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoNot(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoShl(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
char* DoShr(uint32_t w, char* sp, const uint8_t*, VMExec* e) { return Missing(w, sp, e); }
