#pragma once
// Code entries: one per code block of the game. A compiled game runs each block's native
// function; a constant entry yields its stored value.
#include "runner/core/code_call.h"
#include "runner/core/value.h"

class VXObjectBase;

// The compiled game's record for one code index: its name and native function (a script
// function for scripts, an event function for object events), and for an event that has one, the
// loop of its body that a held walk runs (see runner/instance/event_row.h).
struct SVXCompiledEntry {
    const char* pName;
    void* pFunc;
    void* pRow = nullptr;
};

// Handed over by the loader: the compiled game's table, by code index.
void Code_SetCompiledTable(const SVXCompiledEntry* entries, int count);
extern bool g_fVXC;  // the game is compiled ahead of time
extern bool g_fCompiledToVM;  // the game runs as bytecode
extern int g_nVXCode;  // code blocks of the game

class CCode {
public:
    CCode(int index, bool flag);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    const char* GetText() const { return m_text ? m_text : ""; }
    VXObjectBase* GetStatic();

    CCode* m_pNext = nullptr;
    int m_kind = 1;  // 1 or 2 a code block (1 + the creation flag), 3 a constant
    RValue m_constant = MakeUndefined();
    const char* m_text = nullptr;
    const char* m_name = nullptr;
    int m_index = -1;
    bool m_indexFlag = false;  // bit 31 of the creation index
    const SVXCompiledEntry* m_pCompiled = nullptr;
    bool m_isScript = false;
    int m_locals = 0;
    int m_args = 0;
    VXObjectBase* m_pStatic = nullptr;
};

extern CCode* g_pFirstCode;
extern int g_TotalCodeBlocks;
extern CCode** g_ppCodeEntries;
extern int g_nCodeEntries;
extern int g_nCodeCurrEntry;

int Code_CreateEntry(int index, bool flag);
CCode* Code_GetEntry(int i);
// The entry whose code index is index, or null.
CCode* Code_FindByIndex(int index);
// Deletes every entry and empties the table.
void Code_FreeEntries();

// Runs a code entry that has no compiled function as bytecode; false when it has none. Installed
// by the interpreter's row of the module table.
extern bool (*g_pfnCodeExecBytecode)(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc,
                                     RValue* args);
// The held walk's row of an event whose code is bytecode (see runner/instance/event_row.h): the
// code run for each instance of [p, end) in one entry of the interpreter, the record set up once.
// Answers the entry after the last one it ran, or p when the code must run the usual way (the
// debugger, tracing, malformed code). Installed by the interpreter; null runs the usual way.
extern CInstance* const* (*g_pfnCodeExecBytecodeRow)(CCode* code, CInstance* const* p, CInstance* const* end,
                                                     uint64_t life, bool savedRelative, bool fetch);

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
void FINALIZE_Code_Main();

bool Code_Main_GET_Argument_Relative();
void Code_Main_SET_Argument_Relative(int value);

// The text of the last compile error of a code entry (null until one happened).
extern _RefThing<const char*>* Code_Error_String;
// Forms the compile-error text for a position in the code's text; does nothing while an
// earlier error is still recorded (each execution clears it).
void Code_Report_Error(CCode* code, int position, const char* message);
