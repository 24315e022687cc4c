/*
 * Rebuilds the built-in variable table: it is cleared first, and builtin_numb is noted before the
 * global rows go in, marking where they start.
 */
#include "runner/builtins/builtin_variables.h"

#include "runner/builtins/global_rows.h"
#include "runner/instance/instance_variables.h"

void INITIALIZE_Variable_BuiltIn()
{
    Variable_BuiltIn_Clear();
    InitLocalVariables(Variable_BuiltIn_Add);
    InitLocalVariableFields(Variable_BuiltIn_MarkFloatField);
    InitGlobalVariables();
}

void InitGlobalVariables()
{
    g_nStartGlobalVariables = builtin_numb;
    InitGlobalVariableRows();
    InitVexoBuiltInVariables();
}
