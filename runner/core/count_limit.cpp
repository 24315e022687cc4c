/*
 * Compares in 64 bits before any narrowing, so 2147483647 passes and 2147483648 raises the error.
 */
#include "runner/core/count_limit.h"

#include <climits>

#include "runner/core/error.h"

bool CountIn32Bits(const char* what, int64_t count)
{
    if (count >= INT_MIN && count <= INT_MAX) return true;
    VXError("%s: a count of %lld is outside the 32-bit range", what, (long long)count);
    return false;
}
