#pragma once
// Scripts hold structures by handle: one table per kind, the lowest free slot reused. One
// recursive lock guards the map and list tables (threads that build asynchronous results and
// the collector's marking reach them too).
#include <cstdint>

#include "runner/core/mutex.h"

enum : int {
    DS_TYPE_MAP = 1,
    DS_TYPE_LIST = 2,
    DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4,
    DS_TYPE_GRID = 5,
    DS_TYPE_PRIORITY = 6,
};

// In the kind word of a map value or a list entry: the payload names a nested map or list.
constexpr uint32_t DS_FLAG_MAP = 0x80000000u;
constexpr uint32_t DS_FLAG_LIST = 0x40000000u;
constexpr uint32_t DS_FLAGS = DS_FLAG_MAP | DS_FLAG_LIST;

struct DS_Table {
    void** items = nullptr;
    int32_t capacity = 0;
    int32_t used = 0;  // slots ever handed out; never shrinks
    void (*destroy)(void* structure) = nullptr;
};

// Stores the structure in the lowest empty slot (growing by 16) and returns its handle.
int DS_TableAdd(DS_Table& table, void* structure);
// The structure of a valid handle, or null.
inline void* DS_TableGet(const DS_Table& table, int64_t handle)
{
    if (handle < 0 || handle >= table.used) return nullptr;
    return table.items[handle];
}
// Empties the slot and returns what it held (null for an invalid handle).
void* DS_TableTake(DS_Table& table, int64_t handle);
// Slots below the used count that hold a structure.
int DS_TableCount(const DS_Table& table);
// Destroys every structure of the table; the used count stays.
void DS_TableFreeAll(DS_Table& table);

extern DS_Table themaps;
extern DS_Table thelists;
namespace Function_Data_Structures {
extern DS_Table thestacks;
extern DS_Table thequeues;
extern DS_Table thegrids;
extern DS_Table theprio;
}  // namespace Function_Data_Structures

// The table of a type number (1 to 6), or null.
DS_Table* DS_TableOfType(int type);

extern Mutex g_DsMutex;

class CDS_Map;
class CDS_List;
// Destroys a map or list already taken from its table and, with it, every map and list its
// flagged entries name, and theirs in turn. Each named structure is taken from its table before
// it is looked into, so one named twice, or a cycle of them, is destroyed once.
void DS_DestroyMap(CDS_Map* map);
void DS_DestroyList(CDS_List* list);

class DS_AutoMutex {
public:
    DS_AutoMutex() { g_DsMutex.Lock(); }
    ~DS_AutoMutex() { g_DsMutex.Unlock(); }
    DS_AutoMutex(const DS_AutoMutex&) = delete;
    DS_AutoMutex& operator=(const DS_AutoMutex&) = delete;
};

// Reports the invalid handle through VXError.
void DS_ReportBadHandle();

int CountDsStackEntries(int& used);
int CountDsQueueEntries(int& used);
int CountDsListEntries(int& used);
int CountDsMapEntries(int& used);
int CountDsPrioEntries(int& used);
int CountDsGridEntries(int& used);
void** GetTheStacks(int& used);
void** GetTheQueues(int& used);
void** GetThePriorityQueues(int& used);
void** GetTheGrids(int& used);

// 1 when the handle is valid for that type number, else 0.
int DS_Exists(int64_t handle, int type);

// The handle of the pending asynchronous-load map; reset by FreeAllDataStructures.
extern int g_HTTP_AsyncLoadHandle;
void FreeAllDataStructures();
