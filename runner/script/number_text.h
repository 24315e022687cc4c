#pragma once
// Text of a number for the object model: the shortest digits that read back to the same double.
#include <cstddef>

// Writes the text of d into buf (at least 32 bytes; 256 is what callers use) and answers its
// length. NaN, the infinities and both zeros have fixed texts; any other value is laid out from
// its shortest round-trip digits: plain positional form for moderate exponents, otherwise one
// digit, an optional fraction, "e", the exponent's sign ("+" or "-") and at least two exponent digits.
size_t JS_NumberToText(double d, char* buf, size_t size);
