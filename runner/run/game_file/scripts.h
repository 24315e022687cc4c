#pragma once
// Script assets: the SCPT table, each script bound to its compiled function, and running a
// script by id.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/run/game_file/compiled_tables.h"

class CCode;
class VXObjectBase;

class CScript {
public:
    CScript() = default;
    virtual ~CScript() = default;

    void Clear();  // drops the code and the binding; keeps the name
    void Free() { delete this; }
    CCode* GetCode() const { return m_pCode; }
    // Takes the record {name string, u32 code index}; false (with a load error) for a bad name.
    bool LoadFromChunk(const uint8_t* record, uint8_t* file);
    // Binds the script to entry (code index AND 0x7FFFFFFF) of the compiled-function table.
    bool Compile();

    const char* m_pName = nullptr;  // in place in the game data
    int32_t m_codeIndex = -1;
    SKVLFunction* m_pFunction = nullptr;  // the compiled entry, once compiled
    CCode* m_pCode = nullptr;  // bytecode scripts only; none in this runner
    VXObjectBase* m_pStatic = nullptr;  // the script's static struct, made on first use
};

extern std::vector<CScript*> Script_Main_items;
extern std::vector<std::string> Script_Main_names;
extern int Script_Main_number;

// The game-start (GLOB) and game-end (KVEN) code lists, in place in the game data.
extern const uint8_t* g_pGLOB;
extern int g_GLOBCount;
extern const uint8_t* g_pKVEN;
extern int g_KVENCount;
// The compiled functions of the game-start list, in order, made by Script_Prepare.
extern std::vector<SKVLFunction*> g_ppGlobalScripts;

bool GLOB_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool KVEN_Load(uint8_t* body, uint32_t size, uint8_t* file);

// Frees the table.
void Script_Init();
// Lets the core's call paths reach the table; run by the module table.
void Script_InstallHooks();
bool Script_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool Script_Prepare();
void Script_Free();
// Runs one compiled function once with the global object as self and other.
void Script_RunOnGlobal(SKVLFunction* f);
bool Script_Perform(int id, CInstance* self, CInstance* other, int argc, RValue* result, RValue* args);

int Script_Number();
CScript* Script_Data(int index);
bool Script_Exists(int id);
const char* Script_Name(int index);
const char* Script_Id_Name(int id);
int Script_Find(const char* name);
int Script_Find_Id(const char* name);
CScript* Script_FindCallVXC(PFUNC_KVL function);

// The compiled entry a code index names, or null (with a message) when it lies outside the table.
SKVLFunction* Script_CompiledEntry(int32_t codeIndex, const char** why);
