#pragma once
// Counts a built-in takes from a script (repeats, calendar steps) are read whole: cut to 32 bits
// a count of 2^31 would wrap to a negative one and quietly do something else.
#include <cstdint>

// True when `count` fits a 32-bit signed integer. Otherwise raises "<what>: a count of <count> is
// outside the 32-bit range" and answers false (the caller then does nothing).
bool CountIn32Bits(const char* what, int64_t count);
