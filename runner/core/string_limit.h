#pragma once
// The bound on a string a built-in is about to build, checked before any of the work is done:
// a count or width from a script can otherwise ask for terabytes, or minutes of copying.
#include <cstdint>

// True when a text of `bytes` bytes (its terminator not counted) fits g_InputLimits.maxStringBytes.
// Otherwise raises "<what>: a string of <bytes> bytes is longer than the <bound> bytes a string
// may hold" and answers false (the caller then builds nothing).
bool StringBytesAllowed(const char* what, int64_t bytes);
// The product count x unit in bytes, saturated at INT64_MAX, for the check above.
int64_t StringBytesOf(int64_t count, int64_t unit);
