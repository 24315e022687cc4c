#pragma once
// The built-in function record, as far as the value core needs it. The function table module
// owns the table, Function_Add and the call paths.

struct RFunction {
    char f_name[64];
    void* f_routine;
    int f_argnumb;
    int f_usage;
};

// The built-in being called; its name leads the argument readers' messages.
extern RFunction* g_pFunction;
