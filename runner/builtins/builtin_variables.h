// The rows of the built-in variable table: instance rows first, then the global ones, in the
// order that fixes their ids. The table itself is core's (variable_table.h).
#pragma once

#include "runner/core/variable_table.h"

void INITIALIZE_Variable_BuiltIn();
void InitGlobalVariables();
