// ease and draw_rect_outline: the easing curves every animation shares, and a one-pixel outline
// whose border pixels are each drawn once, so a translucent one has no darker corners.
#include <cmath>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The elastic curve's period and shift.
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticShift = kElasticPeriod / 4;

bool IsNumber(const RValue& v)
{
    const int k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// The curve's value for 0 < t < 1; false for the two types that have no curve.
bool Curve(double t, int type, double* out)
{
    const double eps = g_KVLMathEpsilon;
    const bool firstHalf = t < 0.5 - eps;
    const double u = t - 1;
    switch (type) {
    case 0:
        *out = t;
        break;
    case 1:
        *out = t * t;
        break;
    case 2:
        *out = t * (2 - t);
        break;
    case 3:
        *out = firstHalf ? 2 * t * t : -1 + (4 - 2 * t) * t;
        break;
    case 4:
        *out = t * t * t;
        break;
    case 5:
        *out = u * u * u + 1;
        break;
    case 6:
        *out = firstHalf ? 4 * t * t * t : u * (2 * t - 2) * (2 * t - 2) + 1;
        break;
    case 7:
        *out = t * t * t * t;
        break;
    case 8:
        *out = 1 - u * u * u * u;
        break;
    case 9:
        *out = firstHalf ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        break;
    case 10:
        *out = t * t * t * t * t;
        break;
    case 11:
        *out = 1 + u * u * u * u * u;
        break;
    case 12:
        *out = firstHalf ? 16 * t * t * t * t * t : 1 + 16 * u * u * u * u * u;
        break;
    case 13: {
        double s = std::sin((t - kElasticShift) * 2 * kPi / kElasticPeriod);
        if (std::fabs(s) < eps) s = 0;
        *out = std::pow(2.0, -10 * t) * s + 1;
        break;
    }
    case 14:
    case 15:
        return false;
    default:
        *out = 1;
        break;
    }
    return true;
}

}  // namespace

KVL_SCRIPT(ease)
{
    KVL_FRAME();
    kvl::Value& out = static_cast<kvl::Value&>(result);
    const double eps = g_KVLMathEpsilon;
    const double t = kvl::Real(kvl::Arg(argc, args, 0));
    if (!(t - 0 > eps)) {
        out = kvl::Value(0.0);
        return result;
    }
    if (!(1 - t > eps)) {
        out = kvl::Value(1.0);
        return result;
    }
    // Types compare as numbers within the epsilon; anything else names no curve and gives 1.
    int type = -1;
    const kvl::Value& kind = kvl::Arg(argc, args, 1);
    if (IsNumber(kind)) {
        const double d = kvl::Real(kind);
        const double nearest = std::round(d);
        if (std::fabs(d - nearest) <= eps && nearest >= 0 && nearest <= 15) type = int(nearest);
    }
    double v = 0;
    if (Curve(t, type, &v)) out = kvl::Value(v);
    else out = kvl::Undefined();
    return result;
}

KVL_SCRIPT(draw_rect_outline)
{
    KVL_FRAME();
    const double x1 = kvl::Real(kvl::Arg(argc, args, 0)), y1 = kvl::Real(kvl::Arg(argc, args, 1));
    const double x2 = kvl::Real(kvl::Arg(argc, args, 2)), y2 = kvl::Real(kvl::Arg(argc, args, 3));
    const kvl::Value colour(std::trunc(kvl::Real(kvl::Arg(argc, args, 4))));
    const kvl::Value& alpha = kvl::Arg(argc, args, 5);
    // Top without its corners, the two sides from the top down, the bottom with both corners.
    const double strips[4][4] = {
        {x1 + 1, y1, x2 - x1 - 1, 1},
        {x1, y1, 1, y2 - y1},
        {x2, y1, 1, y2 - y1},
        {x1, y2, x2 - x1 + 1, 1},
    };
    for (const auto& s : strips) {
        kvl::Call(self, other, fn::draw_sprite_ext,
                  {kvl::Value(int(spr::bar_spr)), kvl::Value(0), kvl::Value(double(float(s[0]))),
                   kvl::Value(double(float(s[1]))), kvl::Value(double(float(s[2]))), kvl::Value(double(float(s[3]))),
                   kvl::Value(0), colour, alpha});
    }
    return result;
}

KVL_GLOBAL_SCRIPT(easing_curves_and_outline)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::ease, kvl::Method(&kvl_Script_ease, self));
    kvl::Set(kvl::Global(), var::draw_rect_outline, kvl::Method(&kvl_Script_draw_rect_outline, self));
    return result;
}
