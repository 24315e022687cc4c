/*
 * Compares two script values of whatever kinds by testing pairs of kinds in turn, the first pair
 * that matches giving the answer. Number pairs come down to a difference whose sign is the result;
 * those with a real or two bools use the caller's epsilon, while integers and converted strings
 * compare exactly. Arrays compare by identity, and pairs without a rule of their own fall through
 * to a fixed answer at the end. The shared tolerance is stored here, but the comparisons use only
 * the epsilon passed in.
 */
#include "runner/data/compare.h"

#include <cmath>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/ref_string.h"

double theprec = 1e-08;

double DS_SetPrecision(double p)
{
    // The sign is dropped because a negative tolerance would make even identical numbers unequal:
    // a difference of 0 is not <= -0.5.
    theprec = std::fabs(p);
    return theprec;
}

namespace {

// NaN fails both tests and so answers 1.
int SignOf(double d) { return d == 0.0 ? 0 : (d < 0.0 ? -1 : 1); }
int SignOf64(int64_t d) { return d == 0 ? 0 : (d < 0 ? -1 : 1); }

int EpsilonRule(double d, double epsilon)
{
    // The bound is inclusive. With epsilon 0.01 a difference of -0.005 gives 0 and -0.5 gives -1.
    if (std::fabs(d) <= epsilon) return 0;
    return d >= 0.0 ? 1 : -1;
}

// Integer differences wrap like the machine's, so take them unsigned.
int32_t Diff32(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
// Signed overflow is undefined in C++, whereas unsigned subtraction wraps: the lowest int64 minus
// 1 becomes the highest.
int64_t Diff64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }

const char* TextOf(const RValue* v) { return v->pRefString ? v->pRefString->get() : nullptr; }

bool IsNumberish(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64; }

// A string value against a number of the given kind; s is the string side, n the number side.
// Returns the comparison of string minus number; the caller flips it for the other order.
int StringAgainst(const RValue* s, const RValue* n, uint32_t nk, bool raise, bool stringLeft)
{
    const char* text = TextOf(s);
    if (!text) text = "";
    bool failed = false;
    switch (nk) {
    case VALUE_REAL: {
        double conv = ConvertStringToDouble(text, raise, &failed);
        // A failed conversion answers 1 on whichever side the string stands, meaning unequal
        // rather than greater.
        if (failed) return 1;
        // The subtraction already follows the caller's order, so the sign needs no flip
        // afterwards: "5" against 3 gives 1, and 3 against "5" gives -1.
        double d = stringLeft ? conv - n->val : n->val - conv;
        // Infinity minus the same infinity is NaN, yet the two are equal. Opposite infinities give
        // an infinite difference and never get here.
        if (std::isnan(d) && std::isinf(conv) && std::isinf(n->val)) return 0;
        return SignOf(d);
    }
    case VALUE_INT32: {
        int64_t conv = ConvertStringToInt64(text, raise, &failed);
        if (failed) return 1;
        int32_t c = (int32_t)conv;
        return SignOf64(stringLeft ? Diff32(c, n->v32) : Diff32(n->v32, c));
    }
    case VALUE_INT64: {
        int64_t conv = ConvertStringToInt64(text, raise, &failed);
        if (failed) return 1;
        return SignOf64(stringLeft ? Diff64(conv, n->v64) : Diff64(n->v64, conv));
    }
    case VALUE_BOOL: {
        bool conv = ConvertStringToBool(text, raise, &failed);
        if (failed) return 1;
        int64_t c = conv ? 1 : 0;
        // A bool keeps its value in val as a double, so it is truncated before the integer
        // subtraction.
        int64_t b = VXTruncToInt64(n->val);
        return SignOf64(stringLeft ? c - b : b - c);
    }
    default:
        return 1;
    }
}

}  // namespace

int VXCompareVal_Values(RValue a, RValue b, double epsilon, bool raise)
{
    return VXCompareVal_Any(&a, &b, epsilon, raise);
}

int VXCompareVal_Any(const RValue* a, const RValue* b, double epsilon, bool raise)
{
    const uint32_t ka = KIND_RValue(a);
    const uint32_t kb = KIND_RValue(b);

    // Unset values are a script fault whatever the caller asked for.
    if (ka == VALUE_UNSET || kb == VALUE_UNSET) {
        uint32_t other = ka == VALUE_UNSET ? kb : ka;
        if (other == VALUE_UNSET || IsNumberish(other) || other == VALUE_ARRAY || other == VALUE_OBJECT) {
            VXError("Cannot compare unset variables");
            return 0;
        }
        return ka == VALUE_REAL ? -1 : 1;
    }

    const bool realA = ka == VALUE_REAL || ka == VALUE_BOOL;
    const bool realB = kb == VALUE_REAL || kb == VALUE_BOOL;
    if (realA && realB) {
        double d = a->val - b->val;
        // Equal infinities count as 0. Any other NaN is replaced by twice the tolerance, so with
        // 1e-08 it becomes 2e-08, falls outside and answers 1.
        if (std::isnan(d)) d = (std::isinf(a->val) && std::isinf(b->val)) ? 0.0 : 2.0 * epsilon;
        return EpsilonRule(d, epsilon);
    }

    // A real against an int32 compares in single precision, so the two agree only as floats.
    if ((ka == VALUE_REAL && kb == VALUE_INT32) || (ka == VALUE_INT32 && kb == VALUE_REAL)) {
        // Rounding to float can merge neighbours: the int32 16777217 becomes 16777216 and equals
        // that real.
        float fa = ka == VALUE_REAL ? (float)a->val : (float)a->v32;
        float fb = kb == VALUE_REAL ? (float)b->val : (float)b->v32;
        float d = fa - fb;
        return EpsilonRule(std::fabs((double)d), epsilon);
    }
    if ((ka == VALUE_REAL && kb == VALUE_INT64) || (ka == VALUE_INT64 && kb == VALUE_REAL)) {
        // An int64 beyond 2^53 may be rounded here, so 9007199254740993 equals the real
        // 9007199254740992.
        double da = ka == VALUE_REAL ? a->val : (double)a->v64;
        double db = kb == VALUE_REAL ? b->val : (double)b->v64;
        return EpsilonRule(da - db, epsilon);
    }
    if (ka == VALUE_INT32 && kb == VALUE_INT32) return SignOf64(Diff32(a->v32, b->v32));
    if ((ka == VALUE_INT32 || ka == VALUE_INT64) && (kb == VALUE_INT32 || kb == VALUE_INT64)) {
        int64_t ia = ka == VALUE_INT32 ? (int64_t)a->v32 : a->v64;
        int64_t ib = kb == VALUE_INT32 ? (int64_t)b->v32 : b->v64;
        return SignOf64(Diff64(ia, ib));
    }
    if (ka == VALUE_BOOL && (kb == VALUE_INT32 || kb == VALUE_INT64)) {
        if (kb == VALUE_INT32) return SignOf64(Diff32(VXTruncToInt32(a->val), b->v32));
        return SignOf64(Diff64(VXTruncToInt64(a->val), b->v64));
    }
    if (kb == VALUE_BOOL && (ka == VALUE_INT32 || ka == VALUE_INT64)) {
        if (ka == VALUE_INT32) return SignOf64(Diff32(a->v32, VXTruncToInt32(b->val)));
        return SignOf64(Diff64(a->v64, VXTruncToInt64(b->val)));
    }

    if (ka == VALUE_STRING && kb == VALUE_STRING) {
        const char* ta = TextOf(a);
        const char* tb = TextOf(b);
        if (ta && tb) {
            int c = strcmp(ta, tb);
            // strcmp promises only a sign, so its result is reduced to -1, 0 or 1; a raw -2 would
            // read as the undefined case.
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (!ta && !tb) return 0;
        const char* only = ta ? ta : tb;
        // A string without text equals an empty one; against anything longer the answer is 1 in
        // either order.
        return *only == 0 ? 0 : 1;
    }
    if (ka == VALUE_STRING && IsNumberish(kb)) return StringAgainst(a, b, kb, raise, true);
    if (kb == VALUE_STRING && IsNumberish(ka)) return StringAgainst(b, a, ka, raise, false);

    if (ka == VALUE_ARRAY || kb == VALUE_ARRAY) {
        if (ka == VALUE_ARRAY && kb == VALUE_ARRAY) return (a->pRefArray && a->pRefArray == b->pRefArray) ? 0 : 1;
        const RValue* arr = ka == VALUE_ARRAY ? a : b;
        uint32_t other = ka == VALUE_ARRAY ? kb : ka;
        if (other == VALUE_UNDEFINED) return arr->pRefArray ? 1 : 0;
        if (IsNumberish(other) || other == VALUE_OBJECT) {
            // raise decides only whether the error is reported; the answer is 1 either way.
            if (raise) VXError("Illegal array use");
            return 1;
        }
    }

    if ((ka == VALUE_PTR && kb == VALUE_PTR) || (ka == VALUE_OBJECT && kb == VALUE_OBJECT)) {
        uintptr_t pa = (uintptr_t)a->ptr;
        uintptr_t pb = (uintptr_t)b->ptr;
        if (pa == pb) return 0;
        // The lower address on the left answers 1, the reverse of the order used for numbers.
        return pa < pb ? 1 : -1;
    }

    if (ka == VALUE_UNDEFINED && kb == VALUE_UNDEFINED) return 0;
    if ((ka == VALUE_UNDEFINED && (IsNumberish(kb) || kb == VALUE_OBJECT)) ||
        (kb == VALUE_UNDEFINED && (IsNumberish(ka) || ka == VALUE_OBJECT)))
        return -2;

    // A real against an object gives -1 and the object against the real gives 1, so swapping that
    // pair swaps the sign. Other leftovers, such as a string against undefined, give 1 in both
    // orders.
    return ka == VALUE_REAL ? -1 : 1;
}
