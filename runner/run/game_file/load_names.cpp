/*
 * Forwards the loader's name lookups to the core's function and variable tables, nearly all as a
 * single call. Load_SetGlobalNames instead writes into g_VarNamesGlobal itself.
 */
#include "runner/run/game_file/load_names.h"

#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/variable_names.h"
#include "runner/run/game_file/game_data.h"

bool Load_FunctionFind(const char* name, int* index) { return Code_Function_Find(name, index); }

void Load_VariableInit(int globals, int instances, int locals)
{
    Code_Variable_Init(globals > 0 ? globals : 0, instances > 0 ? instances : 0);
}

// Only the name decides the slot; kind and id are not used.
int Load_VariableFindSet(const char* name, int kind, int id) { return Code_Variable_Find_Set(name); }

int Load_VariableFind(const char* name) { return Code_Variable_Find(name); }

int Load_VariableEntry(const char* name, int id) { return Code_Variable_Load_Entry(name, id); }

void Load_SetGlobalNames(const std::vector<std::string>& names)
{
    // Must come before the loop, which indexes m_items up to names.size() - 1.
    g_VarNamesGlobal.EnsureCapacity(int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        if (g_VarNamesGlobal.m_items[i]) VXStrFree(g_VarNamesGlobal.m_items[i]);
        g_VarNamesGlobal.m_items[i] = VXStrDup(names[i].c_str());
    }
    // The count only grows: loading 3 names over 5 replaces the first three and keeps the count at
    // 5.
    if (g_VarNamesGlobal.m_count < int(names.size())) g_VarNamesGlobal.m_count = int(names.size());
}

bool Load_ReadLocalNames(const uint8_t* data)
{
    return Code_Variable_Read_Local_Names(data, g_pWADBaseAddress, g_WADLength);
}
