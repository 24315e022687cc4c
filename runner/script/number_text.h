#pragma once
// Text of a number for the object model: the shortest digits that read back to the same double.
#include <cstddef>

// Writes the text of d into buf (at least 32 bytes; 256 is what callers use) and answers its
// length. NaN, the infinities and both zeros have fixed texts; any other value is laid out from
// its shortest round-trip digits: plain positional form for moderate exponents, otherwise one
// digit, an optional fraction, "e", the exponent's sign ("+" or "-") and at least two exponent digits.
size_t JS_NumberToText(double d, char* buf, size_t size);

// Text of a finite d in radix 2 to 36 with the digits "0-9a-z": sign, integer digits, then the
// fraction until it ends. A fraction that never ends in that radix (one half in radix 3) stops
// once it carries as many significant digits as a double holds, so the text is always bounded.
// Writes into buf (size at least 2) and answers the length.
size_t JS_NumberToRadixText(double d, int radix, char* buf, size_t size);
