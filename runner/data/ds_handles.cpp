#include "runner/data/ds_handles.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/grid.h"
#include "runner/data/priority.h"
#include "runner/data/stack.h"

namespace {
void DestroyMapEntry(void* map) { DS_DestroyMap(static_cast<CDS_Map*>(map)); }
void DestroyListEntry(void* list) { DS_DestroyList(static_cast<CDS_List*>(list)); }
}  // namespace

DS_Table themaps{nullptr, 0, 0, DestroyMapEntry};
DS_Table thelists{nullptr, 0, 0, DestroyListEntry};
namespace Function_Data_Structures {
DS_Table thestacks{nullptr, 0, 0, CDS_Stack_Destroy};
DS_Table thequeues{nullptr, 0, 0, CDS_Queue_Destroy};
DS_Table thegrids{nullptr, 0, 0, CDS_Grid_Destroy};
DS_Table theprio{nullptr, 0, 0, CDS_Priority_Destroy};
}  // namespace Function_Data_Structures

Mutex g_DsMutex("DsMutex");
int g_HTTP_AsyncLoadHandle = -1;

int DS_TableAdd(DS_Table& table, void* structure)
{
    for (int i = 0; i < table.used; ++i) {
        if (!table.items[i]) {
            table.items[i] = structure;
            return i;
        }
    }
    if (table.used >= table.capacity) {
        int newCap = table.used + 16;
        void** items = (void**)VXRealloc(table.items, sizeof(void*) * (size_t)newCap);
        memset(items + table.capacity, 0, sizeof(void*) * (size_t)(newCap - table.capacity));
        table.items = items;
        table.capacity = newCap;
    }
    table.items[table.used] = structure;
    return table.used++;
}

void* DS_TableTake(DS_Table& table, int64_t handle)
{
    void* s = DS_TableGet(table, handle);
    if (s) table.items[handle] = nullptr;
    return s;
}

int DS_TableCount(const DS_Table& table)
{
    int n = 0;
    for (int i = 0; i < table.used; ++i) n += table.items[i] != nullptr;
    return n;
}

void DS_TableFreeAll(DS_Table& table)
{
    for (int i = 0; i < table.used; ++i) {
        void* s = table.items[i];
        table.items[i] = nullptr;
        if (s && table.destroy) table.destroy(s);
    }
}

DS_Table* DS_TableOfType(int type)
{
    using namespace Function_Data_Structures;
    switch (type) {
    case DS_TYPE_MAP:
        return &themaps;
    case DS_TYPE_LIST:
        return &thelists;
    case DS_TYPE_STACK:
        return &thestacks;
    case DS_TYPE_QUEUE:
        return &thequeues;
    case DS_TYPE_GRID:
        return &thegrids;
    case DS_TYPE_PRIORITY:
        return &theprio;
    default:
        return nullptr;
    }
}

namespace {

struct Named {
    void* structure;
    bool isMap;
};

// The structure a flagged value names, taken from its table; nothing for a plain value or a
// handle that names nothing (any more).
void TakeNamed(const RValue* v, std::vector<Named>* out)
{
    const uint32_t flags = v->kind & DS_FLAGS;
    if (!flags) return;
    int64_t handle;
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (!std::isfinite(v->val) || std::fabs(v->val) > 2147483647.0) return;
        handle = int64_t(v->val);
        break;
    case VALUE_INT32:
        handle = v->v32;
        break;
    case VALUE_INT64:
        handle = v->v64;
        break;
    default:
        return;
    }
    const bool isMap = (flags & DS_FLAG_MAP) != 0;
    if (void* s = DS_TableTake(isMap ? themaps : thelists, handle)) out->push_back({s, isMap});
}

// A work list rather than recursion: a deep document must not exhaust the stack.
void DestroyAll(std::vector<Named> work)
{
    while (!work.empty()) {
        Named n = work.back();
        work.pop_back();
        if (n.isMap) {
            auto* map = static_cast<CDS_Map*>(n.structure);
            for (CDS_MapNode* node = map->FirstNode(); node; node = map->NextNode(node)) TakeNamed(&node->value, &work);
            delete map;
        } else {
            auto* list = static_cast<CDS_List*>(n.structure);
            for (int i = 0; i < list->Size(); ++i) TakeNamed(list->GetValue(i), &work);
            delete list;
        }
    }
}

}  // namespace

void DS_DestroyMap(CDS_Map* map)
{
    DS_AutoMutex lock;
    if (map) DestroyAll({{map, true}});
}

void DS_DestroyList(CDS_List* list)
{
    DS_AutoMutex lock;
    if (list) DestroyAll({{list, false}});
}

void DS_ReportBadHandle() { VXError("Data structure with index does not exist."); }

static int CountOf(const DS_Table& t, int& used)
{
    used = t.used;
    return DS_TableCount(t);
}

int CountDsStackEntries(int& used) { return CountOf(Function_Data_Structures::thestacks, used); }
int CountDsQueueEntries(int& used) { return CountOf(Function_Data_Structures::thequeues, used); }
int CountDsListEntries(int& used) { return CountOf(thelists, used); }
int CountDsMapEntries(int& used) { return CountOf(themaps, used); }
int CountDsPrioEntries(int& used) { return CountOf(Function_Data_Structures::theprio, used); }
int CountDsGridEntries(int& used) { return CountOf(Function_Data_Structures::thegrids, used); }

void** GetTheStacks(int& used)
{
    used = Function_Data_Structures::thestacks.used;
    return Function_Data_Structures::thestacks.items;
}
void** GetTheQueues(int& used)
{
    used = Function_Data_Structures::thequeues.used;
    return Function_Data_Structures::thequeues.items;
}
void** GetThePriorityQueues(int& used)
{
    used = Function_Data_Structures::theprio.used;
    return Function_Data_Structures::theprio.items;
}
void** GetTheGrids(int& used)
{
    used = Function_Data_Structures::thegrids.used;
    return Function_Data_Structures::thegrids.items;
}

int DS_Exists(int64_t handle, int type)
{
    DS_AutoMutex lock;
    DS_Table* t = DS_TableOfType(type);
    return (t && DS_TableGet(*t, handle)) ? 1 : 0;
}

void FreeAllDataStructures()
{
    DS_AutoMutex lock;
    DS_TableFreeAll(themaps);
    DS_TableFreeAll(thelists);
    DS_TableFreeAll(Function_Data_Structures::thestacks);
    DS_TableFreeAll(Function_Data_Structures::thequeues);
    DS_TableFreeAll(Function_Data_Structures::thegrids);
    DS_TableFreeAll(Function_Data_Structures::theprio);
    g_HTTP_AsyncLoadHandle = -1;
}
