#include "runner/core/variable_table.h"

#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"

RVariableRoutine builtin_variables[BUILTIN_VARIABLE_MAX];
RVariableField g_builtinFields[BUILTIN_VARIABLE_MAX];
bool g_instanceFieldsMarked = false;
int builtin_numb = 0;
int g_nStartGlobalVariables = 0;
CHashMap<const char*, int, 7>* g_builtinVarLookup = nullptr;

namespace {

void DefaultShowMessage(const char* text) { dbg_csol->Output("%s\n", text); }

// The position of name in kInstanceFieldNames, or -1.
int InstanceFieldOf(const char* name)
{
    for (int f = 0; name && f < INSTANCE_FIELD_COUNT; ++f)
        if (!std::strcmp(kInstanceFieldNames[f], name)) return f;
    return -1;
}

// Which of the fields' rows hold their marks; g_instanceFieldsMarked is all of them.
bool g_fieldMarked[INSTANCE_FIELD_COUNT];

void NoteFieldMark(int f, bool marked)
{
    g_fieldMarked[f] = marked;
    bool all = true;
    for (bool m : g_fieldMarked) all = all && m;
    g_instanceFieldsMarked = all;
}

// A row's marks are gone: compiled code no longer takes the field of its name as known.
void DropFieldMark(const char* name)
{
    const int f = InstanceFieldOf(name);
    if (f >= 0) NoteFieldMark(f, false);
}

void DropAllFieldMarks()
{
    for (bool& marked : g_fieldMarked) marked = false;
    g_instanceFieldsMarked = false;
}

CHashMap<const char*, int, 7>& TableLookup()
{
    if (!g_builtinVarLookup) g_builtinVarLookup = new CHashMap<const char*, int, 7>();
    return *g_builtinVarLookup;
}

}  // namespace

void (*g_pfnBuiltInShowMessage)(const char* text) = DefaultShowMessage;

void Variable_BuiltIn_Add(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool)
{
    if (builtin_numb >= BUILTIN_VARIABLE_MAX) {
        g_pfnBuiltInShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    RVariableRoutine& row = builtin_variables[builtin_numb];
    if (row.name) VXStrFree(row.name);
    row.name = VXStrDup(name);
    row.f_get_routine = getter;
    row.f_set_routine = setter;
    row.f_canset = setter != nullptr;
    g_builtinFields[builtin_numb] = RVariableField{};
    // The name now finds this unmarked row.
    DropFieldMark(row.name);
    // Keyed by the row's own copy, which lives as long as the map entry does.
    CHashMap<const char*, int, 7>& map = TableLookup();
    if (int* existing = map.Find(row.name)) *existing = builtin_numb;
    else map.Insert(row.name, builtin_numb);
    ++builtin_numb;
}

void Variable_BuiltIn_MarkFloatField(const char* name, int offset, uint8_t setKind)
{
    const int row = Variable_BuiltIn_Find(name);
    RVariableRoutine* r = Variable_BuiltIn_Row(row);
    if (!r || offset <= 0 || offset > UINT16_MAX) return;
    g_builtinFields[row].offset = static_cast<uint16_t>(offset);
    g_builtinFields[row].setKind = r->f_set_routine ? setKind : uint8_t(VARFIELD_SET_ROUTINE);
    // Compiled code takes the mark as its own table gives it: a read-only row written through its
    // routine would differ from what it was compiled to do.
    const int f = InstanceFieldOf(name);
    if (f >= 0) NoteFieldMark(f, g_builtinFields[row].setKind == setKind);
}

void Variable_BuiltIn_SetRoutines(int row, PFN_VariableAccess getter, PFN_VariableAccess setter)
{
    RVariableRoutine* r = Variable_BuiltIn_Row(row);
    if (!r) return;
    r->f_get_routine = getter;
    r->f_set_routine = setter;
    r->f_canset = setter != nullptr;
    g_builtinFields[row] = RVariableField{};
    DropFieldMark(r->name);
}

int Variable_BuiltIn_Find(const char* name)
{
    if (!name || !g_builtinVarLookup) return -1;
    // The map compares the text on an equal hash, so a colliding run-time name is not taken
    // for a built-in one.
    const int* row = g_builtinVarLookup->Find(name);
    return row ? *row : -1;
}

const char* Variable_BuiltIn_Find_Name(int row)
{
    if (row < 0 || row >= builtin_numb) return "<unknown built-in variable>";
    return builtin_variables[row].name;
}

RVariableRoutine* Variable_BuiltIn_Row(int row)
{
    if (row < 0 || row >= builtin_numb) return nullptr;
    return &builtin_variables[row];
}

void Variable_BuiltIn_Clear()
{
    TableLookup().Init();
    for (RVariableRoutine& row : builtin_variables) {
        if (row.name) VXStrFree(row.name);
        row = RVariableRoutine{};
    }
    for (RVariableField& field : g_builtinFields) field = RVariableField{};
    DropAllFieldMarks();
    builtin_numb = 0;
}

void FINALIZE_Variable_Main()
{
    for (RVariableRoutine& row : builtin_variables) {
        if (row.name) VXStrFree(row.name);
        row = RVariableRoutine{};
    }
    for (RVariableField& field : g_builtinFields) field = RVariableField{};
    DropAllFieldMarks();
    builtin_numb = 0;
    // The keys were the rows' copies: the map must not outlive them.
    if (g_builtinVarLookup) g_builtinVarLookup->Init();
}

bool CreateNameFile()
{
    FILE* f = std::fopen("vnames.txt", "wt");
    if (!f) return false;
    for (int i = 0; i < builtin_numb; ++i)
        std::fprintf(f, builtin_variables[i].f_set_routine ? "%s\n" : "%s*\n", builtin_variables[i].name);
    std::fclose(f);
    return true;
}
