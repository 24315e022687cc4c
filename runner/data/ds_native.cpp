#include "runner/data/ds_native.h"

#include <atomic>
#include <cstdarg>

#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/list.h"
#include "runner/data/map.h"

namespace {

// A script built-in called by name, so that native callers get exactly the script's checks and
// messages. The routine is looked up once the table holds it.
struct Builtin {
    const char* name;
    std::atomic<int> index{-1};
};

bool Call(Builtin& b, RValue& result, int argc, RValue* args)
{
    int id = b.index.load(std::memory_order_acquire);
    if (id < 0) {
        if (!Code_Function_Find(b.name, &id) || id >= the_numb) return false;
        b.index.store(id, std::memory_order_release);
    }
    const RFunction* rec = &the_functions[id];
    if (!Function_ArgumentsEnough(rec, argc)) return false;
    rec->f_routine(result, nullptr, nullptr, argc, args);
    return true;
}

Builtin s_mapCreate{"ds_map_create"};
Builtin s_mapDestroy{"ds_map_destroy"};
Builtin s_mapClear{"ds_map_clear"};
Builtin s_mapAdd{"ds_map_add"};
Builtin s_mapAddList{"ds_map_add_list"};
Builtin s_listCreate{"ds_list_create"};
Builtin s_listDestroy{"ds_list_destroy"};
Builtin s_listClear{"ds_list_clear"};
Builtin s_queueCreate{"ds_queue_create"};
Builtin s_queueEnqueue{"ds_queue_enqueue"};
Builtin s_queueDequeue{"ds_queue_dequeue"};
Builtin s_queueSize{"ds_queue_size"};
Builtin s_queueClear{"ds_queue_clear"};

// Runs a built-in on (handle, more...) and releases every argument and the result.
void CallOn(Builtin& b, int handle, int argc, RValue* more)
{
    RValue args[3] = {MakeReal(handle), MakeUndefined(), MakeUndefined()};
    for (int i = 0; i < argc; ++i) args[1 + i] = more[i];
    RValue result = MakeUndefined();
    Call(b, result, argc + 1, args);
    FREE_RValue(&result);
    for (int i = 0; i <= argc; ++i) FREE_RValue(&args[i]);
}

int CreateBy(Builtin& b)
{
    RValue result = MakeUndefined();
    Call(b, result, 0, nullptr);
    int handle = KIND_RValue(&result) == VALUE_REAL ? (int)result.val : -1;
    FREE_RValue(&result);
    return handle;
}

void MapAdd(int map, const char* key, RValue value)
{
    RValue more[2] = {DS_MakeString(key), value};
    CallOn(s_mapAdd, map, 2, more);
}

RValue PtrValue(void* p)
{
    RValue v = MakeUndefined();
    v.ptr = p;
    v.kind = VALUE_PTR;
    return v;
}

bool AddLocked(int handle, const RValue* key, const RValue* value)
{
    DS_AutoMutex lock;
    CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, handle));
    return map && map->Add(key, value);
}

bool AddLockedFree(int handle, RValue key, RValue value)
{
    bool added = AddLocked(handle, &key, &value);
    FREE_RValue(&key);
    FREE_RValue(&value);
    return added;
}

// Returns 0 or 1 as AddToDsMap does: whether the map was there to add to.
int AddToHandle(int handle, const char* key, RValue value)
{
    if (!key) {
        FREE_RValue(&value);
        return 0;
    }
    RValue k = DS_MakeString(key);
    int ok = 0;
    {
        DS_AutoMutex lock;
        if (CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, handle))) {
            map->Add(&k, &value);
            ok = 1;
        }
    }
    FREE_RValue(&k);
    FREE_RValue(&value);
    return ok;
}

}  // namespace

bool CDS_Map::Add(const char* key, double real, const char* text)
{
    RValue k = DS_MakeString(key);
    RValue v = text ? DS_MakeString(text) : MakeReal(real);
    bool added = Add(&k, &v);
    FREE_RValue(&k);
    FREE_RValue(&v);
    return added;
}

int CreateDsMap(int count, ...)
{
    // Private to this thread until it has a handle: filling it needs no lock.
    CDS_Map* map = new CDS_Map(256);
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        const char* key = va_arg(ap, const char*);
        double real = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        map->Add(key, real, text);
    }
    va_end(ap);
    DS_AutoMutex lock;
    return DS_TableAdd(themaps, map);
}

CDS_Map* GetDsMap(int handle)
{
    DS_AutoMutex lock;
    return static_cast<CDS_Map*>(DS_TableGet(themaps, handle));
}

int AddToDsMap(int handle, const char* key, double value) { return AddToHandle(handle, key, MakeReal(value)); }
int AddToDsMap(int handle, const char* key, const char* value)
{
    return AddToHandle(handle, key, DS_MakeString(value));
}
int AddBoolToDsMap(int handle, const char* key, bool value) { return AddToHandle(handle, key, MakeBool(value)); }

bool F_DsMapAdd_Internal(int handle, const char* key, double value)
{
    return AddLockedFree(handle, DS_MakeString(key), MakeReal(value));
}
bool F_DsMapAdd_Internal(int handle, const char* key, int64_t value, bool)
{
    return AddLockedFree(handle, DS_MakeString(key), MakeInt64(value));
}
bool F_DsMapAdd_Internal(int handle, const char* key, const RValue* value)
{
    RValue k = DS_MakeString(key);
    bool added = AddLocked(handle, &k, value);
    FREE_RValue(&k);
    return added;
}
bool F_DsMapAdd_Internal(int handle, const char* key, const char* value)
{
    return AddLockedFree(handle, DS_MakeString(key), DS_MakeString(value));
}
bool F_DsMapAdd_Internal(int handle, double key, double value)
{
    return AddLockedFree(handle, MakeReal(key), MakeReal(value));
}
bool F_DsMapAdd_Internal(int handle, double key, const char* value)
{
    return AddLockedFree(handle, MakeReal(key), DS_MakeString(value));
}

void DestroyDsMap(int handle) { CallOn(s_mapDestroy, handle, 0, nullptr); }
void DestroyDsList(int handle) { CallOn(s_listDestroy, handle, 0, nullptr); }

int dsMapCreate() { return CreateBy(s_mapCreate); }
void dsMapClear(int map) { CallOn(s_mapClear, map, 0, nullptr); }
void dsMapAddInt(int map, const char* key, int value) { MapAdd(map, key, MakeReal(value)); }
void dsMapAddDouble(int map, const char* key, double value) { MapAdd(map, key, MakeReal(value)); }
void dsMapAddInt64(int map, const char* key, int64_t value) { MapAdd(map, key, MakeInt64(value)); }
void dsMapAddString(int map, const char* key, const char* value) { MapAdd(map, key, DS_MakeString(value)); }
void dsMapAddPtr(int map, const char* key, void* value) { MapAdd(map, key, PtrValue(value)); }
void dsMapAddList(int map, const char* key, int list)
{
    RValue more[2] = {DS_MakeString(key), MakeReal(list)};
    CallOn(s_mapAddList, map, 2, more);
}
void dsMapAddRValue(int map, const char* key, const RValue* value)
{
    RValue copy = MakeUndefined();
    COPY_RValue(&copy, value);
    MapAdd(map, key, copy);
}

int dsListCreate() { return CreateBy(s_listCreate); }
void dsListClear(int list) { CallOn(s_listClear, list, 0, nullptr); }

static void ListAdd(int handle, RValue value)
{
    if (CDS_List* list = F_DsListGetCDS(handle)) list->Add(&value);
    FREE_RValue(&value);
}

void dsListAddInt(int list, int value) { ListAdd(list, MakeReal(value)); }
void dsListAddDouble(int list, double value) { ListAdd(list, MakeReal(value)); }
void dsListAddInt64(int list, int64_t value) { ListAdd(list, MakeInt64(value)); }
void dsListAddString(int list, const char* value) { ListAdd(list, DS_MakeString(value)); }

void dsListAddMap(int handle, int map)
{
    DS_AutoMutex lock;
    CDS_List* list = F_DsListGetCDS(handle);
    if (!list) return;
    RValue v = MakeReal(map);
    list->Add(&v);
    list->GetValue(list->Size() - 1)->kind |= DS_FLAG_MAP;
}

const char* dsListGetValueString(int handle, int position)
{
    CDS_List* list = F_DsListGetCDS(handle);
    if (!list) return nullptr;
    const RValue* v = list->GetValue(position);
    return v && KIND_RValue(v) == VALUE_STRING ? VXStringText(v) : nullptr;
}

double dsListGetValueDouble(int handle, int position)
{
    CDS_List* list = F_DsListGetCDS(handle);
    if (!list) return 0.0;
    const RValue* v = list->GetValue(position);
    return v && KIND_RValue(v) == VALUE_REAL ? v->val : 0.0;
}

int dsListGetSize(int handle)
{
    CDS_List* list = F_DsListGetCDS(handle);
    return list ? list->Size() : 0;
}

int DsQueueCreate() { return CreateBy(s_queueCreate); }

void DsQueueEnqueue(int queue, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        double real = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        if (queue < 0) continue;
        RValue more[1] = {text ? DS_MakeString(text) : MakeReal(real)};
        CallOn(s_queueEnqueue, queue, 1, more);
    }
    va_end(ap);
}

void DsQueueEnqueuePtr(int queue, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        double real = va_arg(ap, double);
        void* p = va_arg(ap, void*);
        if (queue < 0) continue;
        RValue more[1] = {p ? PtrValue(p) : MakeReal(real)};
        CallOn(s_queueEnqueue, queue, 1, more);
    }
    va_end(ap);
}

void DsQueueDequeue(int queue, RValue* result)
{
    if (queue < 0) return;
    RValue args[1] = {MakeReal(queue)};
    FREE_RValue(result);
    Call(s_queueDequeue, *result, 1, args);
}

int DsQueueSize(int queue)
{
    if (queue < 0) return 0;
    RValue args[1] = {MakeReal(queue)};
    RValue result = MakeUndefined();
    Call(s_queueSize, result, 1, args);
    int n = KIND_RValue(&result) == VALUE_REAL ? (int)(result.val + 0.5) : 0;
    FREE_RValue(&result);
    return n;
}

void DsQueueClear(int queue)
{
    if (queue >= 0) CallOn(s_queueClear, queue, 0, nullptr);
}
