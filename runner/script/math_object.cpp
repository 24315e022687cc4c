// The Math object: its constants and functions over ES5 number conversions.
#include <cmath>
#include <cstring>
#include <limits>

#include "runner/core/random.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_math_number.h"
#include "runner/script/js_object.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"
#include "runner/script/integer_conv.h"

namespace {

// NaN results are replaced with this one bit pattern, whatever pattern the C library returned.
// memcpy moves the bits without breaking the aliasing rules.
double NaN()
{
    // All bits set except the sign bit.
    uint64_t bits = 0x7fffffffffffffffULL;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Converts args[n] to a double. The caller must have checked argc, since nothing here tests that
// the slot exists. A failed conversion throws, and an int64 beyond 2^53 can lose its low bits in
// the cast.
double Arg(RValue* args, int n)
{
    RValue out = MakeUndefined();
    if (F_JS_ToNumber(&out, &args[n]) != JS_OK) {
        FREE_RValue(&out);
        JSThrowTypeError("NoMessage");
    }
    double d = KIND_RValue(&out) == VALUE_INT64   ? double(out.v64)
               : KIND_RValue(&out) == VALUE_INT32 ? double(out.v32)
                                                  : out.val;
    FREE_RValue(&out);
    return d;
}

void Unary(RValue& result, int argc, RValue* args, double (*fn)(double))
{
    // With no argument the result is NaN and fn never runs, so Math.abs() is NaN.
    result = MakeReal(argc < 1 ? NaN() : fn(Arg(args, 0)));
    if (std::isnan(result.val)) result.val = NaN();
}

// An exponent is an integer when it survives the signed 32-bit conversion unchanged, so one of
// magnitude 2^31 or more never counts as one.
bool IsInteger(double y) { return double(JS_DoubleToInt32(y)) == y; }
// The low bit is set for negative odd numbers too: in two's complement -3 & 1 is 1.
bool IsOdd(double y) { return IsInteger(y) && (int64_t(JS_DoubleToInt32(y)) & 1) != 0; }

// Settles the special cases before std::pow sees them, because C and ES5 differ on some:
// std::pow(1, infinity) is 1 where the script result is NaN. The order matters: a zero exponent is
// tested before a NaN base, so NaN to the power 0 is 1.
double Pow(double x, double y)
{
    if (std::isnan(y)) return NaN();
    if (y == 0) return 1;
    if (std::isnan(x)) return NaN();
    if (std::isinf(y)) {
        const double ax = std::fabs(x);
        if (ax == 1) return NaN();
        if (ax > 1) return y > 0 ? kInf : 0.0;
        return y > 0 ? 0.0 : kInf;
    }
    if (x == kInf) return y > 0 ? kInf : 0.0;
    // An odd exponent keeps the sign: -infinity to the power 3 is -infinity and to the power -3 is
    // -0, while the power 2 gives infinity.
    if (x == -kInf) {
        if (y > 0) return IsOdd(y) ? -kInf : kInf;
        return IsOdd(y) ? -0.0 : 0.0;
    }
    if (x == 0) {
        // -0 == 0 is true, so only the sign bit tells the zeros apart: -0 to the power -3 is
        // -infinity, 0 to the power -3 is infinity.
        if (!std::signbit(x)) return y > 0 ? 0.0 : kInf;
        if (y > 0) return IsOdd(y) ? -0.0 : 0.0;
        return IsOdd(y) ? -kInf : kInf;
    }
    if (x < 0 && !IsInteger(y)) return NaN();
    return std::pow(x, y);
}

// Rounds halves toward positive infinity, unlike std::round, which takes them away from zero.
double Round(double x)
{
    if (std::isnan(x) || std::isinf(x) || x == 0) return x;
    // A result of zero keeps the sign of x, so -0.3 gives -0.
    if (x >= -0.5 && x < 0) return -0.0;
    if (x > 0 && x < 0.5) return 0.0;
    // Past 2^52 every double is an integer, and adding one half could round it up.
    if (std::fabs(x) >= 4503599627370496.0) return x;
    // Comparing the fraction avoids computing x + 0.5, which can itself round up. For -2.5 the
    // floor is -3 and the difference 0.5, so the result is -2.
    double f = std::floor(x);
    return x - f >= 0.5 ? f + 1 : f;
}

void Extreme(RValue& result, int argc, RValue* args, bool wantMax)
{
    // Starting from the opposite infinity lets any finite number replace it, and makes a call
    // without arguments answer -infinity for max and infinity for min.
    double best = wantMax ? -kInf : kInf;
    for (int i = 0; i < argc; ++i) {
        double d = Arg(args, i);
        // After a NaN the answer is settled, but the loop goes on so that Arg still converts the
        // remaining arguments and can throw for one.
        if (std::isnan(best)) continue;
        if (std::isnan(d) || (wantMax ? d > best : d < best)) best = d;
    }
    result = MakeReal(std::isnan(best) ? NaN() : best);
}

}  // namespace

bool myisinf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL;
}

// Reads the sign bit, so -0.0 answers false where x >= 0 would be true.
bool myispos(double x) { return !std::signbit(x); }

void JS_Math_abs(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Unary(r, argc, a, [](double x) { return std::fabs(x); });
}
void JS_Math_acos(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::acos); }
void JS_Math_asin(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::asin); }
void JS_Math_atan(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::atan); }
void JS_Math_ceil(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::ceil); }
void JS_Math_cos(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::cos); }
void JS_Math_exp(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::exp); }
void JS_Math_floor(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::floor); }
void JS_Math_log(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::log); }
void JS_Math_sin(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::sin); }
void JS_Math_sqrt(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::sqrt); }
void JS_Math_tan(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, std::tan); }
void JS_Math_round(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Unary(r, argc, a, Round); }

void JS_Math_atan2(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 2) {
        r = MakeReal(NaN());
        return;
    }
    // y is converted before x, as declarators are evaluated left to right.
    double y = Arg(a, 0), x = Arg(a, 1);
    r = MakeReal(std::atan2(y, x));
    if (std::isnan(r.val)) r.val = NaN();
}

void JS_Math_pow(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 2) {
        r = MakeReal(NaN());
        return;
    }
    // The exponent is converted first.
    double y = Arg(a, 1);
    double x = Arg(a, 0);
    r = MakeReal(Pow(x, y));
    if (std::isnan(r.val)) r.val = NaN();
}

void JS_Math_max(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Extreme(r, argc, a, true); }
void JS_Math_min(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Extreme(r, argc, a, false); }

void JS_Math_random(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(fVXRandom(1)); }

// The Object and Function prototypes must be set before this runs, since each new object takes its
// prototype when it is made.
void JS_MathObjectSetup()
{
    VXObjectBase* math = JS_NewPlainObject();
    // Replaces the "Object" tag; the prototype and hooks from JS_NewPlainObject stay.
    math->m_classTag = "Math";
    static const struct {
        const char* name;
        double value;
    } kConstants[] = {
        {"E", 2.718281828459045},        {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& c : kConstants) math->Add(c.name, c.value, 0);
    static const struct {
        const char* name;
        JSNativeFn fn;
    } kFunctions[] = {
        {"abs", JS_Math_abs},     {"acos", JS_Math_acos},     {"asin", JS_Math_asin},   {"atan", JS_Math_atan},
        {"atan2", JS_Math_atan2}, {"ceil", JS_Math_ceil},     {"cos", JS_Math_cos},     {"exp", JS_Math_exp},
        {"floor", JS_Math_floor}, {"log", JS_Math_log},       {"max", JS_Math_max},     {"min", JS_Math_min},
        {"pow", JS_Math_pow},     {"random", JS_Math_random}, {"round", JS_Math_round}, {"sin", JS_Math_sin},
        {"sqrt", JS_Math_sqrt},   {"tan", JS_Math_tan},
    };
    for (const auto& f : kFunctions) math->Add(f.name, static_cast<VXObjectBase*>(JS_SetupFunction(f.fn, 0, false)), 0);
    g_pGlobal->Add("Math", math, 0);
}
