/*
 * Gives variable names their ids and finds the name of an id again. A script name is copied into
 * VarNames and g_VarNamesInstance at one index, and a hash map leads from its text to that index
 * plus VARIABLE_ID_BASE. The lookups ask the map, and several also the built-in table; those that
 * add a missing name end in AddScriptName, which enters it in all three places. Code_Variable_Init
 * empties these stores, so it has to run before the names of a game are loaded, not after.
 */
#include "runner/core/variable_names.h"

#include <climits>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/variable_table.h"

// VarNames and the instance-name table are one numbering: a name gets its index once and both
// tables hold it there, so an id never names two different variables whichever lookup added
// the name first.

char** VarNames = nullptr;
int VarNumb = 0;
cARRAY_OF_POINTERS g_VarNamesInstance;
cARRAY_OF_POINTERS g_VarNamesGlobal;
cARRAY_OF_POINTERS g_VarNamesLocal;
CHashMap<const char*, int, 7>* g_instanceVarLookup = nullptr;
bool g_subFunctionsOption = false;
int g_nGlobalVariables = 0;

namespace {

const char kUnknown[] = "<unknown variable>";
int g_varNamesCapacity = 0;

CHashMap<const char*, int, 7>& Lookup()
{
    if (!g_instanceVarLookup) g_instanceVarLookup = new CHashMap<const char*, int, 7>();
    return *g_instanceVarLookup;
}

int LookupId(const char* name)
{
    const int* id = Lookup().Find(name);
    return id ? *id : -1;
}

void SetVarName(int index, const char* name)
{
    if (index >= g_varNamesCapacity) {
        // Doubles until the index fits: index 20 with capacity 8 goes through 16 to 32.
        int cap = g_varNamesCapacity ? g_varNamesCapacity : 8;
        while (cap <= index) cap *= 2;
        VarNames = static_cast<char**>(VXRealloc(VarNames, sizeof(char*) * static_cast<size_t>(cap)));
        // A null entry means "no name here", so the new part must be zeroed before anything tests
        // it.
        std::memset(VarNames + g_varNamesCapacity, 0, sizeof(char*) * static_cast<size_t>(cap - g_varNamesCapacity));
        g_varNamesCapacity = cap;
    }
    if (VarNames[index]) VXStrFree(VarNames[index]);
    VarNames[index] = VXStrDup(name);
    if (VarNumb <= index) VarNumb = index + 1;
}

void SetInstanceName(int index, const char* name)
{
    cARRAY_OF_POINTERS& t = g_VarNamesInstance;
    t.EnsureCapacity(index + 1);
    if (t.m_items[index]) VXStrFree(t.m_items[index]);
    t.m_items[index] = VXStrDup(name);
    if (t.m_count <= index) t.m_count = index + 1;
}

// A reused index must not stay reachable through the name it had before.
void ForgetId(int id)
{
    // More than one name can lead to the same id, since InsertToInstanceVarLookup accepts any
    // pair. The scan therefore starts again from the first position after each removal, until no
    // entry has the id, and does not rely on entries staying where they were.
    auto& map = Lookup();
    for (;;) {
        int pos = -1;
        for (int i = 0; i < map.GetTableSize() && pos < 0; ++i)
            if (map.IsUsed(i) && map.At(i).v == id) pos = i;
        if (pos < 0) return;
        // The key is fetched before the entry goes, and freed only once the map no longer holds
        // it.
        const char* key = map.At(pos).k;
        map.CommonDelete(pos);
        VXStrFree(key);
    }
}

// Gives a name met for the first time its index and enters it everywhere.
int AddScriptName(const char* name, bool reuseEmptySlot)
{
    cARRAY_OF_POINTERS& t = g_VarNamesInstance;
    int index = -1;
    if (reuseEmptySlot) {
        int i = t.m_filledBelow;
        while (i < t.m_count && t.m_items[i] != nullptr) ++i;
        // Storing the place where the search stopped lets the next search skip the filled slots.
        t.m_filledBelow = i;
        if (i < t.m_count) index = i;
    }
    if (index >= 0) {
        // Must come before the new name is inserted, or the new entry would be removed with the
        // old ones.
        ForgetId(index + VARIABLE_ID_BASE);
    } else {
        // Takes the larger count, so that the index is new in both tables: with counts 5 and 7 the
        // index is 7 and the id 100007.
        index = t.m_count > VarNumb ? t.m_count : VarNumb;
    }
    SetInstanceName(index, name);
    SetVarName(index, name);
    InsertToInstanceVarLookup(name, index + VARIABLE_ID_BASE);
    return index + VARIABLE_ID_BASE;
}

}  // namespace

cARRAY_OF_POINTERS::~cARRAY_OF_POINTERS() { Reset(0); }

void cARRAY_OF_POINTERS::Reset(int capacity)
{
    // Runs over the capacity, not the count, because ClearSlot and EnsureCapacity work on slots up
    // to the capacity; unused slots are null and are skipped.
    for (int i = 0; i < m_capacity; ++i)
        if (m_items[i]) VXStrFree(m_items[i]);
    VXFree(m_items);
    m_items = nullptr;
    m_capacity = 0;
    m_count = 0;
    m_filledBelow = 0;
    // Only room is reserved here; the count stays 0 until names are set.
    if (capacity > 0) EnsureCapacity(capacity);
}

void cARRAY_OF_POINTERS::ClearSlot(int index)
{
    if (index < 0 || index >= m_capacity || m_items[index] == nullptr) return;
    VXStrFree(m_items[index]);
    m_items[index] = nullptr;
    // Keeps the rule that every slot below m_filledBelow holds a name. Clearing slot 3 when the
    // mark is 10 moves it to 3; clearing slot 12 leaves it.
    if (index < m_filledBelow) m_filledBelow = index;
}

void cARRAY_OF_POINTERS::EnsureCapacity(int capacity)
{
    if (capacity <= m_capacity) return;
    // Geometric growth: names made at run time (a million index names of one long String
    // object) must not copy the whole table once every few names.
    int cap = m_capacity > 0 ? m_capacity : (m_step > 0 ? m_step : 8);
    while (cap < capacity) cap = cap > INT_MAX / 2 ? capacity : cap * 2;
    m_items = static_cast<char**>(VXRealloc(m_items, sizeof(char*) * static_cast<size_t>(cap)));
    std::memset(m_items + m_capacity, 0, sizeof(char*) * static_cast<size_t>(cap - m_capacity));
    m_capacity = cap;
}

int cARRAY_OF_POINTERS::FindText(const char* name) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] && std::strcmp(m_items[i], name) == 0) return i;
    return -1;
}

void InsertToInstanceVarLookup(const char* name, int id)
{
    auto& map = Lookup();
    int pos = map.FindPosition(name);
    if (pos >= 0) {
        map.At(pos).v = id;  // the key copy already held stays
        return;
    }
    // The map gets its own copy of the text, so the caller's string need not outlive the call.
    map.Insert(VXStrDup(name), id);
}

int Variable_FindName(const char* name)
{
    int id = Variable_FindNameNoAlloc(name);
    return id >= 0 ? id : AddScriptName(name, false);
}

int Code_Variable_Find(const char* name)
{
    // Built-in rows win here: a name found in that table never gets a script id through this
    // function.
    int row = Variable_BuiltIn_Find(name);
    if (row >= 0) return row;
    return Variable_FindName(name);
}

int Code_Variable_Find_Set(const char* name)
{
    int global = g_VarNamesGlobal.FindText(name);
    if (global >= 0) return global;
    // Unlike in Code_Variable_Find, a name already in the map wins over a built-in row of the same
    // text; the built-in table is asked only after both name tables have failed.
    int id = LookupId(name);
    if (id >= 0) return id;
    int row = Variable_BuiltIn_Find(name);
    if (row >= 0) return row;
    return AddScriptName(name, false);
}

int Code_Variable_FindAlloc_Slot_From_Name(VXObjectBase*, const char* name)
{
    int id = LookupId(name);
    if (id >= 0) return id;
    int row = Variable_BuiltIn_Find(name);
    if (row >= 0) return row;
    // Among the lookups that add names, this is the one that lets a new name take over an emptied
    // slot; the others append.
    return AddScriptName(name, true);
}

int Code_Variable_Load_Entry(const char* name, int id)
{
    if (id < 0) return Code_Variable_Find(name);
    // An id such as 100003 puts the name at index 3 of both tables, replacing what was there. A
    // smaller id is entered in the map only, as it has no slot in them.
    if (id >= VARIABLE_ID_BASE) {
        SetVarName(id - VARIABLE_ID_BASE, name);
        SetInstanceName(id - VARIABLE_ID_BASE, name);
    }
    InsertToInstanceVarLookup(name, id);
    return id;
}

int Code_Variable_Find_Slot_From_Name(VXObjectBase*, const char* name) { return LookupId(name); }

int Code_Variable_Find_Slot_From_Local_Name(const char* name) { return LookupId(name); }

int Code_Variable_Find_Slot_From_Global_Name(const char* name) { return g_VarNamesGlobal.FindText(name); }

int Variable_FindNameNoAlloc(const char* name)
{
    // Every VarNames entry is in the lookup at its own index; ids given by InsertToInstanceVarLookup
    // alone are not names of VarNames.
    int id = LookupId(name);
    if (id < VARIABLE_ID_BASE) return -1;
    int index = id - VARIABLE_ID_BASE;
    // The usual case: the id from the map points at the very text. If the name was since given
    // another id in the map alone, the scan below finds the index where VarNames still holds it.
    if (index < VarNumb && VarNames[index] && std::strcmp(VarNames[index], name) == 0) return id;
    for (int i = 0; i < VarNumb; ++i)
        if (VarNames[i] && std::strcmp(VarNames[i], name) == 0) return i + VARIABLE_ID_BASE;
    return -1;
}

int New_Code_Variable_Find(const char* name, int variableType)
{
    int row = Variable_BuiltIn_Find(name);
    if (row >= 0) return row;
    // Types 0, 1, 2 and 4 go on to the map. The type has no bearing on built-in names, which were
    // answered above.
    if (variableType == 3 || variableType > 4 || variableType < 0) return -1;
    int id = LookupId(name);
    return id >= 0 ? id : -1;
}

const char* Variable_GetName(int id)
{
    if (id < VARIABLE_ID_BASE) return kUnknown;
    int index = id - VARIABLE_ID_BASE;
    if (index >= VarNumb || VarNames[index] == nullptr) return kUnknown;
    return VarNames[index];
}

namespace {

const char* ScriptName(int id)
{
    // With the option off, VarNames answers. With it on, the instance table comes first, and an
    // index past its count is searched for by value through the whole map. Both callers pass only
    // ids from VARIABLE_ID_BASE up, so the index is not negative.
    if (!g_subFunctionsOption) return Variable_GetName(id);
    int index = id - VARIABLE_ID_BASE;
    if (index < g_VarNamesInstance.m_count) return g_VarNamesInstance.m_items[index];
    if (g_instanceVarLookup) {
        auto& map = *g_instanceVarLookup;
        for (int i = 0; i < map.GetTableSize(); ++i)
            if (map.IsUsed(i) && map.At(i).v == id) return map.At(i).k;
    }
    return kUnknown;
}

}  // namespace

const char* Code_Variable_Find_Name(const char*, int, int id)
{
    if (id < VARIABLE_ID_BASE) return Variable_BuiltIn_Find_Name(id);
    return ScriptName(id);
}

const char* Variable_GetName_Scope(const char*, int, int id)
{
    // With the option on, a built-in id is not named here, while Code_Variable_Find_Name still
    // names it.
    if (id < VARIABLE_ID_BASE) return g_subFunctionsOption ? kUnknown : Variable_BuiltIn_Find_Name(id);
    return ScriptName(id);
}

void Code_Variable_Init(int globalCount, int instanceCount)
{
    g_nGlobalVariables = globalCount;
    g_VarNamesGlobal.Reset(globalCount);
    g_VarNamesInstance.Reset(instanceCount);
    for (int i = 0; i < VarNumb; ++i)
        if (VarNames[i]) VXStrFree(VarNames[i]);
    VXFree(VarNames);
    VarNames = nullptr;
    VarNumb = 0;
    // The capacity must fall to 0 together with the pointer, or SetVarName would take the freed
    // array for a large enough one.
    g_varNamesCapacity = 0;
    if (g_instanceVarLookup) {
        auto& map = *g_instanceVarLookup;
        // The keys are copies made by InsertToInstanceVarLookup, so they are freed while the map
        // can still list them.
        for (int i = 0; i < map.GetTableSize(); ++i)
            if (map.IsUsed(i)) VXStrFree(map.At(i).k);
        delete g_instanceVarLookup;
    }
    g_instanceVarLookup = new CHashMap<const char*, int, 7>();
}

void FINALIZE_Code_Variable() {}
