// The global variable built-ins: a name becomes a built-in row or a slot, then goes through the
// variable access of the global object.
#include "runner/builtins/interp_variables.h"
#include "runner/builtins/misc_internal.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/object_base.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"

int Variable_IdOfName(const char* name, bool create)
{
    int row = Variable_BuiltIn_Find(name);
    if (row >= 0) return row;
    return create ? Code_Variable_FindAlloc_Slot_From_Name(nullptr, name)
                  : Code_Variable_Find_Slot_From_Name(nullptr, name);
}

namespace {

bool IsInstanceRow(const char* name)
{
    int row = Variable_BuiltIn_Find(name);
    return row >= 0 && row < g_nStartGlobalVariables;
}

// Global built-in rows are served by their getters and setters; every other id is a slot of the
// global object.
bool ReadGlobal(const char* name, int id, RValue* value)
{
    if (Variable_BuiltIn_Find(name) == id)
        return Variable_GetBuiltIn_Direct(g_pGlobal, id, ARRAY_INDEX_NO_INDEX, value);
    return Variable_GetValue_Direct(g_pGlobal, id, ARRAY_INDEX_NO_INDEX, value, false, false);
}

void ReturnBool(RValue& result, bool b)
{
    FREE_RValue(&result);
    result = MakeBool(b);
}

}  // namespace

MISC_BUILTIN(F_VariableGlobalExists)
{
    const char* name = VXGetString(args, 0);
    int id = Variable_IdOfName(name, false);
    if (id < 0 || !g_pGlobal) {
        ReturnBool(result, false);
        return;
    }
    RValue value = MakeUnset();
    bool read = ReadGlobal(name, id, &value);
    bool set = read && KIND_RValue(&value) != VALUE_UNSET;
    if (KIND_RValue(&value) != VALUE_UNSET) FREE_RValue(&value);
    ReturnBool(result, set);
}

MISC_BUILTIN(F_VariableGlobalGet)
{
    const char* name = VXGetString(args, 0);
    FREE_RValue(&result);
    // An instance variable has no global value.
    int id = IsInstanceRow(name) ? -1 : Variable_IdOfName(name, false);
    RValue value = MakeUnset();
    if (id >= 0 && g_pGlobal) ReadGlobal(name, id, &value);
    result = KIND_RValue(&value) == VALUE_UNSET ? MakeUndefined() : value;
}

MISC_BUILTIN(F_VariableGlobalSet)
{
    const char* name = VXGetString(args, 0);
    if (IsInstanceRow(name) || !g_pGlobal) return;
    if (Variable_BuiltIn_Find(name) >= 0) {
        Variable_SetBuiltIn_Direct(g_pGlobal, Variable_BuiltIn_Find(name), ARRAY_INDEX_NO_INDEX, &args[1]);
        return;
    }
    int id = Variable_IdOfName(name, true);
    if (id >= 0) Variable_Global_SetVar(id, ARRAY_INDEX_NO_INDEX, &args[1]);
}
