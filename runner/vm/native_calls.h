#pragma once
// Functions of native shared libraries that scripts and extensions call: a definition opens the
// library, finds the symbol and records its argument and result kinds (a real is a double, a
// string a pointer to text); a call converts script values to those and the result back.
#include <string>

struct RValue;
class CInstance;

constexpr int DLL_MAX_ARGUMENTS = 16;
// Above this many arguments every argument must be a real.
constexpr int DLL_MAX_MIXED_ARGUMENTS = 4;

// The native function index, or -1: the library could not be opened, the symbol is not in it,
// or the kinds break the limits above.
int DLL_Define(const char* library, const char* symbol, int callKind, int argc, const bool* argIsString,
               bool resultIsString);
// Always leaves a result: a real 0 unless the function produced something.
void DLL_Call(CInstance* self, CInstance* other, int index, int argc, RValue* args, RValue* result);
// Closes the library loaded from that resolved path; its functions then answer a real 0.
void DLL_Free(const char* path);
// As DLL_Free, for a library named as a definition names it (resolved the same way) or by path.
void DLL_FreeLibrary(const char* name);
void DLL_Free_All();
// The entry of a defined function whose library is open, else null.
void* DLL_GetEntry(int index);

// The "-ext" option: calls of native functions do nothing.
extern bool ExtDisabled;

// Where the runner looks for a library of that name: the path to open, or "" when it has no
// place for it. Set by the runner at start-up (the game's own files, then the executable's
// folder); without it no library is opened.
extern std::string (*g_pfnResolveLibraryPath)(const char* name);
// The four runner entry points handed to a library's "RegisterCallbacks" function, in order:
// raising an asynchronous event with a map, making a map, adding a real and adding a text.
extern void* g_DLLCallbacks[4];
