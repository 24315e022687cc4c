#pragma once
// The number a numeric value holds, as a double.
#include <limits>

#include "runner/core/value.h"

// Reals and bools as they are, int32 and int64 converted; NaN for every other kind.
inline double VXNumberOfValue(const RValue& v)
{
    switch (KIND_RValue(&v)) {
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return double(v.v64);
    case VALUE_REAL:
    case VALUE_BOOL:
        return v.val;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}
