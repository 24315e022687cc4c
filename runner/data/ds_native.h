#pragma once
// How native runner code builds the maps, lists and queues it hands to scripts (asynchronous
// results, gestures, platform services). The map functions without the ds prefix take the
// structure lock for every access and may be called from any thread; the dsMap*, dsList* and
// DsQueue* functions run the script built-ins and belong on the main thread (queue producers on
// other threads serialise their use of a queue themselves).
#include <cstdint>

#include "runner/core/value.h"

class CDS_Map;

// count triples (const char* key, double real, const char* text) follow; a repeated key keeps
// its first value. The map gets its handle only when full.
int CreateDsMap(int count, ...);
CDS_Map* GetDsMap(int handle);
// 0 for a missing key text or a handle outside the map table or emptied; otherwise 1, also when
// the key was already present and nothing changed.
int AddToDsMap(int handle, const char* key, double value);
int AddToDsMap(int handle, const char* key, const char* value);
int AddBoolToDsMap(int handle, const char* key, bool value);

// One add under the lock to a map the caller knows exists (an invalid handle adds nothing).
bool F_DsMapAdd_Internal(int handle, const char* key, double value);
bool F_DsMapAdd_Internal(int handle, const char* key, int64_t value, bool flag);
bool F_DsMapAdd_Internal(int handle, const char* key, const RValue* value);
bool F_DsMapAdd_Internal(int handle, const char* key, const char* value);
bool F_DsMapAdd_Internal(int handle, double key, double value);
bool F_DsMapAdd_Internal(int handle, double key, const char* value);

void DestroyDsMap(int handle);
void DestroyDsList(int handle);

extern "C" {
int dsMapCreate();
void dsMapClear(int map);
void dsMapAddInt(int map, const char* key, int value);
void dsMapAddDouble(int map, const char* key, double value);
void dsMapAddInt64(int map, const char* key, int64_t value);
void dsMapAddString(int map, const char* key, const char* value);
void dsMapAddPtr(int map, const char* key, void* value);
void dsMapAddList(int map, const char* key, int list);
void dsMapAddRValue(int map, const char* key, const RValue* value);

int dsListCreate();
void dsListClear(int list);
void dsListAddInt(int list, int value);
void dsListAddDouble(int list, double value);
void dsListAddInt64(int list, int64_t value);
void dsListAddString(int list, const char* value);
void dsListAddMap(int list, int map);
// The entry's text when it is a string, else null.
const char* dsListGetValueString(int list, int position);
double dsListGetValueDouble(int list, int position);
int dsListGetSize(int list);
}

int DsQueueCreate();
// count pairs (double real, const char* text) follow; each enqueues the text when given,
// otherwise the real.
void DsQueueEnqueue(int queue, int count, ...);
// count pairs (double real, void* pointer): the pointer when not null, otherwise the real.
void DsQueueEnqueuePtr(int queue, int count, ...);
void DsQueueDequeue(int queue, RValue* result);
int DsQueueSize(int queue);
void DsQueueClear(int queue);
