/*
 * Builds the script table from its chunk and answers lookups by index, id and name. An index
 * counts from 0, and an id is that index plus 100000. Script_Load fills the items, the names and
 * the name map together, and DestroyTable empties them together, so they stay in step.
 * CScript::Compile ties a loaded script to its compiled function, and Script_InstallHooks lets the
 * core reach the table through g_ScriptHooks.
 */
#include "runner/run/game_file/scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "runner/core/code_call.h"
#include "runner/core/name_map.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/run_console.h"

std::vector<CScript*> Script_Main_items;
std::vector<std::string> Script_Main_names;
int Script_Main_number = 0;

const uint8_t* g_pGLOB = nullptr;
int g_GLOBCount = 0;
const uint8_t* g_pKVEN = nullptr;
int g_KVENCount = 0;
std::vector<SKVLFunction*> g_ppGlobalScripts;

SKVLFunction* Script_CompiledEntry(int32_t codeIndex, const char** why)
{
    // The top bit is masked off, so 0x80000005 means entry 5. An unset index of -1 becomes
    // 0x7FFFFFFF, which the range check refuses for any table size.
    uint32_t i = uint32_t(codeIndex) & 0x7FFFFFFFu;
    if (!g_pLLVMVars || !g_pLLVMVars->pFunctions) {
        *why = "no compiled game was handed over";
        return nullptr;
    }
    // A code index past the table would read outside it: the data and the compiled game disagree.
    if (g_pLLVMVars->nFunctions < 0 || i >= uint32_t(g_pLLVMVars->nFunctions)) {
        *why = "its code index is outside the compiled function table";
        return nullptr;
    }
    return &g_pLLVMVars->pFunctions[i];
}

void CScript::Clear()
{
    m_pCode = nullptr;
    m_pFunction = nullptr;
    m_codeIndex = -1;
}

bool CScript::LoadFromChunk(const uint8_t* record, uint8_t* file)
{
    Clear();
    const char* name = GameData_String(GameData_U32(record), "a script");
    if (!name) return false;
    m_pName = name;
    m_codeIndex = GameData_I32(record + 4);
    return true;
}

// Needs the code index from LoadFromChunk and the compiled game in g_pLLVMVars; without a matching
// entry it returns false and m_pFunction is null.
bool CScript::Compile()
{
    const char* why = nullptr;
    m_pFunction = Script_CompiledEntry(m_codeIndex, &why);
    return m_pFunction != nullptr;
}

namespace {

// Name -> the highest index of a script of that name, for the lookups by name that the loader makes
// for every name the compiled game calls; a scan of the table for each cost the load more than the
// rest of it.
using NameIndex = NameMap<int>;

// Never destroyed, so that a table freed late in the process's end still finds it.
NameIndex& ByName()
{
    static NameIndex* index = new NameIndex;
    return *index;
}

int IndexOfName(std::string_view name)
{
    auto it = ByName().find(name);
    return it == ByName().end() ? -1 : it->second;
}

// The list points just past the count, into the chunk itself, so the chunk must stay in memory
// while the list is used. On failure neither output is written.
bool CodeList(uint8_t* body, uint32_t size, const char* what, const uint8_t** list, int* count)
{
    int64_t n = GameData_ListCount(body, size, what);
    if (n < 0) return false;
    *list = body + 4;
    *count = int(n);
    return true;
}

void DestroyTable()
{
    for (CScript* s : Script_Main_items) delete s;
    Script_Main_items.clear();
    Script_Main_names.clear();
    Script_Main_number = 0;
    ByName().clear();
}

}  // namespace

bool GLOB_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    return CodeList(body, size, "GLOB", &g_pGLOB, &g_GLOBCount);
}

bool KVEN_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    return CodeList(body, size, "KVEN", &g_pKVEN, &g_KVENCount);
}

namespace {

// What the core's call paths and statics ask of the script table.
int HookFind(const char* name)
{
    int id = Script_Find_Id(name);
    // The hooks work with plain indexes, so id 100007 is passed on as 7.
    return id >= 0 ? id - 100000 : -1;
}
bool HookExists(int index) { return Script_Data(index) != nullptr; }
const char* HookName(int index) { return Script_Data(index) ? Script_Name(index) : nullptr; }
uint32_t HookIndexField(int index)
{
    CScript* s = Script_Data(index);
    return s ? uint32_t(s->m_codeIndex) : 0;
}
PFUNC_VXCScript HookCompiled(int index)
{
    CScript* s = Script_Data(index);
    // Entries that KVL_IsEvent accepts give null, so pFunc is cast to the script signature only
    // for the others.
    if (!s || !s->m_pFunction || KVL_IsEvent(*s->m_pFunction)) return nullptr;
    return reinterpret_cast<PFUNC_VXCScript>(s->m_pFunction->pFunc);
}
VXObjectBase** HookStatic(int index)
{
    CScript* s = Script_Data(index);
    // The slot lies inside the CScript, so the pointer is good only until DestroyTable deletes the
    // script.
    return s ? &s->m_pStatic : nullptr;
}

}  // namespace

void Script_InstallHooks()
{
    g_ScriptHooks.number = Script_Number;
    g_ScriptHooks.exists = HookExists;
    g_ScriptHooks.find = HookFind;
    g_ScriptHooks.name = HookName;
    g_ScriptHooks.indexField = HookIndexField;
    g_ScriptHooks.compiled = HookCompiled;
    g_ScriptHooks.staticSlot = HookStatic;
}

void Script_Init()
{
    if (!Script_Main_items.empty())
        Run_ReleaseOutput("Script_Init called with Script_Main_number %d\n", Script_Main_number);
    DestroyTable();
}

bool Script_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t n = GameData_ListCount(body, size, "SCPT");
    if (n < 0) return false;
    // The old table goes only once the new count has been accepted.
    DestroyTable();
    // Sized up front so that a script's index is its position in the chunk, even after gaps.
    Script_Main_items.assign(size_t(n), nullptr);
    Script_Main_names.assign(size_t(n), std::string());
    Script_Main_number = int(n);
    for (int64_t i = 0; i < n; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        // A zero offset is an empty slot: it stays null and its name is not added to the map.
        if (offset == 0) continue;
        const uint8_t* record = GameData_Record(offset, 8, "a script record");
        if (!record) return false;
        auto* script = new CScript();
        // A script joins the table only after it has loaded, so a failed one is deleted here;
        // those loaded before it stay until the next DestroyTable.
        if (!script->LoadFromChunk(record, file)) {
            delete script;
            return false;
        }
        Script_Main_items[size_t(i)] = script;
        Script_Main_names[size_t(i)] = script->m_pName;
        ByName()[Script_Main_names[size_t(i)]] = int(i);
    }
    return true;
}

void Script_Free()
{
    Run_ReleaseOutput("Script_Free called with %d and global %d\n", Script_Main_number, int(g_ppGlobalScripts.size()));
    DestroyTable();
    // Only the list of pointers is emptied; the functions it points to are not deleted.
    g_ppGlobalScripts.clear();
}

int Script_Number() { return Script_Main_number; }

CScript* Script_Data(int index)
{
    return index >= 0 && index < Script_Main_number ? Script_Main_items[size_t(index)] : nullptr;
}

bool Script_Exists(int id)
{
    // Accepts an id or a plain index: 100003 and 3 mean the same script.
    if (id >= 100000) id -= 100000;
    return Script_Data(id) != nullptr;
}

const char* Script_Name(int index)
{
    CScript* s = Script_Data(index);
    return s ? Script_Main_names[size_t(index)].c_str() : "<undefined>";
}

const char* Script_Id_Name(int id)
{
    if (id >= 100000) id -= 100000;
    if (!Script_Data(id)) return "<undefined>";
    // The returned text belongs to the table and is invalid once the table is destroyed or
    // reloaded.
    const char* name = Script_Main_names[size_t(id)].c_str();
    static const char kPrefix[] = "kvl_Script_";
    // "kvl_Script_jump" is returned as "jump"; the - 1 leaves out the terminating zero that sizeof
    // counts.
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0) name += sizeof kPrefix - 1;
    return name;
}

// Looks up the exact name and returns an index, whereas Script_Find_Id also tries the prefixed
// name and returns an id.
int Script_Find(const char* name) { return IndexOfName(name); }

int Script_Find_Id(const char* name)
{
    // A missing name gives -1, so max picks whichever spelling exists, or the higher index if both
    // do. Indexes -1 and 4 give id 100004. The name must not be null.
    const int i = std::max(IndexOfName(std::string("kvl_Script_") + name), IndexOfName(name));
    return i >= 0 ? 100000 + i : -1;
}

CScript* Script_FindCallVXC(PFUNC_KVL function)
{
    // Scripts without a compiled function are passed over, so this finds nothing before Compile
    // has run.
    for (CScript* s : Script_Main_items)
        if (s && s->m_pFunction && s->m_pFunction->pFunc == function) return s;
    return nullptr;
}
