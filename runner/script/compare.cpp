// The abstract (==), strict (===) and relational (<) comparisons of the object model.
#include "runner/core/value_number.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_throw.h"
#include "runner/script/text_grammar.h"

#include <cmath>

namespace {

// Owns a value for the length of a comparison, released on every way out.
struct Owned {
    RValue v;
    // Takes its own copy, so the conversions made during a comparison never alter the caller's
    // operand.
    explicit Owned(const RValue* src) { COPY_RValue(&v, src); }
    ~Owned() { FREE_RValue(&v); }
    // Takes over nv without copying it, so the caller must not free nv afterwards.
    void Replace(const RValue& nv)
    {
        FREE_RValue(&v);
        v = nv;
    }
};

// Bools count as numeric because they keep their value in val, as reals do.
bool IsNumeric(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }

// Looks at the kind of a alone, so both values must already be of one kind. NaN is unequal to
// itself and 0 equals -0, as double comparison has it; strings compare byte by byte and objects by
// identity.
bool SameKindEqual(const RValue& a, const RValue& b)
{
    switch (KIND_RValue(&a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return a.val == b.val;
    case VALUE_STRING:
        return std::strcmp(js::TextOf(a), js::TextOf(b)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_OBJECT:
        return a.pObj == b.pObj;
    default:
        // int32 and int64 included: two of them are never equal here.
        return false;
    }
}

// Converts the operand in place, so the caller's loop can judge the pair again with its new kind.
// The flag right affects the error text and nothing else.
void ToNumberOrThrow(Owned& side, bool right)
{
    RValue num = MakeUndefined();
    int status = F_JS_ToNumber(&num, &side.v);
    if (status == JS_FAILED)
        JSThrowTypeError(right ? "Failed to convert right-hand-side of == to a number."
                               : "Failed to convert left-hand-side of == to a number.");
    side.Replace(num);
}

}  // namespace

// Each pass either answers or converts one operand to a simpler kind and starts again. For true ==
// "1", true becomes 1, then "1" becomes 1, and the third pass compares two reals. The answer is
// written to result->val without setting the kind, so the caller must pass a result that already
// is a number.
int JS_Global_abstractEqualityComparison(RValue* result, RValue* x, RValue* y)
{
    Owned a(x), b(y);
    for (;;) {
        const uint32_t ka = KIND_RValue(&a.v), kb = KIND_RValue(&b.v);
        const bool aNullish = ka == VALUE_UNDEFINED || ka == VALUE_NULL;
        const bool bNullish = kb == VALUE_UNDEFINED || kb == VALUE_NULL;
        // Must come first: once the kinds agree no conversion may happen, so two strings compare
        // as text and two objects by identity.
        if (ka == kb) {
            result->val = SameKindEqual(a.v, b.v) ? 1.0 : 0.0;
            return JS_OK;
        }
        if (aNullish && bNullish) {
            result->val = 1.0;
            return JS_OK;
        }
        if (ka == VALUE_REAL && kb == VALUE_STRING) {
            ToNumberOrThrow(b, true);
            continue;
        }
        if (ka == VALUE_STRING && kb == VALUE_REAL) {
            ToNumberOrThrow(a, false);
            continue;
        }
        if (ka == VALUE_BOOL) {
            ToNumberOrThrow(a, false);
            continue;
        }
        if (kb == VALUE_BOOL) {
            ToNumberOrThrow(b, true);
            continue;
        }
        // The object's valueOf or toString runs here and may execute script code. What comes back
        // is a primitive, so this branch cannot be taken twice for the same operand and the loop
        // ends.
        if ((ka == VALUE_REAL || ka == VALUE_STRING) && kb == VALUE_OBJECT) {
            RValue prim = MakeUndefined();
            int status = F_JS_Object_DefaultValue(b.v.pObj, &prim, JS_HINT_NUMBER);
            if (status == JS_PENDING_EXCEPTION) return status;
            if (status == JS_FAILED) JSThrowTypeError("Failed to convert right-hand-side of == to a primitive.");
            b.Replace(prim);
            continue;
        }
        if (ka == VALUE_OBJECT && (kb == VALUE_REAL || kb == VALUE_STRING)) {
            RValue prim = MakeUndefined();
            int status = F_JS_Object_DefaultValue(a.v.pObj, &prim, JS_HINT_NUMBER);
            if (status == JS_FAILED) status = F_JS_ToPrimitive(&prim, &a.v, JS_HINT_NUMBER);
            // A pending exception is handed to the caller as a status, while a plain failure to
            // convert raises a TypeError here.
            if (status == JS_PENDING_EXCEPTION) {
                FREE_RValue(&prim);
                return status;
            }
            if (status == JS_FAILED) JSThrowTypeError("Failed to convert left-hand-side of == to a primitive.");
            a.Replace(prim);
            continue;
        }
        // Reached when no conversion applies. For null == false, false first becomes 0, and null
        // against 0 then ends here as unequal.
        result->val = 0.0;
        return JS_OK;
    }
}

// Converts neither operand through script code, so it cannot fail and returns the answer directly
// instead of a status.
bool JS_Global_abstractStrictEqualityComparison(const RValue* x, const RValue* y)
{
    const uint32_t ka = KIND_RValue(x), kb = KIND_RValue(y);
    // Different kinds are unequal at once unless both are numeric; a real on the left can thus
    // still meet an int32 on the right.
    if (ka != kb && !(IsNumeric(ka) && IsNumeric(kb))) return false;
    switch (ka) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // x keeps its number in val for both kinds, but y may be any numeric kind and needs
        // VXNumberOfValue.
        return x->val == VXNumberOfValue(*y);
    case VALUE_STRING:
        return kb == VALUE_STRING && std::strcmp(js::TextOf(*x), js::TextOf(*y)) == 0;
    case VALUE_OBJECT:
        return x->pObj == y->pObj;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    default:
        return false;
    }
}

// Computes x < y as 1 or 0, or undefined when either side is NaN. Converting objects can run
// script code with visible effects, so leftFirst fixes which side goes first; a caller can swap
// the operands to get > and still convert them in source order.
int JS_Global_abstractRelationalComparison(RValue* result, RValue* x, RValue* y, bool leftFirst)
{
    // The result is overwritten before the operands are read, so it must not be the same cell as x
    // or y.
    FREE_RValue(result);
    *result = MakeReal(0.0);
    RValue px = MakeUndefined(), py = MakeUndefined();
    struct Release {
        RValue* a;
        RValue* b;
        ~Release()
        {
            FREE_RValue(a);
            FREE_RValue(b);
        }
    } release{&px, &py};

    int s1, s2;
    if (leftFirst) {
        s1 = F_JS_ToPrimitive(&px, x, JS_HINT_NUMBER);
        // If the first conversion fails the second is not run, and its status stays JS_OK so that
        // the first one decides the outcome.
        s2 = s1 == JS_OK ? F_JS_ToPrimitive(&py, y, JS_HINT_NUMBER) : JS_OK;
    } else {
        s1 = F_JS_ToPrimitive(&py, y, JS_HINT_NUMBER);
        s2 = s1 == JS_OK ? F_JS_ToPrimitive(&px, x, JS_HINT_NUMBER) : JS_OK;
    }
    if (s1 == JS_PENDING_EXCEPTION || s2 == JS_PENDING_EXCEPTION) return JS_PENDING_EXCEPTION;
    if (s1 != JS_OK || s2 != JS_OK) JSThrowTypeError("Comparison failed to convert left argument to primitive value.");

    // Text order applies when both sides are strings. "10" against the number 9 goes on to the
    // numeric path and compares 10 with 9.
    if (KIND_RValue(&px) == VALUE_STRING && KIND_RValue(&py) == VALUE_STRING) {
        result->val = JS_TextLess(js::TextOf(px), js::TextOf(py)) ? 1.0 : 0.0;
        return JS_OK;
    }
    RValue nx = MakeUndefined(), ny = MakeUndefined();
    F_JS_ToNumber(&nx, &px);
    F_JS_ToNumber(&ny, &py);
    const double a = VXNumberOfValue(nx), b = VXNumberOfValue(ny);
    // Undefined keeps "not comparable" apart from "not less". A caller that derives <= by negating
    // the swapped comparison needs this, or NaN would come out as true.
    if (std::isnan(a) || std::isnan(b)) {
        *result = MakeUndefined();
        return JS_OK;
    }
    const double inf = HUGE_VAL;
    bool less;
    // Equality is tested first, so two equal infinities, or 0 and -0, are not less than each
    // other.
    if (a == b) less = false;
    else if (a == inf) less = false;
    else if (b == inf) less = true;
    else if (b == -inf) less = false;
    else if (a == -inf) less = true;
    else less = a < b;
    result->val = less ? 1.0 : 0.0;
    return JS_OK;
}
