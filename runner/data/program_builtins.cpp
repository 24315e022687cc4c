/*
 * Registers script functions that read the command line and the environment. Files_SetParameters
 * keeps the caller's array for them; until it is called the count is 0 and each parameter reads as
 * an empty string.
 */
#include "runner/data/program_builtins.h"

#include <cstdlib>

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"

namespace {

#define PROGRAM_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

int s_argc = 0;
char** s_argv = nullptr;

PROGRAM_BUILTIN(F_ParameterCount)
{
    (void)args;
    result = MakeReal(s_argc);
}

PROGRAM_BUILTIN(F_ParameterString)
{
    int n = VXGetInt32(args, 0);
    VXCreateString(&result, n >= 0 && n < s_argc && s_argv[n] ? s_argv[n] : "");
}

PROGRAM_BUILTIN(F_EnvironmentGetVariable)
{
    // A name that is not a string and a variable that is not set both give an empty string, so
    // scripts cannot tell them from an empty variable.
    const char* name = (args[0].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[0]) : nullptr;
    const char* value = name ? std::getenv(name) : nullptr;
    VXCreateString(&result, value ? value : "");
}

}  // namespace

void Files_SetParameters(int argc, char** argv)
{
    // A null array forces the count to 0, which keeps F_ParameterString from indexing it.
    s_argc = argv ? argc : 0;
    s_argv = argv;
}

void InitProgramFunctions()
{
    Function_Add("parameter_count", F_ParameterCount, 0, false);
    Function_Add("parameter_string", F_ParameterString, 1, false);
    Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1, false);
}
