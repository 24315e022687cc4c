#pragma once
// Reads and writes of an instance's variables the way compiled code makes them, by the game's
// variable table index: what test games that move instances through scripts share.
#include "runner/builtins/variable_access.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"

extern SKVLVar* const g_Vars[];

namespace test_game {

// The variable's value, or -12345 when it is not a real.
inline double Get(CInstance* self, int v)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    const double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}

inline void Set(CInstance* self, int v, double d)
{
    RValue r = MakeReal(d);
    Variable_SetValue_Direct(self, g_Vars[v]->id, ARRAY_INDEX_NO_INDEX, &r);
}

}  // namespace test_game
