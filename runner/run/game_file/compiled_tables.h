#pragma once
// The tables the compiled game hands to the runner at start: its variables, the built-ins and
// scripts it calls by index, and its compiled functions. Generated from the game's manifest.
#include <cstdint>

class CInstance;
struct RValue;

// Scripts and a script file's top-level code: (self, other, result, argument count, arguments).
// Answers its result argument.
using PFUNC_KVLScript = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
// Object events: (self, other).
using PFUNC_KVLEvent = void (*)(CInstance* self, CInstance* other);
// How a table entry stores either kind; the name's prefix says which it is.
using PFUNC_KVL = void (*)();

// Record ids from here up are the game's own variables, which the load keeps as they are.
constexpr int32_t KVL_GAME_VARIABLE_BASE = 100000;
struct SKVLVar {
    const char* pName;
    int32_t id;  // KVL_GAME_VARIABLE_BASE and up: the game's own; below 0: resolved by name at load
};
struct SKVLFuncRef {
    const char* pName;
    int32_t index;  // filled at load with the runner's function id
};
struct SKVLLink {
    const char* pName;
    int32_t id;  // 100000 + the entry's position until load replaces it
};
struct SKVLFunction {
    const char* pName;
    PFUNC_KVL pFunc;
    SKVLLink* pLink;
};

struct SLLVMVars {
    uint8_t* pWad;  // game data already in memory; null here (the file is read from disk)
    uint32_t nWadFileLength;
    int32_t nGlobalVariables;
    int32_t nInstanceVariables;
    int32_t nFunctions;
    SKVLVar** ppVars;  // g_Vars, null-terminated
    SKVLFuncRef** ppFuncs;  // g_Funcs, null-terminated
    SKVLFunction* pFunctions;  // g_KVLFuncs
    void** pStackHead;  // head of the script stack trace
};

// Filled by the compiled game (its generated tables define it).
void InitLLVM(SLLVMVars* vars);

// The record in force; null when no compiled game was handed over.
extern SLLVMVars* g_pLLVMVars;

// Step 2 of loading: size the variable storage and copy the global names.
void LLVM_SizeVariables();
// Step 8 of loading: resolve every variable, built-in and function name to the runner's ids. A
// built-in that resolves to nothing keeps -1; every such name, and every variable asked for by
// name that is no built-in variable, is printed in one console line.
void LLVM_ResolveTables();
// How many names the last resolution left unresolved.
int LLVM_UnresolvedCount();

// Object events take (self, other); every other compiled function takes the script arguments.
bool KVL_IsEvent(const SKVLFunction& f);
