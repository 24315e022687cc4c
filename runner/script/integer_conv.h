#pragma once
// The object model's integer conversions of a number, kept apart from values so that the
// interpreter's bitwise instructions and the standard objects use one definition.
#include <cstdint>

double JS_DoubleToInt32(double d);
double JS_DoubleToUint32(double d);
double JS_DoubleToUint16(double d);
double JS_DoubleToInteger(double d);
