// The arithmetic instructions: add, subtract, multiply, divide, integer quotient, remainder and
// negate, typed by the word's data types, and their standard-conforming forms over script values.
#include <cmath>
#include <cstring>
#include <string>

#include "runner/core/error.h"
#include "runner/core/string_limit.h"
#include "runner/core/strings.h"
#include "runner/interp/vm_operands.h"
#include "runner/interp/vm_handlers.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_throw.h"

namespace {


// Both operands read, the right one (the top entry) first. False after an error.
bool ReadPair(uint32_t w, char* sp, VMExec* e, const VMKindTexts& right, const VMKindTexts& left, VMOperand& r,
              VMOperand& l)
{
    // The left operand lies past the right one, at a distance known once the right one is read:
    // after a 4-byte int it is at sp + 4.
    if (!VM_ReadOperand(e, sp, VM_TypeA(w), right, r)) return false;
    return VM_ReadOperand(e, sp + r.width, VM_TypeB(w), left, l);
}

// Sum, difference or product of two numbers by the width rules: a double makes a double, two
// ints an int, any long a long; integers wrap.
VMResult Numeric(char op, const VMOperand& l, const VMOperand& r)
{
    // One double is enough to make the sum a double: int 2 + double 0.5 gives 2.5.
    if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) {
        const double a = VM_AsDouble(l), b = VM_AsDouble(r);
        return VM_DoubleResult(op == '+' ? a + b : op == '-' ? a - b : a * b);
    }
    // Unsigned arithmetic wraps, where signed overflow would be undefined. For two ints the 64-bit
    // result, such as 2147483648 for 2147483647 + 1, goes to VM_IntResult.
    const uint64_t a = uint64_t(l.i), b = uint64_t(r.i);
    const int64_t x = int64_t(op == '+' ? a + b : op == '-' ? a - b : a * b);
    return l.type == OPT_INT && r.type == OPT_INT ? VM_IntResult(x) : VM_LongResult(x);
}

// Gives a new string holding the text count times: "ab" and 3 give "ababab". A count of zero or
// less, or an empty text, gives an empty string and counts as success; null comes back just when
// the size is refused, with ok set to false.
RefString* Repeat(VMExec* e, const char* text, int64_t count, bool* ok)
{
    *ok = true;
    const int64_t len = int64_t(std::strlen(text));
    if (count <= 0 || len == 0) return new RefString("");
    // The size is tested before anything is allocated, as the count comes from the running program
    // and can be huge.
    if (!StringBytesAllowed("DoMul", StringBytesOf(count, len))) {
        VMError(e, "DoMul :: Execution Error");
        *ok = false;
        return nullptr;
    }
    std::string s;
    s.reserve(size_t(len * count));
    for (int64_t i = 0; i < count; ++i) s.append(text, size_t(len));
    return new RefString(s.c_str());
}

// ---- standard-conforming forms -----------------------------------------------------------

struct Es5Texts {
    // The messages of one operator: before and after are for an unset left or right operand, the
    // other two for an operand that does not convert to a number.
    const char* before;
    const char* after;
    const char* leftNumber;
    const char* rightNumber;
};

// The remainder takes the sign of the dividend: -7 and 3 give -1. An infinite dividend or a zero
// divisor gives NaN, and an infinite divisor gives the dividend back.
double Es5Mod(double a, double b)
{
    if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == 0) return NAN;
    if (std::isinf(b) || a == 0) return a;
    return std::fmod(a, b);
}

// Boxes both operands (right first), checks them and runs `f`, which answers the result or
// false for a pending exception. Nothing is pushed then, and the operands are gone.
template <typename F>
char* Es5Binary(uint32_t w, char* sp, VMExec* e, const Es5Texts& t, F f)
{
    VMBoxedPair p;
    if (!p.Box(w, sp, e)) return sp;
    // The left operand is tested first although the right one was boxed first, so with both unset
    // the message for the left one is raised first.
    if (p.left.unset()) JSThrowReferenceError(t.before);
    if (p.right.unset()) JSThrowReferenceError(t.after);
    VMHeld out;
    // The result is a valid value from the start, so the holder can be dropped safely when f stops
    // before writing it.
    out.v = MakeUndefined();
    const bool done = f(p.left.v, p.right.v, out.v);
    // The operands are released whether or not f finished, and past points beyond both of them. On
    // a pending exception that is the stack pointer returned.
    char* past = p.Release(w, sp, e);
    if (!done) return past;
    char* at = VM_PushValue(e, past, out.v);
    // The pushed entry now stands for the result; resetting the holder keeps it from referring to
    // the same value.
    out.v = MakeUndefined();
    return at;
}

// Serves the operators that work on numbers alone. The result is a real even for two ints: 3 * 4
// gives 12.0.
template <typename Op>
char* Es5Numeric(uint32_t w, char* sp, VMExec* e, const Es5Texts& t, Op op)
{
    return Es5Binary(w, sp, e, t, [&](RValue& l, RValue& r, RValue& out) {
        double a, b;
        // The left side converts first, and when it fails the right side is not converted at all.
        if (!VM_ToNumber(&l, &a, t.leftNumber) || !VM_ToNumber(&r, &b, t.rightNumber)) return false;
        out = MakeReal(op(a, b));
        return true;
    });
}

// Joins text when either side is a string once made primitive, else adds numbers: 1 and "2" give
// "12", 1 and 2 give 3.0.
char* Es5Add(uint32_t w, char* sp, VMExec* e)
{
    static const Es5Texts t = {"could not find variable before '+' operator", "could not find variable after '+' operator",
                               "Could not convert left-hand-side of add operator to a number",
                               "Could not convert right-hand-side of add operator to a number"};
    return Es5Binary(w, sp, e, t, [](RValue& l, RValue& r, RValue& out) {
        VMHeld pl, pr;
        pl.v = MakeUndefined();
        pr.v = MakeUndefined();
        // Both sides are made primitive, left before right, before the choice between joining and
        // adding, because an object may turn into either a string or a number.
        int s = F_JS_ToPrimitive(&pl.v, &l, JS_HINT_DEFAULT);
        if (s == JS_PENDING_EXCEPTION) return false;
        if (s != JS_OK) JSThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
        s = F_JS_ToPrimitive(&pr.v, &r, JS_HINT_DEFAULT);
        if (s == JS_PENDING_EXCEPTION) return false;
        if (s != JS_OK) JSThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
        // Tests the primitives, not the operands as they came, so an object whose primitive is a
        // string is joined as text.
        if (KIND_RValue(&pl.v) == VALUE_STRING || KIND_RValue(&pr.v) == VALUE_STRING) {
            VMHeld sl, sr;
            sl.v = MakeUndefined();
            sr.v = MakeUndefined();
            s = F_JS_ToString(&sl.v, &pl.v);
            if (s == JS_PENDING_EXCEPTION) return false;
            if (s != JS_OK) JSThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
            s = F_JS_ToString(&sr.v, &pr.v);
            if (s == JS_PENDING_EXCEPTION) return false;
            if (s != JS_OK) JSThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
            const char* a = VXStringText(&sl.v);
            const char* b = VXStringText(&sr.v);
            // A null text counts as empty.
            const std::string joined = std::string(a ? a : "") + (b ? b : "");
            out = MakeUndefined();
            VXSetString(&out, joined.c_str());
            return true;
        }
        double a, b;
        if (!VM_ToNumber(&pl.v, &a, "Could not convert left-hand-side of add operator to a number")) return false;
        if (!VM_ToNumber(&pr.v, &b, "Could not convert right-hand-side of add operator to a number")) return false;
        out = MakeReal(a + b);
        return true;
    });
}

}  // namespace

// Variant 1 may join strings, variant 2 converts both sides to numbers, and the rest adds by
// operand type. There a number on the left takes a string on the right as a number, while a string
// on the left with a number on the right is an error.
char* DoAdd(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const int variant = VM_Variant(w);
    if (variant == 1) return Es5Add(w, sp, e);
    if (variant == 2) {
        static const Es5Texts t = {"could not find variable before '+'", "could not find variable after '+'",
                                   "Could not convert left-hand-side of add operator to a number # 2",
                                   "Could not convert right-hand-side of add operator to a number # 2"};
        return Es5Numeric(w, sp, e, t, [](double a, double b) { return a + b; });
    }
    VMOperand r, l;
    if (!ReadPair(w, sp, e, VM_TEXTS("DoAdd", 1), VM_TEXTS("DoAdd", 2), r, l)) return sp;
    VMResult out;
    if (VM_IsNumber(l.type) && VM_IsNumber(r.type)) {
        out = Numeric('+', l, r);
    } else if (r.type == OPT_STRING && l.type == OPT_STRING) {
        const std::string joined = std::string(l.text()) + r.text();
        out = {OPT_STRING, 0, 0, new RefString(joined.c_str()), VALUE_STRING};
    } else if (r.type == OPT_STRING && VM_IsNumber(l.type)) {
        bool failed = false;
        // The parsed text is cut to a whole number before it is added: 1.5 and "2.7" give 3.5.
        // Text that does not parse counts as 0.
        if (l.type == OPT_DOUBLE) {
            const double x = VM_TextToDouble(r.text(), &failed);
            out = VM_DoubleResult(l.d + double(VM_Trunc32(failed ? 0 : x)));
        } else {
            // The left side decides the width of the result, int or long, and the unsigned sum
            // wraps instead of overflowing.
            const int64_t x = VM_TextToInt64(r.text(), &failed);
            out = l.type == OPT_INT ? VM_IntResult(int64_t(uint64_t(l.i) + uint64_t(failed ? 0 : x)))
                                    : VM_LongResult(int64_t(uint64_t(l.i) + uint64_t(failed ? 0 : x)));
        }
    } else {
        VMError(e, "DoAdd :: Execution Error");
        return sp;
    }
    return VM_FinishPair(w, e, r, l, out);
}

char* DoSub(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) == 1) {
        static const Es5Texts t = {"could not find variable before '-'", "could not find variable after '-'",
                                   "Could not convert left-hand-side of subtraction operator to a number",
                                   "Could not convert right-hand-side of subtraction operator to a number"};
        return Es5Numeric(w, sp, e, t, [](double a, double b) { return a - b; });
    }
    VMOperand r, l;
    if (!ReadPair(w, sp, e, VM_TEXTS("DoSub", 1), VM_TEXTS("DoSub", 2), r, l)) return sp;
    static const char* kString = "DoSub :: Execution Engine - Cannot operate on string type";
    // Unlike in DoAdd, strings on either side are parsed as numbers, the right one first. A
    // failure ends the instruction with sp as it came in.
    if (!VM_ParseString(e, r, kString) || !VM_ParseString(e, l, kString)) return sp;
    if (!VM_IsNumber(l.type) || !VM_IsNumber(r.type)) {
        VMError(e, "DoSub:: Execution Error");
        return sp;
    }
    return VM_FinishPair(w, e, r, l, Numeric('-', l, r));
}

// Besides numbers this takes an int or double on the left with a string on the right, which
// repeats the string: 3 * "ab" gives "ababab". A long on the left or a string on the left is an
// error.
char* DoMul(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) == 1) {
        static const Es5Texts t = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                                   "Could not convert left-hand-side of '*' operator to a number",
                                   "Could not convert right-hand-side of '*' operator to a number"};
        return Es5Numeric(w, sp, e, t, [](double a, double b) { return a * b; });
    }
    // Multiply names neither side in its texts, and an array on the left is "malformed".
    static const VMKindTexts right = {"illegal array use", "illegal pointer use", "undefined value",
                                      "Variable is malformed"};
    static const VMKindTexts left = {"Variable is malformed", "illegal pointer use", "undefined value",
                                     "Variable is malformed"};
    VMOperand r, l;
    if (!ReadPair(w, sp, e, right, left, r, l)) return sp;
    VMResult out;
    if (VM_IsNumber(l.type) && VM_IsNumber(r.type)) {
        out = Numeric('*', l, r);
    } else if (r.type == OPT_STRING && (l.type == OPT_INT || l.type == OPT_DOUBLE)) {
        bool ok;
        // A double count is truncated, so 2.9 repeats the text twice.
        const int64_t count = l.type == OPT_INT ? l.i : VM_Trunc32(l.d);
        RefString* s = Repeat(e, r.text(), count, &ok);
        if (!ok) return sp;
        out = {OPT_STRING, 0, 0, s, VALUE_STRING};
    } else {
        VMError(e, "DoMul :: Execution Error");
        return sp;
    }
    return VM_FinishPair(w, e, r, l, out);
}

// Two integers divide to an integer, cut towards zero: 7 / 2 gives 3 and -7 / 2 gives -3. With a
// double on either side the quotient is a double, 3.5 for 7.0 / 2.
char* DoDiv(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) == 1) {
        static const Es5Texts t = {"could not find lhs variable on div", "could not find lhs variable on div",
                                   "Could not convert left-hand-side of division operator to a number",
                                   "Could not convert right-hand-side of division operator to a number"};
        return Es5Numeric(w, sp, e, t, [](double a, double b) { return a / b; });
    }
    VMOperand r, l;
    if (!ReadPair(w, sp, e, VM_TEXTS("DoDiv", 1), VM_TEXTS("DoDiv", 2), r, l)) return sp;
    static const char* kString = "DoDiv :: Execution Engine - Cannot operate on string type";
    // The right operand is parsed first, and its message depends on whether it came from a
    // variable.
    if (!VM_ParseString(e, r, r.fromVariable() ? "DoDiv :1: Execution Engine - Cannot operate on string type" : kString) ||
        !VM_ParseString(e, l, kString))
        return sp;
    if (!VM_IsNumber(l.type) || !VM_IsNumber(r.type)) {
        VMError(e, "DoDiv :: Execution Error");
        return sp;
    }
    VMResult out;
    if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) {
        // This branch has no zero test: a double division by zero gives an infinity or NaN. The
        // error below is for integer divisors.
        out = VM_DoubleResult(VM_AsDouble(l) / VM_AsDouble(r));
    } else if (r.i == 0) {
        VMError(e, "DoDiv :: Divide by zero");
        return sp;
    } else if (l.type == OPT_INT && r.type == OPT_INT) {
        // The one quotient that does not fit wraps to itself instead of trapping.
        out = VM_IntResult(r.i == -1 ? int64_t(0 - uint64_t(l.i)) : l.i / r.i);
    } else {
        // As above, but with a long on either side the result is a long.
        out = VM_LongResult(r.i == -1 ? int64_t(0 - uint64_t(l.i)) : l.i / r.i);
    }
    return VM_FinishPair(w, e, r, l, out);
}

// Gives the whole quotient, not the remainder, which is DoMod's work: 7 and 2 give 3. It has no
// standard-conforming variant.
char* DoRem(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    VMOperand r, l;
    if (!ReadPair(w, sp, e, VM_TEXTS("DoRem", 1), VM_TEXTS("DoRem", 2), r, l)) return sp;
    static const char* kString = "DoRem :: Execution Engine - Cannot operate on string type";
    if (!VM_ParseString(e, r, r.fromVariable() ? "DoRem :1: Execution Engine - Cannot operate on string type" : kString) ||
        !VM_ParseString(e, l, kString))
        return sp;
    if (!VM_IsNumber(l.type) || !VM_IsNumber(r.type)) {
        VMError(e, "DoRem :: Execution Error");
        return sp;
    }
    // A double divisor below 1 in size truncates to 0.
    const bool zero = r.type == OPT_DOUBLE ? VM_Trunc32(r.d) == 0 : r.i == 0;
    // This test has to come before the integer divisions below, which would be undefined for a
    // zero divisor.
    if (zero) {
        VMError(e, "DoRem :: Divide by zero");
        return sp;
    }
    // Division by -1 is done as an unsigned negation, since the smallest 64-bit value has no
    // positive counterpart and dividing it would overflow.
    const auto quotient = [](int64_t a, int64_t b) { return b == -1 ? int64_t(0 - uint64_t(a)) : a / b; };
    VMResult out;
    if (l.type == OPT_INT && r.type == OPT_DOUBLE) {
        // An int by a double is divided in 32 bits after truncation and comes back as a double: 7
        // and 2.9 become 7 / 2, which gives 3.0.
        const int32_t b = VM_Trunc32(r.d);
        const int32_t a = int32_t(l.i);
        out = VM_DoubleResult(double(b == -1 ? int32_t(0 - uint32_t(a)) : a / b));
    } else if (l.type == OPT_DOUBLE && r.type == OPT_LONG) {
        // The order of the types matters: a double by a long gives a long, while a long by a
        // double falls to the next branch and gives a double.
        out = VM_LongResult(quotient(VM_AsInt64(l), r.i));
    } else if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) {
        // The operands become 64-bit integers first, so only the type of the result is double, not
        // its precision: 7.0 and 2.0 give 3.0.
        out = VM_DoubleResult(double(quotient(VM_AsInt64(l), VM_AsInt64(r))));
    } else if (l.type == OPT_INT && r.type == OPT_INT) {
        out = VM_IntResult(quotient(l.i, r.i));
    } else {
        out = VM_LongResult(quotient(l.i, r.i));
    }
    return VM_FinishPair(w, e, r, l, out);
}

// Gives the remainder with the sign of the left operand: -7 and 3 give -1, and -7.5 and 2.0 give
// -1.5. Fractional divisors work, so 2.25 and 0.5 give 0.25.
char* DoMod(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    if (VM_Variant(w) == 1) {
        static const Es5Texts t = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                                   "Could not convert left-hand-side of '%' operator to a number",
                                   "Could not convert right-hand-side of '%' operator to a number"};
        return Es5Numeric(w, sp, e, t, Es5Mod);
    }
    VMOperand r, l;
    if (!ReadPair(w, sp, e, VM_TEXTS("DoMod", 1), VM_TEXTS("DoMod", 2), r, l)) return sp;
    static const char* kString = "DoMod :: Execution Engine - Cannot operate on string type";
    if (!VM_ParseString(e, r, kString) || !VM_ParseString(e, l, kString)) return sp;
    if (!VM_IsNumber(l.type) || !VM_IsNumber(r.type)) {
        VMError(e, "DoMod :: Execution Error");
        return sp;
    }
    // A double divisor within 1e-10 of zero is treated as zero, so 1e-11 raises the error; an
    // integer divisor must be exactly 0.
    const bool zero = r.type == OPT_DOUBLE ? std::fabs(r.d) < 1e-10 : r.i == 0;
    if (zero) {
        VMError(e, "DoMod :: Divide by zero");
        return sp;
    }
    VMResult out;
    // With integers a divisor of -1 is answered as 0 without dividing, because the smallest value
    // % -1 would overflow.
    if (l.type == OPT_DOUBLE || r.type == OPT_DOUBLE) out = VM_DoubleResult(std::fmod(VM_AsDouble(l), VM_AsDouble(r)));
    else if (l.type == OPT_INT && r.type == OPT_INT) out = VM_IntResult(r.i == -1 ? 0 : l.i % r.i);
    else out = VM_LongResult(r.i == -1 ? 0 : l.i % r.i);
    return VM_FinishPair(w, e, r, l, out);
}

// Negates the top entry. Variant 1 and variant 2 convert it to a number and push a real; variant 2
// leaves the sign alone and so acts as a unary plus. Otherwise the operand's data type chooses how
// the entry is changed.
char* DoNeg(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    const int variant = VM_Variant(w);
    if (variant == 1 || variant == 2) {
        int width = 0;
        VMHeld v;
        // Boxing also sets width, the size of the entry, which the code below needs to step past
        // it.
        v.v = VM_BoxOperand(e, sp, VM_TypeA(w), &width);
        if (e->failed) return sp;
        if (v.unset())
            JSThrowReferenceError(variant == 1 ? "could not find lhs variable in unary-"
                                               : "could not find lhs variable in unary - #2");
        double n;
        const bool done = VM_ToNumber(&v.v, &n, "Unary - could not convert expr to a number");
        // The entry is released even when the conversion left an exception pending; then nothing
        // is pushed and the stack is shorter by one operand.
        VM_ReleaseEntry(e, sp, VM_TypeA(w));
        if (!done) return sp + width;
        return VM_PushValue(e, sp + width, MakeReal(variant == 1 ? -n : n));
    }
    const int t = VM_TypeA(w);
    const int width = VM_OperandWidth(t);
    // Checked once here, before the cases below read the entry directly.
    if (width > 0 && !VM_CanPop(e, sp, width)) return sp;
    static const char* kString = "DoNeg :: Execution Engine - Cannot operate on string type";
    switch (t) {
    case eVMT_Double:
        VM_DropRaw(e, sp, 8);
        // The result is as wide as the operand, so it overwrites the entry and sp stays. Flipping
        // the top bit changes just the sign, so 0.0 becomes -0.0.
        VM_Poke(sp, VM_Peek<uint64_t>(sp) ^ (uint64_t(1) << 63));
        return sp;
    case eVMT_Float:
        VM_DropRaw(e, sp, 4);
        VM_Poke(sp, VM_Peek<uint32_t>(sp) ^ 0x80000000u);
        return sp;
    case eVMT_Int:
    case eVMT_Bool:
        VM_DropRaw(e, sp, 4);
        // Unsigned subtraction wraps, so -2147483648 stays as it is. A bool is handled as an int,
        // and 1 becomes -1.
        VM_Poke(sp, uint32_t(0) - VM_Peek<uint32_t>(sp));
        return sp;
    case eVMT_Long:
        VM_DropRaw(e, sp, 8);
        VM_Poke(sp, uint64_t(0) - VM_Peek<uint64_t>(sp));
        return sp;
    case eVMT_String: {
        VMOperand o;
        if (!VM_ReadOperand(e, sp, t, VM_TEXTS("DoNeg", 1), o)) return sp;
        // Parsing leaves the number in o.d. The string is then released and a real pushed past its
        // 8 bytes, as the result is a variable entry of another width.
        if (!VM_ParseString(e, o, kString)) return sp;
        VM_ReleaseOperand(e, o);
        return VM_PushValue(e, sp + 8, MakeReal(-o.d));
    }
    case eVMT_Variable: {
        // A variable entry is read into v, negated there according to its kind and written back to
        // the same place by VM_PutValue.
        RValue v;
        if (!VM_ValueAt(e, sp, &v)) return sp;
        switch (KIND_RValue(&v)) {
        case VALUE_REAL:
        case VALUE_BOOL:
            // A bool value is negated like a real, by flipping the top bit of its 64-bit payload.
            v.v64 = int64_t(uint64_t(v.v64) ^ (uint64_t(1) << 63));
            break;
        case VALUE_INT32:
            v.v32 = int32_t(uint32_t(0) - uint32_t(v.v32));
            break;
        case VALUE_INT64:
            v.v64 = int64_t(uint64_t(0) - uint64_t(v.v64));
            break;
        case VALUE_STRING:
            // The text is turned into a real with the negation applied, so v is ready to be
            // written back like the other kinds.
            if (!VM_StringValueToReal(e, v, kString, [](double d) { return -d; })) return sp;
            break;
        default: {
            VMOperand o;
            // Kinds that cannot be negated go through VM_ReadOperand with the DoNeg texts; o is
            // not used, and the entry is not rewritten here.
            VM_ReadOperand(e, sp, t, VM_TEXTS("DoNeg", 1), o);
            return sp;
        }
        }
        VM_PutValue(e, sp, v);
        return sp;
    }
    default:
        return sp;
    }
}
