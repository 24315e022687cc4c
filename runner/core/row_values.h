// What the getters and setters of built-in variable rows share: a number put into the result
// (its old value released), and a value read as a number or a rounded integer the way a row
// reads it, a value with no number raising as the conversion does.
#pragma once

#include <cmath>

#include "runner/core/conversions.h"
#include "runner/core/value.h"

inline bool PutReal(RValue* r, double d)
{
    FREE_RValue(r);
    *r = MakeReal(d);
    return true;
}

inline double Num(const RValue* v) { return KIND_RValue(v) == VALUE_REAL ? v->val : REAL_RValue_Ex(v); }

inline int Rounded(const RValue* v) { return static_cast<int>(std::nearbyint(Num(v))); }
