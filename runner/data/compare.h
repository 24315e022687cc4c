#pragma once
// The one comparison of two script values, shared by every data structure and by the compiled
// game, and the binary form of one value inside a memory stream.
#include "runner/core/value.h"

class CStream;

// The structures' tolerance for numbers; every comparison reads it at the moment it compares.
extern double theprec;

// 0 equal; -1 left smaller; 1 left greater or merely unequal; -2 undefined against a number or an
// object. With raise set, failed conversions and illegal array use report through VXError.
// Two plain reals whose difference is a number are compared where the code calls: compiled code
// compares numbers most; every other pair takes the general form out of line.
[[gnu::noinline]] int VXCompareVal_Any(const RValue* a, const RValue* b, double epsilon, bool raise);
// The general form as the inline one calls it, by value, so that the caller's values keep their
// addresses to themselves.
[[gnu::cold, gnu::noinline]] int VXCompareVal_Values(RValue a, RValue b, double epsilon, bool raise);
[[gnu::always_inline]] inline int VXCompareVal(const RValue* a, const RValue* b, double epsilon, bool raise)
{
    if (a->kind == VALUE_REAL && b->kind == VALUE_REAL) [[likely]] {
        const double d = a->val - b->val;
        if (d == d) [[likely]]
            return __builtin_fabs(d) <= epsilon ? 0 : (d >= 0.0 ? 1 : -1);
    }
    return VXCompareVal_Values(RValue_Words(*a), RValue_Words(*b), epsilon, raise);
}

// Stores |p| as the tolerance and returns it.
double DS_SetPrecision(double p);

// Reader modes: the current form (x03), the x02 and x01 forms, and the legacy form.
enum : int {
    DS_READ_CURRENT = 0,
    DS_READ_LEGACY = 1,
    DS_READ_X01 = 2,
    DS_READ_X02 = 3,
};

void WriteValue(CStream* stream, const RValue* value);
// Releases what value held and reads one value. Returns false when the data cannot hold what it
// announces (an element count beyond the bytes left, or nesting past any sane depth); the value
// is then undefined and the caller should treat the whole text as unreadable.
bool ReadValue(RValue* value, CStream* stream, int mode);

// A structure's saved text: the values one after another, and the stream as the text handed out
// (the caller frees it with VXFree).
void WriteValues(CStream* stream, const RValue* values, int n);
char* DS_StreamText(const CStream* stream);
// The reader mode of a saved text from the version number it begins with: `family` + 1, + 2 and
// + 3 are the x01, x02 and current forms (`legacy` set reads any of them in the legacy form);
// -1 when the number is none of them.
int DS_ReadMode(CStream* stream, int family, bool legacy);
