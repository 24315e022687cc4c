#pragma once
// The table of built-in functions. Every built-in is registered once at start-up under its
// script name; the loader resolves the names the compiled game uses to indices, and all calls
// go by index. The table never shrinks or reorders, so record addresses stay valid for the
// life of the process (g_pFunction keeps one while a built-in runs).
#include <cstdint>

struct RValue;
class CInstance;

// (result, self, other, argument count, arguments). The result arrives undefined; a built-in
// must not release its arguments.
typedef void (*TRoutine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

constexpr int kFunctionNameSize = 64;

struct RFunction {
    char f_name[kFunctionNameSize];  // zero-terminated, at most 63 characters
    TRoutine f_routine;
    int32_t f_argnumb;  // -1 for any number
    int32_t f_usage;  // always -1
};

// Function ids: below 100000 a table index, from 100000 a script's index + 100000, from
// 500000 an extension function's id + 500000.
constexpr int kFunctionIdScriptBase = 100000;
constexpr int kFunctionIdExtensionBase = 500000;
constexpr int kFunctionTableGrowth = 500;

extern RFunction* the_functions;
extern int32_t the_numb;
extern int32_t the_capacity;
// The record of the built-in running now (its address is its name), for argument messages.
extern RFunction* g_pFunction;

// Appends a record. Duplicates are allowed; lookups find the first. A name of 64 characters or
// more is refused (nothing is added and false is answered).
bool Function_Add(const char* name, TRoutine function, int argc, bool flag);
void Function_Replace(const char* name, TRoutine function);
bool Code_Function_Find(const char* name, int* id);
int Function_GetArguments(int id);
void Code_Function_GET_the_function(int index, const char** name, void** function, int* argc);
void FINALIZE_Code_Function();

// The one argument-count rule of every call into the table: a built-in is never entered with
// fewer arguments than its record registers (a count of -1 takes any number, and such a
// built-in checks what it reads itself). A short call raises "incorrect number of arguments to
// <name>" and answers false; with errors suppressed the caller then skips the call.
bool Function_ArgumentsEnough(const RFunction* rec, int argc);
// The same rule for a routine reached through a method value, which knows only its routine: the
// record that registered it decides (the lowest count when several did). Routines that no record
// holds (the object model's natives, which pad their own arguments) always pass.
bool Function_RoutineArgumentsEnough(TRoutine routine, int argc);

// Some built-ins read a fixed position past the count they are registered with (and ones that
// take any count read fixed positions too), so every call path hands a built-in at least this
// many argument slots, the ones past the count undefined: such a read meets undefined and the
// reader's own error, never the caller's stack beyond the arguments.
constexpr int kBuiltinArgSlots = 16;
