#include "runner/script/integer_conv.h"

#include <cmath>

namespace {

// Low 32 bits of the truncated value; magnitudes of 2^63 and more give 0 (no undefined
// float-to-integer conversion).
bool Low32(double d, uint32_t* out)
{
    if (std::isnan(d) || std::isinf(d) || d == 0) return false;
    double t = std::trunc(d);
    if (std::fabs(t) >= 9223372036854775808.0) return false;
    *out = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t)));
    return true;
}

}  // namespace

double JS_DoubleToInt32(double d)
{
    uint32_t v;
    if (!Low32(d, &v)) return 0.0;
    return double(static_cast<int32_t>(v));
}

double JS_DoubleToUint32(double d)
{
    uint32_t v;
    if (!Low32(d, &v)) return 0.0;
    return double(v);
}

double JS_DoubleToUint16(double d)
{
    uint32_t v;
    if (!Low32(d, &v)) return 0.0;
    return double(v & 0xFFFFu);
}

double JS_DoubleToInteger(double d)
{
    if (std::isnan(d)) return 0.0;
    if (d == 0 || std::isinf(d)) return d;
    return d < 0 ? -std::floor(-d) : std::floor(d);
}
