/*
 * Keeps the table of code entries and runs them. The loader hands over the compiled table first,
 * because a CCode binds to its record only while being constructed. Code_CreateEntry then fills
 * numbered slots, and entries with a real code index also join the list headed by g_pFirstCode,
 * which lookup by index walks. Both execute functions go through ExecuteIt, which picks the stored
 * constant, the native function or the bytecode hook. Each run clears Code_Error_Occured, the flag
 * that lets Code_Report_Error record one error text.
 */
#include "runner/core/code_call_entry.h"

#include <cstring>

#include "runner/core/error.h"
#include "runner/core/error_window.h"
#include "runner/core/ref_string.h"
#include "runner/core/memory.h"
#include "runner/core/profiler.h"
#include "runner/core/statics.h"

bool g_fVXC = false;
bool g_fCompiledToVM = false;
int g_nVXCode = 0;
CCode* g_pFirstCode = nullptr;
int g_TotalCodeBlocks = 0;
CCode** g_ppCodeEntries = nullptr;
int g_nCodeEntries = 0;
int g_nCodeCurrEntry = 0;
bool (*g_pfnCodeExecBytecode)(CInstance*, CInstance*, CCode*, RValue*, int, RValue*) = nullptr;
CInstance* const* (*g_pfnCodeExecBytecodeRow)(CCode*, CInstance* const*, CInstance* const*, uint64_t, bool,
                                              bool) = nullptr;

namespace {

const SVXCompiledEntry* s_pCompiled = nullptr;
int s_nCompiled = 0;
bool s_argumentRelative = false;

bool StartsWith(const char* s, const char* prefix, size_t n) { return s && strncmp(s, prefix, n) == 0; }

}  // namespace

void Code_SetCompiledTable(const SVXCompiledEntry* entries, int count)
{
    s_pCompiled = entries;
    s_nCompiled = entries ? count : 0;
    g_fVXC = entries != nullptr;
    // The count is only raised here, so a larger value set elsewhere survives a short or null
    // table.
    if (g_nVXCode < s_nCompiled) g_nVXCode = s_nCompiled;
}

CCode::CCode(int index, bool flag)
{
    m_kind = 1 + (flag ? 1 : 0);
    // An index of -1 also has bit 31 set, so it is excluded here and kept whole below. 0x80000005
    // gives index 5 with the flag set; -1 stays -1 with the flag clear.
    m_indexFlag = (static_cast<uint32_t>(index) & 0x80000000u) != 0 && index != -1;
    m_index = index == -1 ? -1 : static_cast<int>(static_cast<uint32_t>(index) & 0x7fffffffu);
    m_text = "";
    if (g_fVXC && m_index >= 0 && m_index < s_nCompiled) {
        m_pCompiled = &s_pCompiled[m_index];
        m_name = m_pCompiled->pName;
        // The lengths are those of the prefixes, so whatever follows them is ignored. The result
        // selects the signature ExecuteIt casts pFunc to, so a wrong answer would call the
        // function with the wrong parameters.
        m_isScript = StartsWith(m_name, "kvl_Script", 10) || StartsWith(m_name, "kvl_GlobalScript", 16);
    }
    // Bytecode blocks are built by the interpreter module from the game data's code records.
    if (m_index >= 0) {
        // Pushed at the head, so of two entries with the same index Code_FindByIndex returns the
        // newer.
        m_pNext = g_pFirstCode;
        g_pFirstCode = this;
        ++g_TotalCodeBlocks;
    }
}

CCode::~CCode()
{
    // Same test as in the constructor: an entry with a negative index was never linked or counted.
    if (m_index >= 0) {
        for (CCode** p = &g_pFirstCode; *p; p = &(*p)->m_pNext) {
            if (*p == this) {
                *p = m_pNext;
                --g_TotalCodeBlocks;
                break;
            }
        }
    }
    FREE_RValue(&m_constant);
}

VXObjectBase* CCode::GetStatic()
{
    // Created on first request and kept, so later calls get the same object.
    if (!m_pStatic) m_pStatic = Code_CreateStatic();
    return m_pStatic;
}

int Code_CreateEntry(int index, bool flag)
{
    if (g_nCodeCurrEntry >= g_nCodeEntries) {
        // The first allocation takes room for all known code blocks; after that the table grows by
        // half, for example from 10 to 15 slots.
        int cap = g_nCodeEntries == 0 ? (g_nVXCode > 0 ? g_nVXCode : 1) : (g_nCodeEntries * 3 + 1) / 2;
        if (cap <= g_nCodeCurrEntry) cap = g_nCodeCurrEntry + 1;
        g_ppCodeEntries = static_cast<CCode**>(VXRealloc(g_ppCodeEntries, sizeof(CCode*) * static_cast<size_t>(cap)));
        for (int i = g_nCodeEntries; i < cap; ++i) g_ppCodeEntries[i] = nullptr;
        g_nCodeEntries = cap;
    }
    int slot = g_nCodeCurrEntry++;
    // The slot is used up even when no entry is made, so slot numbers follow the order of
    // creation. Callers must expect null from Code_GetEntry for such a slot.
    g_ppCodeEntries[slot] = ((g_fVXC || g_fCompiledToVM) && index != -1) ? new CCode(index, flag) : nullptr;
    return slot;
}

CCode* Code_GetEntry(int i) { return (i >= 0 && i < g_nCodeCurrEntry) ? g_ppCodeEntries[i] : nullptr; }

CCode* Code_FindByIndex(int index)
{
    for (CCode* c = g_pFirstCode; c; c = c->m_pNext)
        if (c->m_index == index) return c;
    return nullptr;
}

void Code_FreeEntries()
{
    // Slots may be null, which delete accepts. Each destructor also unlinks its entry from the
    // g_pFirstCode list.
    for (int i = 0; i < g_nCodeCurrEntry; ++i) delete g_ppCodeEntries[i];
    VXFree(g_ppCodeEntries);
    g_ppCodeEntries = nullptr;
    g_nCodeEntries = 0;
    g_nCodeCurrEntry = 0;
}

namespace {

bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result, int /*argument*/)
{
    // Cleared before the null check, so even running no code allows the next error to be recorded.
    Code_Error_Occured = false;
    if (!code) return true;
    if (code->m_kind == 3) {
        // The old value is released first, since the copy overwrites the result.
        FREE_RValue(result);
        COPY_RValue(result, &code->m_constant);
        return true;
    }
    ProfileScope profiled(kProfileKindCode, code->m_index);
    if (code->m_pCompiled && code->m_pCompiled->pFunc) {
        // A script run this way gets no arguments and a null argument array. An event has no
        // result parameter, so the caller's result stays as it was.
        if (code->m_isScript)
            reinterpret_cast<PFUNC_VXCScript>(code->m_pCompiled->pFunc)(self, other, *result, 0, nullptr);
        else reinterpret_cast<PFUNC_VXCEvent>(code->m_pCompiled->pFunc)(self, other);
    } else if (g_pfnCodeExecBytecode) {
        g_pfnCodeExecBytecode(self, other, code, result, 0, nullptr);
    }
    return true;
}

}  // namespace

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument)
{
    return ExecuteIt(self, other, code, result, argument);
}

bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument)
{
    return ExecuteIt(self, other, code, result, argument);
}

void FINALIZE_Code_Main() {}

bool Code_Main_GET_Argument_Relative() { return s_argumentRelative; }
// Only exactly 1 turns the flag on; other nonzero values turn it off.
void Code_Main_SET_Argument_Relative(int value) { s_argumentRelative = value == 1; }

_RefThing<const char*>* Code_Error_String = nullptr;

void Code_Report_Error(CCode* code, int position, const char* message)
{
    if (Code_Error_Occured) return;
    Code_Error_Occured = true;
    if (g_ErrorHooks.exitFullScreen) g_ErrorHooks.exitFullScreen();
    const char* text = code ? code->GetText() : "";
    if (!message) message = "";
    int len = static_cast<int>(strlen(text));
    // Clamped to the text, so the scan below can't pass the terminator; a position equal to the
    // length means the end of the text.
    if (position < 0) position = 0;
    if (position > len) position = len;
    int line = 1, column = 0, lineStart = 0;
    for (int i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
            lineStart = i + 1;
        } else if (text[i] != '\r') {
            ++column;
        }
    }
    int lineEnd = lineStart;
    while (text[lineEnd] && text[lineEnd] != '\n') ++lineEnd;
    // Sized for the whole line plus terminator; dropping carriage returns can only make it
    // shorter.
    char* lineText = static_cast<char*>(VXAlloc(static_cast<size_t>(lineEnd - lineStart) + 1));
    int n = 0;
    for (int i = lineStart; i < lineEnd; ++i)
        if (text[i] != '\r') lineText[n++] = text[i];
    lineText[n] = '\0';
    const char* fmtCode = "Error in code at line %d:\n   %s\n\nat position %d: %s";
    const char* fmtExpr = "Error in expression: %s\n position %d: %s";
    bool isCode = code && code->m_kind == 1;
    // The first snprintf only measures, and the second writes with the same arguments. Kind 1
    // shows just the failing line; other kinds, and a null code, show the whole text.
    int size = isCode ? snprintf(nullptr, 0, fmtCode, line, lineText, column + 1, message)
                      : snprintf(nullptr, 0, fmtExpr, text, column + 1, message);
    char* out = static_cast<char*>(VXAlloc(static_cast<size_t>(size) + 1));
    if (isCode) snprintf(out, static_cast<size_t>(size) + 1, fmtCode, line, lineText, column + 1, message);
    else snprintf(out, static_cast<size_t>(size) + 1, fmtExpr, text, column + 1, message);
    if (Code_Error_String) Code_Error_String->dec();
    Code_Error_String = new _RefThing<const char*>(out);
    VXFree(out);
    VXFree(lineText);
}
