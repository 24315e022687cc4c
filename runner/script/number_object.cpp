// The Number constructor and Number.prototype: a number's text in a radix and in fixed-point,
// exponential and precision notation.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runner/core/code_call.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_math_number.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"
#include "runner/script/number_text.h"

namespace {

double NumberNaN()
{
    uint64_t bits = 0x7fffffffffffffffULL;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Goes by the class tag alone, so Number.prototype, which carries the same tag, passes too.
bool IsNumberObject(VXObjectBase* obj) { return obj != nullptr && js::HasClass(obj, "Number"); }

double PrimitiveOf(VXObjectBase* obj)
{
    RValue v;
    JS_GetOwnProperty(obj, &v, "[[PrimitiveValue]]");
    switch (KIND_RValue(&v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v.val;
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return double(v.v64);
    // A missing property or a value of another kind reads as NaN.
    default:
        return NumberNaN();
    }
}

// The primitive number of a Number this value; the TypeError "NoMessage" for anything else.
double ThisNumber(CInstance* self)
{
    VXObjectBase* obj = AsObject(self);
    if (!IsNumberObject(obj)) JSThrowTypeError("NoMessage");
    return PrimitiveOf(obj);
}

// Answers whether v converted to a real, int32 or int64. *out is written even on failure, so
// callers use it only after a true answer. The kind is saved first because the value is freed
// before the return tests it.
bool ToNumber(RValue* v, double* out)
{
    RValue n = MakeUndefined();
    int status = F_JS_ToNumber(&n, v);
    const uint32_t k = KIND_RValue(&n);
    *out = k == VALUE_INT64 ? double(n.v64) : k == VALUE_INT32 ? double(n.v32) : n.val;
    FREE_RValue(&n);
    return status == JS_OK && (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64);
}

// A digits argument: NaN is 0, any other finite value loses its fraction toward zero.
double Digits(RValue* v)
{
    double d;
    if (!ToNumber(v, &d)) JSThrowTypeError("NoMessage");
    if (std::isnan(d)) return 0;
    // Infinity passes through for the callers' range checks to reject, while 2.9 becomes 2 and
    // -0.5 becomes -0, which counts as 0.
    return std::isinf(d) ? d : std::trunc(d);
}

void SetText(RValue& result, const char* text) { VXCreateString(&result, text); }

void SetNumberText(RValue& result, double d)
{
    RValue v = MakeReal(d);
    F_JS_ToString(&result, &v);
}

}  // namespace

void JS_Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double d = 0;
    if (argc > 0 && !ToNumber(&args[0], &d)) JSThrowTypeError("Could not convert to a number");
    result = MakeReal(d);
}

// Converts as JS_Number_Call does, but boxes the number in an object. The conversion comes first,
// so a failing argument throws before any object is made.
void JS_Number_Constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double d = 0;
    if (argc > 0 && !ToNumber(&args[0], &d)) JSThrowTypeError("Could not convert to a number");
    VXObjectBase* obj = JS_NewPlainObject();
    // This second preparation swaps the Object prototype and tag for Number's, which
    // IsNumberObject looks for.
    JS_PrepareObject(obj, g_JSNumberPrototype, "Number");
    obj->Add("[[PrimitiveValue]]", d, 0);
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
}

void JS_Number_prototype_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = AsObject(self);
    if (!IsNumberObject(obj))
        JSThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    const double value = PrimitiveOf(obj);
    if (argc != 1 || js::IsAbsentOrUndefined(args[0])) {
        SetNumberText(result, value);
        return;
    }
    const double r = Digits(&args[0]);
    // Casting an infinite or too large double to int is undefined, so such values become 0 and
    // fail the range check below. A radix of 16.9 arrives here as 16.
    const int radix = std::isfinite(r) && std::fabs(r) < 2147483648.0 ? int(r) : 0;
    if (radix == 10) {
        SetNumberText(result, value);
        return;
    }
    if (radix < 2 || radix > 36)
        JSThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    if (std::isinf(value)) {
        SetNumberText(result, value);
        return;
    }
    // Base 2 gives the longest text: the largest double has 1024 integer digits, and the smallest
    // needs 1074 digits after the point.
    char text[1280];
    JS_NumberToRadixText(value, radix, text, sizeof text);
    SetText(result, text);
}

void JS_Number_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    SetNumberText(result, ThisNumber(self));
}

void JS_Number_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    result = MakeReal(ThisNumber(self));
}

void JS_Number_prototype_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    const double digits = argc > 0 ? Digits(&args[0]) : 0;
    // The digit count is checked before the this value, so a bad count is reported even when self
    // is not a Number.
    if (!(digits >= 0 && digits <= 20))
        JSThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    const double value = ThisNumber(self);
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    // Infinities take this branch too.
    if (std::fabs(value) >= 1e21) {
        SetNumberText(result, value);
        return;
    }
    // Below 1e21 the text has at most a sign, 21 integer digits, a point and 20 decimals, 43
    // characters in all.
    char text[256];
    std::snprintf(text, sizeof text, "%.*f", int(digits), value);
    SetText(result, text);
}

void JS_Number_prototype_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    // An absent or undefined count means 5, whereas an explicit NaN goes through Digits and means
    // 0.
    const double digits = argc > 0 && !js::IsAbsentOrUndefined(args[0]) ? Digits(&args[0]) : 5;
    if (!(digits >= 0 && digits <= 20))
        JSThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    const double value = ThisNumber(self);
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, "%.*e", int(digits), value);
    SetText(result, text);
}

void JS_Number_prototype_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    const double value = ThisNumber(self);
    if (argc < 1 || js::IsAbsentOrUndefined(args[0])) {
        SetNumberText(result, value);
        return;
    }
    static const char kRange[] = "Number.prototype.toPrecision fraction digits should be > 1 and <= 20";
    double p;
    // Digits is not used here: it would turn NaN into 0 and report a failed conversion as a
    // TypeError, where this raises the RangeError for both.
    if (!ToNumber(&args[0], &p) || std::isnan(p)) JSThrowRangeError(kRange);
    p = std::isinf(p) ? p : std::trunc(p);
    if (!(p >= 1 && p <= 20)) JSThrowRangeError(kRange);
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    const int precision = int(p);
    char text[256];
    // len counts characters. For 123 at precision 5 it is 3, so the text is written again with 5 -
    // 3 = 2 decimals; 12345 at precision 5 has len 5 and stays.
    int len = std::snprintf(text, sizeof text, "%.*g", precision, value);
    // "%g" drops trailing zeros, which the precision asks for: 123 to five places is 123.00.
    if (len < precision && std::strchr(text, '.') == nullptr)
        std::snprintf(text, sizeof text, "%.*f", precision - len, value);
    SetText(result, text);
}

void JS_NumberObjectSetup()
{
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    VXObjectBase* proto = JS_NewPlainObject();
    proto->m_classTag = "Number";
    // Must be set before a Number is constructed, as JS_Number_Constructor reads it for the new
    // object's prototype.
    g_JSNumberPrototype = proto;
    static const struct {
        const char* name;
        JSNativeFn fn;
        int length;
    } kFunctions[] = {
        {"toString", JS_Number_prototype_toString, 0},
        {"toLocaleString", JS_Number_prototype_toLocaleString, 0},
        {"valueOf", JS_Number_prototype_valueOf, 0},
        {"toFixed", JS_Number_prototype_toFixed, 1},
        {"toExponential", JS_Number_prototype_toExponential, 1},
        {"toPrecision", JS_Number_prototype_toPrecision, 1},
    };
    for (const auto& f : kFunctions)
        proto->Add(f.name, static_cast<VXObjectBase*>(JS_SetupFunction(f.fn, f.length, false)), kMethod);
    // Makes the prototype itself a Number of value 0, so valueOf on it answers 0 instead of NaN.
    proto->Add("[[PrimitiveValue]]", 0.0, 0);

    CScriptRef* ctor = JS_SetupFunction(JS_Number_Call, 0, false);
    // Number(x) runs JS_Number_Call and gives a primitive; new Number(x) runs this hook and gives
    // an object.
    ctor->m_constructFn = JS_Number_Constructor;
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), 0);
    ctor->Add("MAX_VALUE", std::numeric_limits<double>::max(), 0);
    // denorm_min is the smallest positive double, about 5e-324; min() would be the smallest normal
    // one, about 2.2e-308.
    ctor->Add("MIN_VALUE", std::numeric_limits<double>::denorm_min(), 0);
    ctor->Add("NaN", NumberNaN(), 0);
    ctor->Add("NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(), 0);
    ctor->Add("POSITIVE_INFINITY", std::numeric_limits<double>::infinity(), 0);
    {
        GCContextGuard ctx(ctor);
        // Slot 0 of the constructor refers to proto, and proto's "constructor" refers back, so the
        // two objects form a cycle.
        js::StoreCell(ctor->InternalGetVXVar(0), js::ObjectValue(proto, kMethod));
    }
    g_pGlobal->Add("Number", static_cast<VXObjectBase*>(ctor), 0);
}
