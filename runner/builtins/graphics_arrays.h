#pragma once
// The way built-ins hand back fixed-size results: a new script array of reals (or of reals and
// strings), and growing an array by one value.
struct RValue;
struct RefDynamicArrayOfRValue;

// The result becomes a new array of count reals, taken from the doubles that follow.
void CreateArray(RValue* result, int count, ...);
// As CreateArray, from count (double, const char*) pairs: the string when it is not null.
void CreateArrayValOrString(RValue* result, int count, ...);
// The same from a block of doubles.
void CreateArrayFrom(RValue* result, int count, const double* values);
void AddRValueToArray(RefDynamicArrayOfRValue* array, const RValue* value);
// Does nothing unless target holds an array.
void AddRValueToArray(RValue* target, const RValue* value);
