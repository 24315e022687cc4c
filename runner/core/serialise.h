#pragma once
// The binary value format of saved games, data-structure dumps and network packets: the whole
// kind word as u32, then a payload by kind (f64 for reals and bools, a zero-terminated text,
// an s32 count and the elements of an array, u64 for pointers and int64, s32 for int32).
#include "runner/core/value.h"

class IValueBytes;

// Arrays nested deeper than this are refused both ways; an array that contains itself would
// otherwise recurse without end.
constexpr int kValueFormatMaxDepth = 128;

// Writes the value at the buffer's position. An array nested too deeply (or holding itself)
// raises an error.
void RValue_Serialise(const RValue* value, IValueBytes* buffer);

// Reads one value from the buffer into value, overwriting it without releasing what it held.
// The buffer may come from a peer or a damaged file: counts are bounded by the bytes left,
// nesting is limited, the flags word is cleared, and pointer values are refused. On any such
// failure an error is raised and, when errors are suppressed, value is left undefined and the
// result is false.
bool RValue_DeSerialise(RValue* value, IValueBytes* buffer);
