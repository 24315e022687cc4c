#include "runner/run/game_file/compiled_tables.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/variable_table.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/load_names.h"
#include "runner/run/game_file/run_console.h"

SLLVMVars* g_pLLVMVars = nullptr;

void LLVM_SizeVariables()
{
    if (!g_pLLVMVars) return;
    int globals = g_pLLVMVars->nGlobalVariables > 0 ? g_pLLVMVars->nGlobalVariables : 0;
    int instances = g_pLLVMVars->nInstanceVariables >= 1 ? g_pLLVMVars->nInstanceVariables : 0;
    Load_VariableInit(globals, instances, 0);
    std::vector<std::string> names;
    for (int i = 0; i < globals && g_pLLVMVars->ppVars && g_pLLVMVars->ppVars[i]; ++i)
        names.emplace_back(g_pLLVMVars->ppVars[i]->pName);
    Load_SetGlobalNames(names);
    // The compiled ids are known now: entering them before the chunks are read keeps a name that
    // a loader looks up first (the accessors of a prototype made with the assets) from taking a
    // compiled variable's id, so it gets the compiled one instead.
    if (SKVLVar** vars = g_pLLVMVars->ppVars)
        for (; *vars; ++vars)
            if ((*vars)->id >= KVL_GAME_VARIABLE_BASE) Load_VariableEntry((*vars)->pName, (*vars)->id);
}

namespace {

// Names the compiled code reaches that the runner does not define: one list at start-up, so that a
// gap shows at once and not as a silent -1 at the first call.
std::string s_unresolved;
int s_unresolvedCount = 0;

void NoteUnresolved(const char* what, const char* name)
{
    s_unresolved += s_unresolvedCount++ ? ", " : "";
    s_unresolved += what;
    s_unresolved += ' ';
    s_unresolved += name ? name : "<null>";
}

}  // namespace

int LLVM_UnresolvedCount() { return s_unresolvedCount; }

void LLVM_ResolveTables()
{
    s_unresolved.clear();
    s_unresolvedCount = 0;
    if (!g_pLLVMVars) return;
    if (SKVLVar** vars = g_pLLVMVars->ppVars) {
        for (; *vars; ++vars) {
            SKVLVar* v = *vars;
            if (v->id < 0) {
                if (Variable_BuiltIn_Find(v->pName) < 0) NoteUnresolved("variable", v->pName);
                v->id = Load_VariableEntry(v->pName, v->id);
            } else if (v->id < KVL_GAME_VARIABLE_BASE) {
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
            if (index < 0) NoteUnresolved("function", (*refs)->pName);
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
    if (s_unresolvedCount)
        Run_ReleaseOutput("Unresolved names of the compiled game (%d): %s\n", s_unresolvedCount, s_unresolved.c_str());
}

bool KVL_IsEvent(const SKVLFunction& f)
{
    static const char kPrefix[] = "kvl_Object_";
    return f.pName && std::strncmp(f.pName, kPrefix, sizeof kPrefix - 1) == 0;
}
