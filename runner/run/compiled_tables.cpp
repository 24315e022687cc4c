/*
 * Fits a compiled game's tables to the runner's own numbering. One pass sizes variable storage and
 * hands over the global names; another looks up variables and functions by name and writes the ids
 * it finds back into the tables. Both work in place on what g_pLLVMVars points to and do nothing
 * while it is null.
 */
#include "runner/run/compiled_tables.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/run/game_data.h"
#include "runner/run/load_names.h"

SLLVMVars* g_pLLVMVars = nullptr;

void LLVM_SizeVariables()
{
    if (!g_pLLVMVars) return;
    int globals = g_pLLVMVars->nGlobalVariables > 0 ? g_pLLVMVars->nGlobalVariables : 0;
    int instances = g_pLLVMVars->nInstanceVariables >= 1 ? g_pLLVMVars->nInstanceVariables : 0;
    Load_VariableInit(globals, instances, 0);
    std::vector<std::string> names;
    // The names stop at the first null entry, so fewer than the declared number of globals may be
    // named.
    for (int i = 0; i < globals && g_pLLVMVars->ppVars && g_pLLVMVars->ppVars[i]; ++i)
        names.emplace_back(g_pLLVMVars->ppVars[i]->pName);
    Load_SetGlobalNames(names);
}

void LLVM_ResolveTables()
{
    if (!g_pLLVMVars) return;
    if (SKVLVar** vars = g_pLLVMVars->ppVars) {
        for (; *vars; ++vars) {
            SKVLVar* v = *vars;
            // A negative id is replaced by what the name lookup gives; one of 100000 or more is
            // kept and entered with its name.
            if (v->id < 0) {
                v->id = Load_VariableEntry(v->pName, v->id);
            } else if (v->id < 100000) {
                // Below 100000 the id would index before the start of the name table.
                GameData_Fail("compiled game variable %s has id %d, below the game's id range", v->pName, v->id);
                return;
            } else {
                Load_VariableEntry(v->pName, v->id);
            }
        }
    }
    if (SKVLFuncRef** refs = g_pLLVMVars->ppFuncs) {
        for (; *refs; ++refs) {
            int index = -1;
            Load_FunctionFind((*refs)->pName, &index);
            (*refs)->index = index;
        }
    }
    if (SKVLFunction* funcs = g_pLLVMVars->pFunctions) {
        for (int i = 0; i < g_pLLVMVars->nFunctions; ++i) {
            SKVLLink* link = funcs[i].pLink;
            if (!link) continue;
            int index = -1;
            Load_FunctionFind(link->pName, &index);
            if (index > 0) link->id = index;
        }
    }
}

bool KVL_IsEvent(const SKVLFunction& f)
{
    static const char kPrefix[] = "kvl_Object_";
    // The - 1 leaves out the terminator, so kvl_Object_oDoor_Create_0 matches and kvl_Script_open
    // does not.
    return f.pName && std::strncmp(f.pName, kPrefix, sizeof kPrefix - 1) == 0;
}
