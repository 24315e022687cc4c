// Random numbers, rounding, powers, logarithms, trigonometry and the aggregates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/random.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"

namespace {

// The F_ routines fetch script arguments through Real or Int64, which turn a missing one into 0,
// then compute and store the answer in r. The VXKVL_ entries take plain numbers or arrays of value
// pointers, and several F_ routines are thin wrappers over them. Random routines draw from one
// shared generator, so each draw moves the sequence for later callers; F_RandomSetSeed and
// F_Randomize restart it. Sine, cosine, tangent and their inverses pass through Snap, which
// depends on the shared g_KVLMathEpsilon.
constexpr double kPi = 3.141592653589793;

// Turns rounding residue into a true zero: the sine of kPi is about 1.2e-16 and becomes 0 once the
// epsilon is larger than that. A NaN fails the comparison and passes through.
double Snap(double r) { return std::fabs(r) < g_KVLMathEpsilon ? 0.0 : r; }

// Reads argument n only when it was passed: the registered count is no promise of what a
// caller handed over.
double Real(RValue* args, int argc, int n) { return n < argc ? VXGetReal(args, n) : 0.0; }
int64_t Int64(RValue* args, int argc, int n) { return n < argc ? VXGetInt64(args, n) : 0; }

// The far end is included: 5 gives m = 6 and results 0 to 5, while -5 gives m = -6 and results 0
// down to -5. With 0 the answer is 0, yet a number is still drawn.
int64_t RandomUpTo(int64_t n)
{
    int64_t v = VXRandom63();
    int64_t m = n >= 0 ? n + 1 : n - 1;
    // The magnitude is formed in unsigned arithmetic because negating the lowest 64-bit value
    // would overflow.
    uint64_t mag = m < 0 ? 0ull - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
    int64_t r = static_cast<int64_t>(static_cast<uint64_t>(v) % mag);
    return m < 0 ? -r : r;
}

// Both ends are included and may come in either order: 10 and 7 give a span of 4 above 7, so 7 to
// 10.
int64_t RandomBetween(int64_t a, int64_t b)
{
    int64_t v = VXRandom63();
    // Subtracting as unsigned keeps ranges wider than the signed maximum from overflowing.
    uint64_t span = (a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
                           : static_cast<uint64_t>(b) - static_cast<uint64_t>(a)) +
                    1;
    int64_t lo = std::min(a, b);
    // The full 64-bit range makes the span wrap to 0, which would be a division by zero, so the
    // draw is added to the low end directly.
    return span == 0 ? lo + v : static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(v) % span);
}

// Copies the argument whose real value wins; ties keep the earlier one and a NaN never wins.
void Extreme(RValue* result, int count, RValue** values, bool wantMin)
{
    if (count <= 0) {
        *result = MakeReal(0);
        return;
    }
    // The result is freed before the first copy, so it must not be one of the values.
    FREE_RValue(result);
    COPY_RValue(result, values[0]);
    // The comparison uses reals, but the original value is what gets copied, so the winner keeps
    // its own kind.
    double best = REAL_RValue_Ex(values[0]);
    for (int i = 1; i < count; ++i) {
        double d = REAL_RValue_Ex(values[i]);
        // Comparisons with a NaN are false: a later NaN is passed over, while one in first place
        // stays the result.
        if (wantMin ? best > d : best < d) {
            FREE_RValue(result);
            COPY_RValue(result, values[i]);
            best = d;
        }
    }
}

// The pointers refer into args and are valid only as long as it is. No arguments give an empty
// list, which the receiving functions handle by their count.
std::vector<RValue*> Pointers(int argc, RValue* args)
{
    std::vector<RValue*> p(argc > 0 ? argc : 0);
    for (int i = 0; i < argc; ++i) p[i] = &args[i];
    return p;
}

// Values past the ends by no more than the epsilon are pulled back to -1 or 1. Further out it
// reports the error and returns NaN, which tells the caller to leave its result alone.
double ArcDomain(double x, const char* message)
{
    if (x < -1.0 - g_KVLMathEpsilon || x > 1.0 + g_KVLMathEpsilon) {
        VXError("%s", message);
        return std::nan("");
    }
    return std::clamp(x, -1.0, 1.0);
}

}  // namespace

double VXKVL_random(double n) { return fVXRandom(1.0) * n; }
double VXKVL_random_range(double a, double b) { return fVXRandom(1.0) * std::fabs(b - a) + std::min(a, b); }
double VXKVL_irandom(int64_t n)
{
    // Passing through double rounds limits beyond 2^53, so 9007199254740993 becomes
    // 9007199254740992. F_IRandom uses the integer unrounded.
    return static_cast<double>(RandomUpTo(static_cast<int64_t>(static_cast<double>(n))));
}
double VXKVL_irandom_range(int64_t a, int64_t b) { return static_cast<double>(RandomBetween(a, b)); }
double VXKVL_abs(double x) { return std::fabs(x); }
// A NaN fails both tests and yields -1.
double VXKVL_sign(double x) { return x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0); }
double VXKVL_sins(double x) { return Snap(std::sin(x)); }
double VXKVL_cos(double x) { return Snap(std::cos(x)); }
double VXKVL_degtorad(double x) { return x * kPi / 180.0; }
RValue* VXKVL_min(RValue* result, int count, RValue** values)
{
    Extreme(result, count, values, true);
    return result;
}
RValue* VXKVL_max(RValue* result, int count, RValue** values)
{
    Extreme(result, count, values, false);
    return result;
}

RValue* VXKVL_choose(RValue* result, int count, RValue** values)
{
    if (count <= 0) {
        *result = MakeReal(0);
        return result;
    }
    // Rounding to float can lift a draw just below count up to count itself, so the next line caps
    // the index: with three values, 3 becomes 2.
    int i = static_cast<int>(static_cast<float>(VXRandom(count)));
    if (i > count - 1) i = count - 1;
    FREE_RValue(result);
    COPY_RValue(result, values[i]);
    return result;
}

// Unlike RandomUpTo the limit is excluded: 6 gives 0 to 5 and -6 gives 0 down to -5. Zero returns
// before the draw, which avoids a zero divisor and leaves the sequence where it was.
int64_t iScript_Random(int64_t n)
{
    if (n == 0) return 0;
    uint64_t mag = n < 0 ? 0ull - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    int64_t r = static_cast<int64_t>(static_cast<uint64_t>(VXRandom63()) % mag);
    return n < 0 ? -r : r;
}

void F_Random(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(VXKVL_random(Real(a, argc, 0))); }
void F_RandomRange(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_random_range(Real(a, argc, 0), Real(a, argc, 1)));
}
void F_IRandom(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(static_cast<double>(RandomUpTo(Int64(a, argc, 0))));
}
void F_IRandomRange(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_irandom_range(Int64(a, argc, 0), Int64(a, argc, 1)));
}

void F_RandomSetSeed(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // A missing argument seeds with 0. The script gets 0 back, whereas F_Randomize returns the
    // seed it chose.
    InitRandom(argc > 0 ? VXGetUint32(a, 0) : 0);
    r = MakeReal(0);
}

void F_RandomGetSeed(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(g_nRandSeed); }

void F_Randomize(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    uint64_t t = static_cast<uint64_t>(Timing_Time() + g_TimingStart);
    uint32_t lo = static_cast<uint32_t>(t), hi = static_cast<uint32_t>(t >> 32);
    // A pinned seed replaces the clock, making runs repeatable. Otherwise the halves of the time
    // are added and mixed with the low half rotated by 16 bits: hi 1 and lo 0x12345678 give
    // 0x12345679 ^ 0x56781234 = 0x444C444D.
    uint32_t seed = g_bRandomPinned ? g_nRandomPinnedSeed : (hi + lo) ^ ((lo << 16) | (lo >> 16));
    InitRandom(seed);
    r = MakeReal(seed);
}

void F_Abs(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::fabs(Real(a, argc, 0))); }

void F_Round(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    double x = Real(a, argc, 0);
    // Outside the 64-bit range (NaN included) the processor's conversion answers its minimum.
    double n = std::nearbyint(x);
    r = MakeReal((n >= -9223372036854775808.0 && n < 9223372036854775808.0)
                     ? static_cast<double>(static_cast<int64_t>(n))
                     : -9223372036854775808.0);
}

void F_Floor(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::floor(Real(a, argc, 0))); }
void F_Ceil(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::ceil(Real(a, argc, 0))); }
void F_Sign(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(VXKVL_sign(Real(a, argc, 0))); }

void F_Frac(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double ip;
    // The fraction keeps the sign of the input: -2.75 gives -0.75.
    r = MakeReal(std::modf(Real(a, argc, 0), &ip));
}

void F_Sqrt(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = Real(a, argc, 0);
    // Both rejections return with r as it was on entry.
    if (std::isnan(x)) {
        VXError("Cannot apply sqrt to NaN");
        return;
    }
    if (x < 0) {
        VXError("Cannot apply sqrt to negative number.");
        return;
    }
    r = MakeReal(std::sqrt(x));
}

void F_Sqr(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = Real(a, argc, 0);
    r = MakeReal(x * x);
}
void F_Exp(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::exp(Real(a, argc, 0))); }
void F_Ln(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::log(Real(a, argc, 0))); }
void F_Log2(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(std::log(Real(a, argc, 0)) / 0.6931471805599453);
}
void F_Log10(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(std::log10(Real(a, argc, 0))); }
void F_Sin(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(Snap(std::sin(Real(a, argc, 0)))); }
void F_Cos(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // Works in single precision, so the last digits can differ from those of VXKVL_cos, which
    // stays in double.
    float x = static_cast<float>(Real(a, argc, 0));
    r = MakeReal(Snap(static_cast<double>(cosf(x))));
}
void F_Tan(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { r = MakeReal(Snap(std::tan(Real(a, argc, 0)))); }

void F_Arcsin(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // Reads its argument as a float, unlike the other inverse functions here, which read a double.
    double x = argc > 0 ? static_cast<double>(VXGetFloat(a, 0)) : 0.0;
    x = ArcDomain(x, "Error in function arcsin().");
    if (!std::isnan(x)) r = MakeReal(Snap(std::asin(x)));
}

void F_Arccos(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = ArcDomain(Real(a, argc, 0), "Error in function arccos().");
    if (!std::isnan(x)) r = MakeReal(Snap(std::acos(x)));
}

void F_Arctan(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::atan(Real(a, argc, 0))));
}
void F_Arctan2(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::atan2(Real(a, argc, 0), Real(a, argc, 1))));
}
void F_DSin(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::sin(Real(a, argc, 0) * kPi / 180.0)));
}
void F_DCos(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::cos(Real(a, argc, 0) * kPi / 180.0)));
}
void F_DTan(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::tan(Real(a, argc, 0) * kPi / 180.0)));
}

void F_DArcsin(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = ArcDomain(Real(a, argc, 0), "Error in function arcsin().");
    // The snap comes after the conversion, so the epsilon is measured in degrees here and in
    // radians in F_Arcsin.
    if (!std::isnan(x)) r = MakeReal(Snap(std::asin(x) * 180.0 / kPi));
}

void F_DArccos(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = ArcDomain(Real(a, argc, 0), "Error in function arccos().");
    if (!std::isnan(x)) r = MakeReal(Snap(std::acos(x) * 180.0 / kPi));
}

void F_DArctan(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Snap(std::atan(Real(a, argc, 0)) * 180.0 / kPi));
}
void F_DArctan2(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // The first argument is the y part: 1 and 0 give 90.
    r = MakeReal(Snap(std::atan2(Real(a, argc, 0), Real(a, argc, 1)) * 180.0 / kPi));
}
void F_DegToRad(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_degtorad(Real(a, argc, 0)));
}
void F_RadToDeg(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(Real(a, argc, 0) * 180.0 / kPi);
}
void F_Power(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(std::pow(Real(a, argc, 0), Real(a, argc, 1)));
}
void F_Logn(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // The base comes first: 2 and 8 give ln 8 / ln 2 = 3.
    r = MakeReal(std::log(Real(a, argc, 1)) / std::log(Real(a, argc, 0)));
}

void F_Min(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    auto p = Pointers(argc, a);
    VXKVL_min(&r, argc, p.data());
}
void F_Max(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    auto p = Pointers(argc, a);
    VXKVL_max(&r, argc, p.data());
}
void F_Choose(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    auto p = Pointers(argc, a);
    VXKVL_choose(&r, argc, p.data());
}

void F_Mean(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc <= 0) {
        r = MakeReal(0);
        return;
    }
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += VXGetReal(a, i);
    r = MakeReal(sum / argc);
}

void F_Median(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc <= 0) {
        r = MakeReal(0);
        return;
    }
    std::vector<double> v(argc);
    for (int i = 0; i < argc; ++i) v[i] = VXGetReal(a, i);
    // A merge sort stays inside the block even when NaNs make the order inconsistent.
    std::stable_sort(v.begin(), v.end(), [](double x, double y) { return x - y < 0; });
    // An even count takes the upper of the two middle values without averaging: 1, 2, 3, 4 gives
    // 3.
    r = MakeReal(v[argc / 2]);
}

void F_Clamp(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double x = Real(a, argc, 0), lo = Real(a, argc, 1), hi = Real(a, argc, 2);
    // The upper bound is applied last and wins when the bounds are swapped: 5 with bounds 10 and 3
    // gives 3.
    r = MakeReal(std::min(hi, std::max(lo, x)));
}

void F_Lerp(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    double from = Real(a, argc, 0), to = Real(a, argc, 1), t = Real(a, argc, 2);
    // The amount is not limited to 0 to 1: from 10 to 20 by 1.5 gives 25.
    r = MakeReal(t * (to - from) + from);
}
