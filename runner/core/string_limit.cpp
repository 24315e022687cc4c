/*
 * Computes string sizes that saturate instead of wrapping, and raises an error for those over the
 * configured limit.
 */
#include "runner/core/string_limit.h"

#include "runner/core/error.h"
#include "runner/core/input_limits.h"

bool StringBytesAllowed(const char* what, int64_t bytes)
{
    if (bytes <= g_InputLimits.maxStringBytes) return true;
    VXError("%s: a string of %lld bytes is longer than the %lld bytes a string may hold", what, (long long)bytes,
            (long long)g_InputLimits.maxStringBytes);
    return false;
}

int64_t StringBytesOf(int64_t count, int64_t unit)
{
    if (count <= 0 || unit <= 0) return 0;
    // Dividing the maximum avoids the signed overflow that testing the product would risk.
    if (count > INT64_MAX / unit) return INT64_MAX;
    return count * unit;
}
