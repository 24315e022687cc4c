#pragma once
// The few value services the structures share: making strings and arrays, and marking held
// values for the collector.
#include <cstdint>

#include "runner/core/value.h"

// A new string value holding a copy of the text (an empty text for null).
RValue DS_MakeString(const char* text);
// A new one-dimensional array value of n elements, each the real 0 until written.
RValue DS_MakeArray(int n);
int DS_ArrayLength(const RValue* array);
RValue* DS_ArrayEntry(const RValue* array, int i);
// Moves value into element i of a fresh array (whose element is undefined), running the write
// barrier for a stored reference; value is left undefined.
void DS_ArrayTake(RValue* array, int i, RValue* value);
// Queues a held array or object for marking.
void DS_MarkValue(const RValue* v, uint32_t* bitmap, int bitCount);
