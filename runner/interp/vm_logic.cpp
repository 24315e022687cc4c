// The bitwise and logical instructions: and, or, exclusive or, not and the two shifts, typed by
// the word's data types (bitwise on numbers, logical on bools), and their standard-conforming
// forms over 32-bit integers.
#include <cstdint>

#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/core/value_number.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_operands.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_throw.h"

namespace {

// Bit of a shift-right word that asks for zeros to be shifted in from the left. DoShr tests it in
// both its typed and its standard form.
constexpr uint32_t kUnsignedFlag = 0x8000u;


// The error texts of one typed instruction. right and left are references, so the texts they name
// must outlive this record.
struct Names {
    const VMKindTexts& right;
    const VMKindTexts& left;
    const char* unsupported;
    const char* badString;
};

// Reads, resolves and parses both operands; false after an error.
bool ReadPair(uint32_t w, char* sp, VMExec* e, const Names& n, VMOperand& r, VMOperand& l)
{
    // The right operand is on top of the stack, at sp, and type A describes it. The left one
    // starts r.width bytes higher, so the right must be read first.
    if (!VM_ReadOperand(e, sp, VM_TypeA(w), n.right, r)) return false;
    if (!VM_ReadOperand(e, sp + r.width, VM_TypeB(w), n.left, l)) return false;
    // Strings are parsed only after both operands have been read, so an array on the left is
    // reported before an unparsable string on the right.
    return VM_ParseString(e, r, n.badString) && VM_ParseString(e, l, n.badString);
}

// And, or and exclusive or on a resolved pair; false when the pair has no meaning.
bool Bitwise(char op, const VMOperand& l, const VMOperand& r, VMResult& out)
{
    // Works on unsigned 64-bit patterns, so one lambda serves all three operators and both integer
    // widths.
    const auto apply = [op](uint64_t a, uint64_t b) { return op == '&' ? a & b : op == '|' ? a | b : a ^ b; };
    // A bool held in a variable also comes this way, because VM_ResolveNumberOrString turns it
    // into OPT_DOUBLE; only bools typed as such in the word reach the logical case below.
    if (VM_IsNumber(l.type) && VM_IsNumber(r.type)) {
        const int64_t x = int64_t(apply(uint64_t(VM_AsInt64(l)), uint64_t(VM_AsInt64(r))));
        // A double on either side makes the result a double, two ints give an int, and other
        // number pairs give a long. For example, double 6.0 & int 3 gives 2.0.
        if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) out = VM_DoubleResult(double(x));
        else if (l.type == OPT_INT && r.type == OPT_INT) out = VM_IntResult(x);
        else out = VM_LongResult(x);
        return true;
    }
    if (l.type == OPT_BOOL && r.type == OPT_BOOL) {
        const bool a = l.i != 0, b = r.i != 0;
        // Operands are first reduced to true or false, so exclusive or means that the two differ,
        // whatever nonzero integers stood for true.
        out = VM_BoolResult(op == '&' ? a && b : op == '|' ? a || b : a != b);
        return true;
    }
    // Exclusive or is left out here, so a double with a bool ends in the caller's "unsupported"
    // error, as does an int or long with a bool.
    if (op != '^' && ((l.type == OPT_DOUBLE && r.type == OPT_BOOL) || (l.type == OPT_BOOL && r.type == OPT_DOUBLE))) {
        const VMOperand& num = l.type == OPT_DOUBLE ? l : r;
        const VMOperand& flag = l.type == OPT_BOOL ? l : r;
        // For and the bool gives its integer value, for or only 1 counts.
        const int64_t b = op == '&' ? flag.i : (flag.i == 1 ? 1 : 0);
        // For example, 6.0 | true is 6 | 1, which gives 7.0.
        out = VM_DoubleResult(double(int64_t(apply(uint64_t(VM_Trunc64(num.d)), uint64_t(b)))));
        return true;
    }
    return false;
}

// Common path of the typed two-operand instructions: read the pair, let op compute from (left,
// right), then release both operands and write the result through VM_FinishPair. After an error it
// returns sp as it came, with both operands still on the stack.
template <typename Op>
char* Typed(uint32_t w, char* sp, VMExec* e, const Names& n, Op op)
{
    VMOperand r, l;
    if (!ReadPair(w, sp, e, n, r, l)) return sp;
    VMResult out;
    if (!op(l, r, out)) {
        VMError(e, "%s", n.unsupported);
        return sp;
    }
    return VM_FinishPair(w, e, r, l, out);
}

// Shifts a resolved number pair in 32 or 64 bits; false when either side is not a number. The
// width follows mainly from the left operand, and the count is masked to that width.
bool Shift(bool left, bool logical, const VMOperand& l, const VMOperand& r, VMResult& out)
{
    if (!VM_IsNumber(l.type) || !VM_IsNumber(r.type)) return false;
    const int64_t count = VM_AsInt64(r);
    // Only an int on the left with an int or double count stays in 32 bits. So int 1 << int 33
    // masks the count to 1 and gives 2, while long 1 << 33 gives 8589934592.
    const bool wide = !(l.type == OPT_INT && (r.type == OPT_INT || r.type == OPT_DOUBLE));
    if (!wide) {
        // Unsigned, so that a left shift into or past the sign bit is well defined.
        const uint32_t v = uint32_t(l.i);
        // The mask keeps the count within 0 to 31, as C++ leaves larger or negative shifts
        // undefined. A count of -1 becomes 31.
        const int c = int(count & 31);
        uint32_t x;
        if (left) x = v << c;
        else if (logical) x = v >> c;
        else x = uint32_t(int32_t(v) >> c);
        // A logical right shift goes into a double as an unsigned value: int -1 shifted by 0.0
        // gives 4294967295.0. With an int count the same bits are stored as int -1.
        if (r.type == OPT_DOUBLE) out = VM_DoubleResult(!left && logical ? double(x) : double(int32_t(x)));
        else out = VM_IntResult(int32_t(x));
        return true;
    }
    const uint64_t v = uint64_t(VM_AsInt64(l));
    const int c = int(count & 63);
    uint64_t x;
    if (left) x = v << c;
    else if (logical) x = v >> c;
    else x = uint64_t(int64_t(v) >> c);
    // As in the 32-bit case, only a logical right shift into a double is read as unsigned; a long
    // result keeps the bit pattern.
    if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) out = VM_DoubleResult(!left && logical ? double(x) : double(int64_t(x)));
    else out = VM_LongResult(int64_t(x));
    return true;
}

// ---- standard-conforming forms -----------------------------------------------------------

struct Es5Names {
    const char* before;
    const char* after;
    const char* leftNumber;
    const char* rightNumber;
};

// ToInt32 or ToUint32 with the instruction's text; false when an exception is pending.
bool ToInteger(RValue* v, bool toUnsigned, double* out, const char* failText)
{
    VMHeld n;
    n.v = MakeUndefined();
    const int s = toUnsigned ? F_JS_ToUint32(&n.v, v) : F_JS_ToInt32(&n.v, v);
    // The conversion has already left an exception pending, so no TypeError is raised on top of
    // it.
    if (s == JS_PENDING_EXCEPTION) return false;
    if (s != JS_OK) JSThrowTypeError(failText);
    *out = VXNumberOfValue(n.v);
    return true;
}

// Common path of the standard two-operand forms: box both operands, refuse unset ones, convert
// each to a 32-bit integer, pop the stack entries and push op's result as a real value. The flags
// choose ToUint32 over ToInt32 for each side.
template <typename Op>
char* Es5(uint32_t w, char* sp, VMExec* e, const Es5Names& t, bool leftUnsigned, bool rightUnsigned, Op op)
{
    VMBoxedPair p;
    if (!p.Box(w, sp, e)) return sp;
    // Both unset checks come before any conversion, the left one first.
    if (p.left.unset()) JSThrowReferenceError(t.before);
    if (p.right.unset()) JSThrowReferenceError(t.after);
    double a = 0, b = 0;
    // The && skips the right conversion when the left one left an exception pending.
    const bool done = ToInteger(&p.left.v, leftUnsigned, &a, t.leftNumber) &&
                      ToInteger(&p.right.v, rightUnsigned, &b, t.rightNumber);
    // The entries are released whether or not the conversions worked. After a failure the operands
    // are gone and no result takes their place.
    char* past = p.Release(w, sp, e);
    if (!done) return past;
    return VM_PushValue(e, past, MakeReal(op(a, b)));
}

// Goes through 64 bits because a direct cast of a double outside the int32_t range is undefined.
// 4294967295.0 becomes -1 here, and -1.0 becomes 4294967295 in U32.
int32_t I32(double d) { return int32_t(int64_t(d)); }
uint32_t U32(double d) { return uint32_t(int64_t(d)); }

}  // namespace

// A nonzero variant selects the standard form, which works on 32-bit integers and gives a real;
// variant 0 selects the typed form, whose result type follows the operands. DoOr and DoXor are
// built the same way.
char* DoAnd(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) != 0) {
        static const Es5Names t = {"could not find variable before '&'", "could not find variable after '&'",
                                   "DoAnd - could not convert lhs expr to a number",
                                   "DoAnd - could not convert rhs expr to a number"};
        return Es5(w, sp, e, t, false, false, [](double a, double b) { return double(I32(a) & I32(b)); });
    }
    // Marker 1 goes with the right operand and marker 2 with the left, in the order in which they
    // are read.
    static const Names n = {VM_TEXTS("DoAnd", 1), VM_TEXTS("DoAnd", 2), "DoAnd :: Execution Error",
                            "DoAnd :: Execution Engine - Cannot operate on string type"};
    return Typed(w, sp, e, n, [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Bitwise('&', l, r, o); });
}

char* DoOr(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) != 0) {
        static const Es5Names t = {"could not find variable before '|'", "could not find variable after '|'",
                                   "DoOr - could not convert lhs expr to a number",
                                   "DoOr - could not convert rhs expr to a number"};
        return Es5(w, sp, e, t, false, false, [](double a, double b) { return double(I32(a) | I32(b)); });
    }
    static const Names n = {VM_TEXTS("DoOr", 1), VM_TEXTS("DoOr", 2), "DoOr :: Execution Error",
                            "DoOr :: Execution Engine - Cannot operate on string type"};
    return Typed(w, sp, e, n, [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Bitwise('|', l, r, o); });
}

char* DoXor(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) != 0) {
        static const Es5Names t = {"could not find variable before '^'", "could not find variable after '^'",
                                   "DoXor - could not convert lhs expr to a number",
                                   "DoXor - could not convert rhs expr to a number"};
        return Es5(w, sp, e, t, false, false, [](double a, double b) { return double(I32(a) ^ I32(b)); });
    }
    static const Names n = {VM_TEXTS("DoXor", 1), VM_TEXTS("DoXor", 2), "DoXor :: Execution Error",
                            "DoXor :: Execution Engine - Cannot operate on string type"};
    return Typed(w, sp, e, n, [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Bitwise('^', l, r, o); });
}

char* DoShl(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) != 0) {
        static const Es5Names t = {"could not find variable before '<<'", "could not find variable after '<<'",
                                   "DoShl - could not convert lhs expr to a number",
                                   "DoShl - could not convert rhs expr to a number"};
        // The count may be converted as signed, since & 31 keeps the same low five bits either
        // way. The left side is shifted as unsigned and read back as signed, so 1 << 31 gives
        // -2147483648.
        return Es5(w, sp, e, t, false, false,
                   [](double a, double b) { return double(int32_t(uint32_t(I32(a)) << (U32(b) & 31))); });
    }
    // Shift left marks its right operand with a bare double colon.
    static const Names n = {VM_TEXTS("DoShl", 0), VM_TEXTS("DoShl", 2), "DoShl :: Execution Error",
                            "DoShl :: Execution Engine - Cannot operate on string type"};
    return Typed(w, sp, e, n,
                 [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Shift(true, false, l, r, o); });
}

// The flag makes the shift logical in both forms, but their results differ: -1 shifted by 0 gives
// 4294967295 in the standard form and int -1 in the typed form on two ints.
char* DoShr(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const bool logical = (w & kUnsignedFlag) != 0;
    if (VM_Variant(w) != 0) {
        static const Es5Names t = {"could not find variable before '>>'", "could not find variable after '>>'",
                                   "DoShr - could not convert lhs expr to a number",
                                   "DoShr - could not convert rhs expr to a number"};
        // The left side is converted as unsigned too, so zeros come in from the left and the
        // result is not negative.
        if (logical)
            return Es5(w, sp, e, t, true, true, [](double a, double b) { return double(U32(a) >> (U32(b) & 31)); });
        return Es5(w, sp, e, t, false, true, [](double a, double b) { return double(I32(a) >> (U32(b) & 31)); });
    }
    static const Names n = {VM_TEXTS("DoShr", 1), VM_TEXTS("DoShr", 2), "DoShr :: Execution Error",
                            "DoShr :: Execution Engine - Cannot operate on string type"};
    if (logical)
        return Typed(w, sp, e, n,
                     [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Shift(false, true, l, r, o); });
    return Typed(w, sp, e, n,
                 [](const VMOperand& l, const VMOperand& r, VMResult& o) { return Shift(false, false, l, r, o); });
}

// Variant 1 is the standard logical not, variant 2 the standard bitwise not, and other variants
// work by the operand's type, mostly in place. An error returns sp unchanged.
char* DoNot(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const int variant = VM_Variant(w);
    const int t = VM_TypeA(w);
    if (variant == 1 || variant == 2) {
        int width = 0;
        VMHeld v;
        v.v = VM_BoxOperand(e, sp, t, &width);
        // An unset box can be a real unset variable or a failed read; only e->failed tells them
        // apart, so it is tested before unset().
        if (e->failed) return sp;
        if (v.unset())
            JSThrowReferenceError(variant == 1 ? "could not find lhs variable in logical not"
                                               : "could not find lhs variable in binary not");
        if (variant == 1) {
            const bool truth = JS_ToBoolean(&v.v);
            VM_ReleaseEntry(e, sp, t);
            // The logical form pushes a raw 32-bit 0 or 1, whereas the bitwise form below pushes a
            // whole value.
            return VM_PushRaw(e, sp + width, int32_t(truth ? 0 : 1));
        }
        double n = 0;
        const bool done = ToInteger(&v.v, false, &n, "Unary ~ could not convert expr to a number");
        VM_ReleaseEntry(e, sp, t);
        // The operand has been popped already, so a failed conversion leaves the stack without a
        // result.
        if (!done) return sp + width;
        return VM_PushValue(e, sp + width, MakeReal(double(~I32(n))));
    }
    const int width = VM_OperandWidth(t);
    if (width > 0 && !VM_CanPop(e, sp, width)) return sp;
    static const char* kString = "DoNot :: Execution Engine - Cannot operate on string type";
    switch (t) {
    // From here to the bool case the result has the operand's width, so it overwrites the slot and
    // sp stays. A double goes through 64 bits, a float through 32; 5.0 gives -6.0.
    case eVMT_Double:
        VM_DropRaw(e, sp, 8);
        VM_Poke(sp, double(~VM_Trunc64(VM_Peek<double>(sp))));
        return sp;
    case eVMT_Float:
        VM_DropRaw(e, sp, 4);
        VM_Poke(sp, float(~VM_Trunc32(VM_Peek<float>(sp))));
        return sp;
    case eVMT_Int:
        VM_DropRaw(e, sp, 4);
        VM_Poke(sp, ~VM_Peek<uint32_t>(sp));
        return sp;
    case eVMT_Long:
        VM_DropRaw(e, sp, 8);
        VM_Poke(sp, ~VM_Peek<uint64_t>(sp));
        return sp;
    case eVMT_Bool:
        VM_DropRaw(e, sp, 4);
        // Logical rather than bitwise: zero gives 1, anything else gives 0.
        VM_Poke(sp, int32_t(VM_Peek<int32_t>(sp) == 0 ? 1 : 0));
        return sp;
    case eVMT_String: {
        VMOperand o;
        if (!VM_ReadOperand(e, sp, t, VM_TEXTS("DoNot", 0), o)) return sp;
        if (!VM_ParseString(e, o, kString)) return sp;
        VM_ReleaseOperand(e, o);
        // The 8-byte string entry is replaced by a 16-byte variable, so the push starts from the
        // end of the old entry.
        return VM_PushValue(e, sp + 8, MakeReal(double(~VM_Trunc64(o.d))));
    }
    case eVMT_Variable: {
        // The value is changed in this local record and put back into the same 16-byte slot at the
        // end, so the error returns leave the slot as it was.
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return sp;
        switch (KIND_RValue(&v)) {
        case VALUE_REAL:
        case VALUE_BOOL:
            v.val = double(~VM_Trunc64(v.val));
            break;
        case VALUE_INT32:
            v.v32 = ~v.v32;
            break;
        case VALUE_INT64:
            v.v64 = ~v.v64;
            break;
        case VALUE_STRING:
            if (!VM_StringValueToReal(e, v, kString, [](double d) { return double(~VM_Trunc64(d)); })) return sp;
            break;
        case VALUE_ARRAY:
            VMError(e, "DoNot :: illegal array use");
            return sp;
        // Undefined values and pointers end up here as well.
        default:
            VMError(e, "DoNot :: Malformed variable");
            return sp;
        }
        VM_PutValue(e, sp, v);
        return sp;
    }
    default:
        return sp;
    }
}
