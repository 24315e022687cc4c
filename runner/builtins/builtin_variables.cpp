// Least form until the built-in variable table is registered: no rows.
#include "runner/builtins/builtin_variables.h"

int Variable_BuiltIn_Find(const char*) { return -1; }

const char* Variable_BuiltIn_Find_Name(int) { return "<unknown built-in variable>"; }
