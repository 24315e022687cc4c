// The built-in variable table: name to row and row to name. Rows below 100000 are the ids of
// built-in variables.
#pragma once

// Row number of a built-in variable, or -1 (the name's text is compared, not only its hash).
int Variable_BuiltIn_Find(const char* name);
// The row's name, or "<unknown built-in variable>" for a row outside the table.
const char* Variable_BuiltIn_Find_Name(int row);
