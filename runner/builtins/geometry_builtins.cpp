// Plane and space geometry in script angles (degrees, counter-clockwise, y pointing down), and
// the maths epsilon.
#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/value.h"

// The tolerance scripts read and change through the two epsilon built-ins below; it starts at
// 1e-5.
double g_KVLMathEpsilon = 0.00001;
// May be null, so callers test it first. The receiver gets an untyped address and must know the
// type from the number: 1 goes with a double.
void (*g_pCompiledVariableHook)(int variable, const void* value) = nullptr;

namespace {

constexpr float kPiF = 3.14159265f;

// An argument beyond argc reads as 0, so a short call does not read past the end of the array.
float F(RValue* args, int argc, int n) { return n < argc ? VXGetFloat(args, n) : 0.0f; }
double D(RValue* args, int argc, int n) { return n < argc ? VXGetReal(args, n) : 0.0; }

// Components that miss an integer by a rounding error are cut to it, so a move of 10 at 90
// degrees stays on its column.
float SnapComponent(float v)
{
    // modff cuts towards zero, so 5.00005 becomes 5 and -5.00005 becomes -5.
    float ip;
    float fr = modff(v, &ip);
    return std::fabs(fr) < 0.0001f ? ip : v;
}

}  // namespace

// atan2f measures with y pointing down, so its angle is turned round: from (0,0) to (10,10) it
// gives 45 and the result is 315; to (10,-10) it gives -45 and the result is 45.
float VXKVL_point_direction(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1, dy = y2 - y1;
    // A NaN in dx takes this branch too and comes out as NaN rather than as a plausible angle.
    if (dx != 0.0f || std::isnan(dx)) {
        float a = atan2f(dy, dx) * 180.0f / kPiF;
        return a > 0 ? 360.0f - a : -a;
    }
    // Vertical lines get exact answers with no rounding from atan2f; two equal points give 0.
    if (dy > 0) return 270.0f;
    if (dy < 0) return 90.0f;
    return 0.0f;
}

float VXKVL_lengthdir_x(float length, float direction)
{
    return SnapComponent(length * cosf(direction * kPiF / 180.0f));
}
float VXKVL_lengthdir_y(float length, float direction)
{
    // The minus sign turns the angle for y pointing down: length 10 at 90 degrees gives -10, which
    // is up the screen.
    return SnapComponent(length * sinf(direction * -kPiF / 180.0f));
}

void F_PointDistance(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    float dx = F(a, argc, 2) - F(a, argc, 0), dy = F(a, argc, 3) - F(a, argc, 1);
    r = MakeReal(sqrtf(dx * dx + dy * dy));
}

void F_PointDistance3D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    float dx = F(a, argc, 3) - F(a, argc, 0), dy = F(a, argc, 4) - F(a, argc, 1), dz = F(a, argc, 5) - F(a, argc, 2);
    r = MakeReal(sqrtf(dx * dx + dy * dy + dz * dz));
}

void F_PointDirection(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_point_direction(F(a, argc, 0), F(a, argc, 1), F(a, argc, 2), F(a, argc, 3)));
}

void F_LengthdirX(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_lengthdir_x(F(a, argc, 0), F(a, argc, 1)));
}
void F_LengthdirY(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(VXKVL_lengthdir_y(F(a, argc, 0), F(a, argc, 1)));
}

void F_DotProduct(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    // Worked in doubles, while the normalised forms below work in floats.
    r = MakeReal(D(a, argc, 0) * D(a, argc, 2) + D(a, argc, 1) * D(a, argc, 3));
}

void F_DotProduct3D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(D(a, argc, 0) * D(a, argc, 3) + D(a, argc, 1) * D(a, argc, 4) + D(a, argc, 2) * D(a, argc, 5));
}

void F_DotProductNormalised(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    float x1 = F(a, argc, 0), y1 = F(a, argc, 1), x2 = F(a, argc, 2), y2 = F(a, argc, 3);
    // The cosine of the angle between the vectors; a zero-length vector makes this 0 divided by 0,
    // which is NaN.
    r = MakeReal((x1 * x2 + y1 * y2) / (sqrtf(x2 * x2 + y2 * y2) * sqrtf(x1 * x1 + y1 * y1)));
}

void F_DotProduct3DNormalised(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    float x1 = F(a, argc, 0), y1 = F(a, argc, 1), z1 = F(a, argc, 2);
    float x2 = F(a, argc, 3), y2 = F(a, argc, 4), z2 = F(a, argc, 5);
    r = MakeReal((x1 * x2 + y1 * y2 + z1 * z2) /
                 (sqrtf(x2 * x2 + y2 * y2 + z2 * z2) * sqrtf(x1 * x1 + y1 * y1 + z1 * z1)));
}

void F_MathSetEpsilon(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    double e = D(a, argc, 0);
    // Written as a negated range so that NaN is refused as well. A refused value, 1 included,
    // leaves the old epsilon in place.
    if (!(e >= 0 && e < 1)) return;
    // Zero is replaced by a tiny tolerance, so the stored epsilon stays above 0.
    g_KVLMathEpsilon = e == 0 ? 1e-11 : e;
    if (g_pCompiledVariableHook) g_pCompiledVariableHook(1, &g_KVLMathEpsilon);
}

void F_MathGetEpsilon(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeReal(g_KVLMathEpsilon); }

// Registered with one argument but takes two; the second reads as 0 when a caller passes one.
void F_AngleDifference(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    float d = F(a, argc, 0) - F(a, argc, 1);
    // Adding 540 (360 + 180) makes the value positive before the second fmodf, and the result lies
    // from -180 up to but not including 180. For 10 and 350: d is -340, then 200, then 20. A
    // difference of exactly 180 gives -180.
    r = MakeReal(fmodf(fmodf(d, 360.0f) + 540.0f, 360.0f) - 180.0f);
}
