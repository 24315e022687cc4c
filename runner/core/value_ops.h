/*
 * Gives script values C++ arithmetic, assignment and indexing, with references handled by
 * construction, copy and destruction. The binary operators copy the left operand and run the
 * compound operator on that copy. Compound add, subtract, multiply and divide first try two
 * unmarked reals in place and otherwise hand the words of both operands to an out-of-line
 * function. In the general members the left kind picks the case and the right kind picks the
 * conversion. A string on the left is converted before its reference is released, since number and
 * pointer share the same eight bytes.
 */
#pragma once
// The value class the compiled game computes with: an RValue with inline operators.
#include <limits>
#include <type_traits>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

struct VXRValue;

// Raises "invalid type for <op> lhs=<text> (type=<kind>), rhs=<text> (type=<kind>)".
void VXOpError(const char* op, const VXRValue* lhs, const VXRValue* rhs);
// The text of a string value's holder, or null.
const char* VXRValue_Text(const RValue* v);

// The operators' general forms, out of line and by value: the left operand's value comes in (its
// reference with it) and the result goes out, the right one is only read. A script error raised
// on the way leaves the caller's operand as it was, holding what it held.
[[gnu::cold, gnu::noinline]] RValue VXRValue_Add(RValue a, RValue b);
[[gnu::cold, gnu::noinline]] RValue VXRValue_Sub(RValue a, RValue b);
[[gnu::cold, gnu::noinline]] RValue VXRValue_Mul(RValue a, RValue b);
[[gnu::cold, gnu::noinline]] RValue VXRValue_Div(RValue a, RValue b);
// The same two for a left operand that is a plain real, whose sum or difference is a real whatever
// the right one is (converted as the general forms convert it, or their error): only the number
// comes back, so a value the caller knows to be a real is known to be one after the operator too.
[[gnu::cold, gnu::noinline]] double VXRValue_AddToReal(double a, RValue b);
[[gnu::cold, gnu::noinline]] double VXRValue_SubFromReal(double a, RValue b);

// Owns one reference when its kind is a string, array or object: copying takes another and the
// destructor gives it back. It adds no fields, so an RValue in memory can be viewed as a VXRValue
// by a cast.
struct VXRValue : RValue {
    // Temporaries start unset, as compiled functions expect.
    VXRValue()
    {
        v64 = 0;
        flags = 0;
        kind = VALUE_UNSET;
    }
    VXRValue(double d)
    {
        val = d;
        flags = 0;
        kind = VALUE_REAL;
    }
    VXRValue(int i)
    {
        // A plain int becomes a real, so VXRValue(3) holds 3.0. An int32 value has to be made with
        // Int32(), while a long long gives an int64.
        val = static_cast<double>(i);
        flags = 0;
        kind = VALUE_REAL;
    }
    VXRValue(long long i)
    {
        v64 = i;
        flags = 0;
        kind = VALUE_INT64;
    }
    VXRValue(const char* text)
    {
        // The fields get a defined, reference-free state before VXSetString is handed this value.
        v64 = 0;
        flags = 0;
        kind = VALUE_UNDEFINED;
        VXSetString(this, text);
    }
    VXRValue(const RValue& v) { COPY_RValue(this, &v); }
    VXRValue(const VXRValue& v) : RValue() { COPY_RValue(this, &v); }
    // The release follows KIND_NeedsRelease, so a pointer value with ERV_Owned does not have its
    // object deleted here.
    [[gnu::always_inline]] ~VXRValue() { FREE_RValue(this); }

    static VXRValue Int32(int32_t i)
    {
        VXRValue r;
        r.v64 = 0;
        r.v32 = i;
        r.kind = VALUE_INT32;
        return r;
    }
    static VXRValue Bool(bool b)
    {
        VXRValue r;
        r.val = b ? 1.0 : 0.0;
        r.kind = VALUE_BOOL;
        return r;
    }
    static VXRValue Undefined()
    {
        VXRValue r;
        r.kind = VALUE_UNDEFINED;
        return r;
    }

    // Strips the marks in the high bits. Code that compares the raw kind field instead accepts
    // unmarked values only, and the two tests are not interchangeable.
    uint32_t Kind() const { return kind & MASK_KIND_RVALUE; }

    // Copy into a value that holds nothing needing release.
    void __localCopy(const RValue& src) { COPY_RValue(this, &src); }

    VXRValue& operator=(const VXRValue& src) { return assign(src); }
    VXRValue& operator=(const VXRValue* src) { return assign(*src); }
    VXRValue& operator=(const char* text)
    {
        VXCreateString(this, text);
        return *this;
    }

    // Two plain reals are computed where the code calls; every other pair goes out of line (see
    // VXRValue_Add and the others), so that the operands keep their addresses to themselves and stay
    // in registers.
    VXRValue& operator+=(const VXRValue& b)
    {
        return fastOrOnReal(b, &VXRValue_Add, &VXRValue_AddToReal, [&] { val += b.val; });
    }
    VXRValue& operator+=(int n);
    VXRValue& operator+=(long long n);
    VXRValue& operator+=(double n);
    VXRValue& operator+=(const char* text);
    VXRValue& operator-=(const VXRValue& b)
    {
        return fastOrOnReal(b, &VXRValue_Sub, &VXRValue_SubFromReal, [&] { val -= b.val; });
    }
    VXRValue& operator*=(const VXRValue& b)
    {
        // Multiplication goes through fastOr even for a real on the left, because a string on the
        // right makes the result a string. The real-only route would have no way to return that.
        return fastOr(b, &VXRValue_Mul, [&] { val *= b.val; });
    }
    VXRValue& operator/=(const VXRValue& b)
    {
        return fastOr(b, &VXRValue_Div, [&] { val /= b.val; });
    }
    VXRValue& operator%=(const VXRValue& b);
    VXRValue& operator|=(long long n);
    VXRValue& operator++();
    VXRValue& operator--();
    VXRValue operator++(int)
    {
        // The copy has to come first: it holds its own reference, so when a string is incremented
        // and turns into a real, the old text lives on in the returned value.
        VXRValue old(*this);
        ++*this;
        return old;
    }
    VXRValue operator--(int)
    {
        VXRValue old(*this);
        --*this;
        return old;
    }
    // Address of element i of an array value; null after a range error, the value itself
    // after indexing something that is not an array.
    VXRValue* operator[](int i);

private:
    VXRValue& assign(const RValue& src);
    // What compiled code computes with most: two reals with no marks, whose operators need no
    // dispatch on the kinds (each gives what its real case of the dispatch gives).
    template <class F>
    [[gnu::always_inline]] VXRValue& fastOr(const VXRValue& b, RValue (*slow)(RValue, RValue), F real)
    {
        // Both raw kind words must be exactly VALUE_REAL. A real that carries marks takes the slow
        // route, where the dispatch masks them.
        if (kind == VALUE_REAL && b.kind == VALUE_REAL) [[likely]] {
            real();
            return *this;
        }
        // The words are passed without taking a new reference. The left reference moves into the
        // call and the result's reference comes back, so the fields below are overwritten with no
        // release and r, a plain RValue, has no destructor. Releasing the old value here as well
        // would drop its reference twice.
        const RValue r = slow(RValue_Words(*this), RValue_Words(b));
        v64 = r.v64;
        flags = r.flags;
        kind = r.kind;
        return *this;
    }
    // The same for an operator whose result is a real whenever this is one: a real left operand
    // with any right one goes to `onReal`, which gives back only the number, so that compiled
    // code's reals keep a kind it knows after the operator (its later tests and release fold away).
    template <class F>
    [[gnu::always_inline]] VXRValue& fastOrOnReal(const VXRValue& b, RValue (*slow)(RValue, RValue),
                                                  double (*onReal)(double, RValue), F real)
    {
        // On this branch only val is written; kind and flags are left alone. A bool or a marked
        // real on the left falls through to fastOr.
        if (kind == VALUE_REAL) [[likely]] {
            if (b.kind == VALUE_REAL) [[likely]] real();
            else val = onReal(val, RValue_Words(b));
            return *this;
        }
        return fastOr(b, slow, real);
    }

public:
    // The whole dispatch of each operator on the kinds, for the out-of-line forms.
    VXRValue& generalAdd(const RValue& b);
    VXRValue& generalSub(const RValue& b);
    VXRValue& generalMul(const RValue& b);
    VXRValue& generalDiv(const RValue& b);

private:
    static double realOf(const RValue& b)
    {
        // Reals, marked ones included, are read straight from val. Every other kind is converted
        // by REAL_RValue_Ex.
        return (b.kind & MASK_KIND_RVALUE) == VALUE_REAL ? b.val : REAL_RValue_Ex(&b);
    }
    // Makes this a real (or an int64), releasing a string it held; the flags stay.
    void becomeReal(double d)
    {
        // The release must come before the write, because val overlays the string pointer and
        // storing d first would lose the reference. Callers compute d from the old string before
        // the call.
        if (RValue_NeedsRelease(this)) FREE_RValue__Pre(this);
        val = d;
        kind = VALUE_REAL;
    }
    void becomeInt64(int64_t i)
    {
        if (RValue_NeedsRelease(this)) FREE_RValue__Pre(this);
        v64 = i;
        kind = VALUE_INT64;
    }
    // Replaces this number with the text of b repeated that many times.
    void repeatString(const RValue& b);
};

// operator[] casts array entries from RValue to VXRValue and the general members cast their right
// operand, so an extra field or a virtual method would break both.
static_assert(sizeof(VXRValue) == sizeof(RValue), "VXRValue adds no fields");

// ---- wrapping integer arithmetic (two's complement, no undefined overflow) --------------------

template <class I>
inline I VX_WrapAdd(I a, I b)
{
    using U = std::make_unsigned_t<I>;
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. For
    // int32, 2147483647 + 1 gives -2147483648.
    return static_cast<I>(static_cast<U>(a) + static_cast<U>(b));
}
template <class I>
inline I VX_WrapSub(I a, I b)
{
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(a) - static_cast<U>(b));
}
template <class I>
inline I VX_WrapMul(I a, I b)
{
    using U = std::make_unsigned_t<I>;
    // Keeps the low bits of the product: for int32, 100000 * 100000 gives 1410065408, which is
    // 10000000000 less twice 4294967296.
    return static_cast<I>(static_cast<U>(a) * static_cast<U>(b));
}
inline int32_t VX_Add32(int32_t a, int32_t b) { return VX_WrapAdd(a, b); }
inline int32_t VX_Sub32(int32_t a, int32_t b) { return VX_WrapSub(a, b); }
inline int32_t VX_Mul32(int32_t a, int32_t b) { return VX_WrapMul(a, b); }
inline int64_t VX_Add64(int64_t a, int64_t b) { return VX_WrapAdd(a, b); }
inline int64_t VX_Sub64(int64_t a, int64_t b) { return VX_WrapSub(a, b); }
inline int64_t VX_Mul64(int64_t a, int64_t b) { return VX_WrapMul(a, b); }

// Integer quotient and remainder: a zero divisor raises an error instead of trapping, and so
// does the one quotient that does not fit (the minimum divided by -1). The remainder of the
// minimum by -1 is 0. On a suppressed error ok is false and the operand stays as it was.
template <class I>
inline I VX_DivInt(I a, I b, bool& ok)
{
    // Cleared first so that both error returns report failure if VXError comes back. Callers must
    // test ok before storing the returned 0.
    ok = false;
    if (b == 0) {
        VXError("unable to divide by 0");
        return 0;
    }
    // For int32, -2147483648 / -1 would be 2147483648, one more than the type can hold.
    if (b == -1 && a == std::numeric_limits<I>::min()) {
        VXError("unable to divide %lld by -1", static_cast<long long>(a));
        return 0;
    }
    ok = true;
    // The quotient is cut towards zero: -7 / 2 gives -3.
    return a / b;
}
template <class I>
inline I VX_ModInt(I a, I b, bool& ok)
{
    ok = false;
    if (b == 0) {
        VXError("unable to mod by 0");
        return 0;
    }
    ok = true;
    // Dividing by -1 leaves no remainder, and answering 0 directly avoids the overflow that the
    // minimum % -1 would cause. Otherwise the sign follows the dividend: -7 % 3 gives -1.
    return b == -1 ? 0 : a % b;
}
inline int64_t VX_Div64(int64_t a, int64_t b, bool& ok) { return VX_DivInt(a, b, ok); }
inline int32_t VX_Div32(int32_t a, int32_t b, bool& ok) { return VX_DivInt(a, b, ok); }
inline int64_t VX_Mod64(int64_t a, int64_t b, bool& ok) { return VX_ModInt(a, b, ok); }
inline int32_t VX_Mod32(int32_t a, int32_t b, bool& ok) { return VX_ModInt(a, b, ok); }

// ---- members ----------------------------------------------------------------------------------

inline VXRValue& VXRValue::assign(const RValue& src)
{
    // Without this test, self-assignment would release the value and then copy from what was
    // released.
    if (&src == this) return *this;
    RValue snap;
    // The words are saved up front because src may sit in storage that goes away when the old
    // value is released.
    snap.v64 = src.v64;
    snap.flags = src.flags;
    snap.kind = src.kind;
    // The source may live inside the array this value holds: keep that array alive while the
    // old value is released.
    RefDynamicArrayOfRValue* keep = (snap.kind & MASK_KIND_RVALUE) == VALUE_ARRAY ? snap.pRefArray : nullptr;
    if (keep) Array_IncRef(keep);
    // COPY_RValue requires a destination that holds no reference, so the old one is given up
    // before the copy.
    if (RValue_NeedsRelease(this)) FREE_RValue(this);
    __localCopy(snap);
    // The temporary hold ends only after the copy is made; dropping it earlier could free the
    // array being assigned.
    if (keep) Array_DecRef(keep);
    return *this;
}

inline VXRValue& VXRValue::generalAdd(const RValue& rb)
{
    // The cast only gives access to Kind(). b may be a plain RValue, and it is read but not
    // changed.
    const VXRValue& b = static_cast<const VXRValue&>(rb);
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Only val changes; the kind word stays as it was, whether real or bool.
        val += realOf(b);
        break;
    case VALUE_STRING:
        if (b.Kind() == VALUE_STRING) {
            // The joined text is built in its own buffer while the left text is still held. It is
            // then assigned to this value, and the buffer is freed here.
            char* joined = VXKVL_AddString(VXRValue_Text(this), VXRValue_Text(&b));
            VXCreateString(this, joined);
            VXFree(joined);
        } else {
            VXError("unable to add a number to string");
        }
        break;
    case VALUE_INT32:
        // A real on the right turns the result into a real: int32 7 + 0.5 gives 7.5. The
        // conversion reads v32 before val overwrites the same bytes.
        if (b.Kind() == VALUE_REAL) {
            val = static_cast<double>(v32) + b.val;
            kind = VALUE_REAL;
        } else {
            // Other right kinds are converted to int32, and the sum wraps. An int64 on the right
            // does not widen the result here, unlike in generalMul.
            v32 = VX_Add32(v32, INT32_RValue(&b));
        }
        break;
    case VALUE_INT64:
        if (b.Kind() == VALUE_REAL) {
            val = static_cast<double>(v64) + b.val;
            kind = VALUE_REAL;
        } else {
            v64 = VX_Add64(v64, INT64_RValue(&b));
        }
        break;
    default:
        VXOpError("+=", this, &b);
        break;
    }
    return *this;
}

inline VXRValue& VXRValue::operator+=(int n)
{
    // The raw kind is tested, so a value with marks in its high bits ends in the default case.
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val += static_cast<double>(n);
        break;
    case VALUE_STRING:
        VXError("unable to add a number to string");
        break;
    case VALUE_INT32:
        v32 = VX_Add32(v32, n);
        break;
    case VALUE_INT64:
        v64 = VX_Add64(v64, n);
        break;
    default: {
        // The number is wrapped in a value because VXOpError takes two values. Here it is reported
        // as a real, and in the long long overload as an int64.
        VXRValue r(static_cast<double>(n));
        VXOpError("+=", this, &r);
        break;
    }
    }
    return *this;
}

inline VXRValue& VXRValue::operator+=(long long n)
{
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val += static_cast<double>(n);
        break;
    case VALUE_STRING:
        VXError("unable to add a number to string");
        break;
    case VALUE_INT32:
        // The left operand decides the width: an int32 stays an int32, and n is reduced by VXLow32
        // before the wrapping add.
        v32 = VX_Add32(v32, VXLow32(n));
        break;
    case VALUE_INT64:
        v64 = VX_Add64(v64, n);
        break;
    default: {
        VXRValue r(n);
        VXOpError("+=", this, &r);
        break;
    }
    }
    return *this;
}

inline VXRValue& VXRValue::operator+=(double n)
{
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val += n;
        break;
    case VALUE_STRING:
        VXError("unable to add a number to string");
        break;
    case VALUE_INT32:
        // Unlike the integer overloads, adding a double changes the kind: int32 5 + 2.5 becomes
        // the real 7.5.
        val = static_cast<double>(v32) + n;
        kind = VALUE_REAL;
        break;
    case VALUE_INT64:
        val = static_cast<double>(v64) + n;
        kind = VALUE_REAL;
        break;
    default: {
        VXRValue r(n);
        VXOpError("+=", this, &r);
        break;
    }
    }
    return *this;
}

inline VXRValue& VXRValue::operator+=(const char* text)
{
    switch (kind) {
    case VALUE_STRING: {
        char* joined = VXKVL_AddString(VXRValue_Text(this), text);
        VXCreateString(this, joined);
        VXFree(joined);
        break;
    }
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        // With a number on the left the text is not joined. It is wrapped as a string value and
        // sent through the value operator, which converts it to a number.
        VXRValue s(text);
        *this += s;
        break;
    }
    default: {
        VXRValue s(text);
        VXOpError("+=", this, &s);
        break;
    }
    }
    return *this;
}

inline VXRValue& VXRValue::generalSub(const RValue& rb)
{
    const VXRValue& b = static_cast<const VXRValue&>(rb);
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val -= realOf(b);
        break;
    case VALUE_STRING: {
        // Both operands are converted before becomeReal releases the string, so the order holds
        // even when b refers to the same text.
        double a = REAL_RValue_Ex(this);
        becomeReal(a - realOf(b));
        break;
    }
    case VALUE_INT32:
        if (b.Kind() == VALUE_REAL) {
            val = static_cast<double>(v32) - b.val;
            kind = VALUE_REAL;
        } else {
            v32 = VX_Sub32(v32, INT32_RValue(&b));
        }
        break;
    case VALUE_INT64:
        if (b.Kind() == VALUE_REAL) {
            val = static_cast<double>(v64) - b.val;
            kind = VALUE_REAL;
        } else {
            v64 = VX_Sub64(v64, INT64_RValue(&b));
        }
        break;
    default:
        VXOpError("-=", this, &b);
        break;
    }
    return *this;
}

inline void VXRValue::repeatString(const RValue& b)
{
    // The count is read first, because this value is the one that the result replaces.
    int count = INT32_RValue(this);
    const char* t = VXRValue_Text(&b);
    size_t len = t ? __builtin_strlen(t) : 0;
    // A zero or negative count, a missing text and an empty text all give the empty string, so the
    // size computed below starts from positive factors.
    if (count <= 0 || !t || len == 0) {
        VXCreateString(this, "");
        return;
    }
    // For 3 * "ab", len is 2 and need is 7 with the terminator; the allocation asks for 7 + 3 = 10
    // bytes.
    size_t need = len * static_cast<size_t>(count) + 1;
    char* buf = static_cast<char*>(VXAlloc(need + need / 2));
    // If no buffer is obtained, the left number stays as it was.
    if (!buf) return;
    char* p = buf;
    for (int i = 0; i < count; ++i, p += len) __builtin_memcpy(p, t, len);
    *p = 0;
    VXCreateString(this, buf);
    VXFree(buf);
}

inline VXRValue& VXRValue::generalMul(const RValue& rb)
{
    const VXRValue& b = static_cast<const VXRValue&>(rb);
    // This test must precede the switch, whose numeric cases would convert the string to a number.
    // The order of operands matters: 3 * "ab" repeats the text, while "ab" * 3 reaches the default
    // case and raises an error.
    if ((kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) &&
        b.Kind() == VALUE_STRING) {
        repeatString(b);
        return *this;
    }
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val *= realOf(b);
        break;
    case VALUE_INT32:
        // A product with an int64 widens to int64, two int32s stay int32 and wrap, and any other
        // right kind gives a real.
        if (b.Kind() == VALUE_INT64) {
            v64 = VX_Mul64(v32, b.v64);
            kind = VALUE_INT64;
        } else if (b.Kind() == VALUE_INT32) {
            v32 = VX_Mul32(v32, b.v32);
        } else {
            val = static_cast<double>(v32) * realOf(b);
            kind = VALUE_REAL;
        }
        break;
    case VALUE_INT64:
        if (b.Kind() == VALUE_INT64) v64 = VX_Mul64(v64, b.v64);
        else if (b.Kind() == VALUE_INT32) v64 = VX_Mul64(v64, b.v32);
        else {
            val = static_cast<double>(v64) * realOf(b);
            kind = VALUE_REAL;
        }
        break;
    default:
        VXOpError("*=", this, &b);
        break;
    }
    return *this;
}

inline VXRValue& VXRValue::generalDiv(const RValue& rb)
{
    const VXRValue& b = static_cast<const VXRValue&>(rb);
    bool ok;
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // A pointer on the right is refused before any conversion. There is no zero test in this
        // case, so the floating-point division decides the result.
        if (b.Kind() == VALUE_REAL) val /= b.val;
        else if (b.Kind() == VALUE_PTR) VXOpError("/=", this, &b);
        else val /= REAL_RValue_Ex(&b);
        break;
    case VALUE_STRING: {
        double a = REAL_RValue_Ex(this);
        becomeReal(a / realOf(b));
        break;
    }
    case VALUE_INT32:
        if (b.Kind() == VALUE_INT64) {
            // The kind changes to int64 only after a successful division; after an error that
            // returns, the int32 is intact.
            int64_t q = VX_Div64(v32, b.v64, ok);
            if (ok) becomeInt64(q);
        } else if (b.Kind() == VALUE_INT32) {
            // Integer division drops the fraction: int32 7 / int32 2 gives 3, while the same 7 /
            // 2.0 goes to the last branch and gives 3.5.
            int32_t q = VX_Div32(v32, b.v32, ok);
            if (ok) v32 = q;
        } else {
            val = static_cast<double>(v32) / realOf(b);
            kind = VALUE_REAL;
        }
        break;
    case VALUE_INT64:
        if (b.Kind() == VALUE_PTR) {
            VXOpError("/=", this, &b);
        } else if (b.Kind() == VALUE_INT64 || b.Kind() == VALUE_INT32) {
            int64_t q = VX_Div64(v64, b.Kind() == VALUE_INT64 ? b.v64 : b.v32, ok);
            if (ok) v64 = q;
        } else {
            val = static_cast<double>(v64) / realOf(b);
            kind = VALUE_REAL;
        }
        break;
    default:
        VXOpError("/=", this, &b);
        break;
    }
    return *this;
}

inline VXRValue& VXRValue::operator%=(const VXRValue& b)
{
    bool ok;
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        if (b.Kind() == VALUE_PTR) {
            VXOpError("%=", this, &b);
            break;
        }
        // The divisor is converted once and tested, so a real remainder by zero raises an error,
        // unlike real division above.
        double d = realOf(b);
        if (d == 0.0) {
            VXError("unable to mod by 0");
            break;
        }
        val = __builtin_fmod(val, d);
        break;
    }
    case VALUE_STRING: {
        // The divisor is checked before the left string is converted or released, so after a zero
        // divisor the string is still held.
        double d = realOf(b);
        if (d == 0.0) {
            VXError("unable to mod by 0");
            break;
        }
        double a = REAL_RValue_Ex(this);
        becomeReal(__builtin_fmod(a, d));
        break;
    }
    case VALUE_INT32:
    case VALUE_INT64: {
        bool is32 = Kind() == VALUE_INT32;
        if (b.Kind() == VALUE_PTR) {
            VXOpError("%=", this, &b);
        } else if (b.Kind() == VALUE_INT64 || (!is32 && b.Kind() == VALUE_INT32)) {
            int64_t r = VX_Mod64(is32 ? v32 : v64, b.Kind() == VALUE_INT64 ? b.v64 : b.v32, ok);
            if (ok) becomeInt64(r);
        } else if (b.Kind() == VALUE_INT32) {
            int32_t r = VX_Mod32(v32, b.v32, ok);
            if (ok) v32 = r;
        } else {
            // The remaining right kinds are computed as reals: int32 7 % 2.5 gives the real 2.0.
            double d = realOf(b);
            if (d == 0.0) {
                VXError("unable to mod by 0");
                break;
            }
            val = __builtin_fmod(is32 ? static_cast<double>(v32) : static_cast<double>(v64), d);
            kind = VALUE_REAL;
        }
        break;
    }
    default:
        VXOpError("%=", this, &b);
        break;
    }
    return *this;
}

inline VXRValue& VXRValue::operator|=(long long n)
{
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // The real goes to int64 for the bit operation and back to double: 5.0 | 2 gives 7.0. The
        // kind is not changed.
        val = static_cast<double>(VXTruncToInt64(val) | n);
        break;
    case VALUE_INT32:
        v32 = v32 | VXLow32(n);
        break;
    case VALUE_INT64:
        v64 = v64 | n;
        break;
    default: {
        VXRValue r(n);
        VXOpError("|=", this, &r);
        break;
    }
    }
    return *this;
}

inline VXRValue& VXRValue::operator++()
{
    switch (Kind()) {
    case VALUE_STRING: {
        // A string is incremented by its numeric value and becomes a real, not a string.
        double a = REAL_RValue_Ex(this);
        becomeReal(a + 1.0);
        break;
    }
    case VALUE_INT32:
        v32 = VX_Add32(v32, 1);
        break;
    case VALUE_INT64:
        v64 = VX_Add64(v64, 1);
        break;
    case VALUE_BOOL:
        // Incrementing a bool makes it a real, so true becomes 2.0.
        val += 1.0;
        kind = VALUE_REAL;
        break;
    case VALUE_REAL:
        val += 1.0;
        break;
    default:
        // There is no right operand, so this value is passed for both sides of the message.
        VXOpError("++", this, this);
        break;
    }
    return *this;
}

inline VXRValue& VXRValue::operator--()
{
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        val -= 1.0;
        break;
    case VALUE_STRING: {
        double a = REAL_RValue_Ex(this);
        becomeReal(a - 1.0);
        break;
    }
    case VALUE_INT32:
        v32 = VX_Sub32(v32, 1);
        break;
    case VALUE_INT64:
        v64 = VX_Sub64(v64, 1);
        break;
    default:
        VXOpError("--", this, this);
        break;
    }
    return *this;
}

inline VXRValue* VXRValue::operator[](int i)
{
    if (Kind() == VALUE_ARRAY && pRefArray) {
        // The pointer returned below lets the caller write into the array, and Array_SetOwner runs
        // before it is handed out.
        Array_SetOwner(pRefArray);
        int length = Array_GetLength(pRefArray);
        // Valid indexes run from 0 to length - 1: with three elements, 2 is accepted and both 3
        // and -1 raise the error. The entry belongs to the array, so the caller must not free it.
        if (i >= 0 && i < length) return static_cast<VXRValue*>(Array_GetEntry(pRefArray, i));
        VXError("index out of bounds request %d maximum size is %d", i, length);
        return nullptr;
    }
    VXError("trying to index variable that is not an array");
    // A null array pointer also ends here. If the error returns, the caller gets a usable pointer,
    // here to the value itself.
    return this;
}

// ---- binary operators -------------------------------------------------------------------------

inline VXRValue operator+(const VXRValue& a, const VXRValue& b)
{
    // r takes its own reference to what a holds, so the compound operator can replace or release
    // it without changing a.
    VXRValue r(a);
    r += b;
    return r;
}
inline VXRValue operator-(const VXRValue& a, const VXRValue& b)
{
    VXRValue r(a);
    r -= b;
    return r;
}
inline VXRValue operator*(const VXRValue& a, const VXRValue& b)
{
    VXRValue r(a);
    r *= b;
    return r;
}
inline VXRValue operator/(const VXRValue& a, const VXRValue& b)
{
    VXRValue r(a);
    r /= b;
    return r;
}
inline VXRValue operator%(const VXRValue& a, const VXRValue& b)
{
    VXRValue r(a);
    r %= b;
    return r;
}

inline VXRValue operator+(const VXRValue& a, int n)
{
    // Calls the int overload, which keeps an int32 or int64 left operand in its kind: int32 5 + 2
    // is the int32 7.
    VXRValue r(a);
    r += n;
    return r;
}
inline VXRValue operator+(const VXRValue& a, long long n)
{
    VXRValue r(a);
    r += n;
    return r;
}
inline VXRValue operator+(const VXRValue& a, double n)
{
    VXRValue r(a);
    r += n;
    return r;
}
inline VXRValue operator-(const VXRValue& a, int n)
{
    VXRValue r(a);
    // The int is wrapped as a real, so the result for an integer left operand is a real: int32 5 -
    // 2 gives 3.0. Addition of an int differs, as it keeps the kind.
    r -= VXRValue(static_cast<double>(n));
    return r;
}
inline VXRValue operator-(const VXRValue& a, double n)
{
    VXRValue r(a);
    r -= VXRValue(n);
    return r;
}
inline VXRValue operator*(const VXRValue& a, int n)
{
    VXRValue r(a);
    r *= VXRValue(static_cast<double>(n));
    return r;
}
inline VXRValue operator*(const VXRValue& a, double n)
{
    VXRValue r(a);
    r *= VXRValue(n);
    return r;
}
inline VXRValue operator/(const VXRValue& a, int n)
{
    VXRValue r(a);
    // With the divisor wrapped as a real, int32 7 / 2 gives 3.5; dividing by an int32 value would
    // give 3.
    r /= VXRValue(static_cast<double>(n));
    return r;
}
inline VXRValue operator/(const VXRValue& a, double n)
{
    VXRValue r(a);
    r /= VXRValue(n);
    return r;
}
inline VXRValue operator%(const VXRValue& a, int n)
{
    VXRValue r(a);
    r %= VXRValue(static_cast<double>(n));
    return r;
}

inline VXRValue operator+(int n, const VXRValue& b)
{
    // The left number is a real, so the sum is a real whatever b holds, and a string in b is
    // converted, not joined.
    VXRValue r(static_cast<double>(n));
    r += b;
    return r;
}
inline VXRValue operator+(long long n, const VXRValue& b)
{
    // Starts from an int64, so integer right operands are added exactly with wrapping, and a real
    // one turns the result into a real.
    VXRValue r(n);
    r += b;
    return r;
}
inline VXRValue operator+(double n, const VXRValue& b)
{
    VXRValue r(n);
    r += b;
    return r;
}
inline VXRValue operator-(int n, const VXRValue& b)
{
    VXRValue r(static_cast<double>(n));
    r -= b;
    return r;
}
inline VXRValue operator-(double n, const VXRValue& b)
{
    VXRValue r(n);
    r -= b;
    return r;
}
inline VXRValue operator*(int n, const VXRValue& b)
{
    // A real count still repeats text: 3 * "ab" gives "ababab".
    VXRValue r(static_cast<double>(n));
    r *= b;
    return r;
}
inline VXRValue operator*(double n, const VXRValue& b)
{
    VXRValue r(n);
    r *= b;
    return r;
}
inline VXRValue operator/(int n, const VXRValue& b)
{
    VXRValue r(static_cast<double>(n));
    r /= b;
    return r;
}
inline VXRValue operator/(double n, const VXRValue& b)
{
    VXRValue r(n);
    r /= b;
    return r;
}

// ---- argument block of a compiled script function ---------------------------------------------

// One block: the pointer array, then the values; each pointer points at its own value.
struct VXLocalArgs {
    // Number of entries in m_args.
    int m_count;
    VXRValue** m_args;

    VXLocalArgs(int count, int minimum, VXRValue** args);
    ~VXLocalArgs();
    // A memberwise copy would share m_args, and two destructors would then run over the same
    // block.
    VXLocalArgs(const VXLocalArgs&) = delete;
    VXLocalArgs& operator=(const VXLocalArgs&) = delete;

    // i must be a valid entry of the block, since it is not tested here. The pointer leads to a
    // value the block holds, so it must not be used after the block is gone.
    VXRValue* operator[](int i) const { return m_args[i]; }
};
