#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"

// Every map built-in holds the structure lock for its whole run: threads that build
// asynchronous results fill maps at the same time.

static DS_BUILTIN(F_DsMapCreate)
{
    DS_AutoMutex lock;
    int buckets = argc == 1 ? VXGetInt32(args, 0) : 256;
    DS_SetReal(result, DS_TableAdd(themaps, new CDS_Map(buckets)));
}

static DS_BUILTIN(F_DsMapDestroy)
{
    DS_AutoMutex lock;
    int h = VXGetInt32(args, 0);
    CDS_Map* map = static_cast<CDS_Map*>(DS_TableTake(themaps, h));
    if (!map) {
        DS_ReportBadHandle();
        return;
    }
    DS_DestroyMap(map);
}

static DS_BUILTIN(F_DsMapClear)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) map->Clear();
}

static DS_BUILTIN(F_DsMapCopy)
{
    DS_AutoMutex lock;
    CDS_Map* dest = DS_ArgMap(args, 0);
    if (!dest) return;
    CDS_Map* src = DS_ArgMap(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsMapSize)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) DS_SetReal(result, map->Size());
}

static DS_BUILTIN(F_DsMapEmpty)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) DS_SetReal(result, map->Empty() ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsMapAdd)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) DS_SetReal(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsMapSet)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) map->Set(&args[1], &args[2]);
}

static DS_BUILTIN(F_DsMapSetPre)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    map->Set(&args[1], &args[2]);
    DS_ReturnCopy(result, &args[2]);
}

static DS_BUILTIN(F_DsMapSetPost)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    RValue previous = MakeUndefined();
    map->Set(&args[1], &args[2], &previous);
    result = previous;
}

// The nested forms store a handle tagged with the map or list flag.
static void AddNested(RValue& result, RValue* args, bool isMap)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    const RValue& h = args[2];
    DS_Table& table = isMap ? themaps : thelists;
    if (h.kind != VALUE_REAL || !DS_TableGet(table, VXTruncToInt64(h.val))) {
        VXError(isMap ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    RValue tagged = h;
    tagged.kind = isMap ? DS_FLAG_MAP : DS_FLAG_LIST;
    DS_SetReal(result, map->Add(&args[1], &tagged) ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsMapAddList) { AddNested(result, args, false); }
static DS_BUILTIN(F_DsMapAddMap) { AddNested(result, args, true); }

static DS_BUILTIN(F_DsMapReplace)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) DS_SetReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

static void ReplaceNested(RValue& result, RValue* args, bool isMap)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    int target = VXGetInt32(args, 2);
    if (isMap && target == VXGetInt32(args, 0)) {
        VXError("Unable to use same map for replace");
        return;
    }
    if (!DS_TableGet(isMap ? themaps : thelists, target)) {
        VXError(isMap ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    RValue tagged = args[2];
    tagged.kind = (tagged.kind & 0x0FFFFFFFu) | (isMap ? DS_FLAG_MAP : DS_FLAG_LIST);
    DS_SetReal(result, map->Replace(&args[1], &tagged) ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsMapReplaceList) { ReplaceNested(result, args, false); }
static DS_BUILTIN(F_DsMapReplaceMap) { ReplaceNested(result, args, true); }

static DS_BUILTIN(F_DsMapDelete)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) map->Delete(&args[1]);
}

static DS_BUILTIN(F_DsMapExists)
{
    DS_AutoMutex lock;
    if (CDS_Map* map = DS_ArgMap(args, 0)) DS_SetReal(result, map->Exists(&args[1]) ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsMapFindValue)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (CDS_MapNode* n = map->Find(&args[1])) DS_ReturnCopy(result, &n->value);
}

static void IsNested(RValue& result, RValue* args, uint32_t flag)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (CDS_MapNode* n = map->Find(&args[1])) result = MakeBool((n->value.kind & flag) != 0);
}

static DS_BUILTIN(F_DsMapIsMap) { IsNested(result, args, DS_FLAG_MAP); }
static DS_BUILTIN(F_DsMapIsList) { IsNested(result, args, DS_FLAG_LIST); }

static DS_BUILTIN(F_DsMapFindFirst)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (const RValue* k = map->FindFirst()) DS_ReturnCopy(result, k);
}

static DS_BUILTIN(F_DsMapFindLast)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (const RValue* k = map->FindLast()) DS_ReturnCopy(result, k);
}

static DS_BUILTIN(F_DsMapFindNext)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (const RValue* k = map->FindNext(&args[1])) DS_ReturnCopy(result, k);
}

static DS_BUILTIN(F_DsMapFindPrevious)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    if (const RValue* k = map->FindPrevious(&args[1])) DS_ReturnCopy(result, k);
}

// Writes keys or values in iteration order after the given array's current length, or into a
// new array made on the first element.
static void ToArray(RValue& result, int argc, RValue* args, bool keys)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    RValue* target = &result;
    int index = 0;
    if (argc >= 2) {
        if (KIND_RValue(&args[1]) != VALUE_ARRAY) {
            VXError("expected array got %s\n", KindName(&args[1]));
            return;
        }
        target = &args[1];
        index = args[1].pRefArray ? Array_GetLength(args[1].pRefArray) : 0;
    }
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        RValue v = keys ? n->key : n->value;
        v.kind &= ~DS_FLAGS;
        SET_RValue(target, &v, nullptr, index++);
    }
    if (target != &result) COPY_RValue(&result, target);
}

static DS_BUILTIN(F_DsMapKeysToArray) { ToArray(result, argc, args, true); }
static DS_BUILTIN(F_DsMapValuesToArray) { ToArray(result, argc, args, false); }

static DS_BUILTIN(F_DsMapWrite)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    char* text = map->WriteToString();
    DS_ReturnText(result, text);
    VXFree(text);
}

static DS_BUILTIN(F_DsMapRead)
{
    DS_AutoMutex lock;
    CDS_Map* map = DS_ArgMap(args, 0);
    if (!map) return;
    map->ReadFromString(VXGetString(args, 1));
}

bool VXKVL_ds_map_add(int handle, const RValue& key, const RValue& value)
{
    DS_AutoMutex lock;
    CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, handle));
    if (!map) {
        VXError("Data structure with index %d, does not exist", handle);
        return false;
    }
    return map->Add(&key, &value);
}

void DS_InitMapFunctions()
{
    Function_Add("ds_map_create", F_DsMapCreate, 0, true);
    Function_Add("ds_map_destroy", F_DsMapDestroy, 1, true);
    Function_Add("ds_map_clear", F_DsMapClear, 1, true);
    Function_Add("ds_map_copy", F_DsMapCopy, 2, true);
    Function_Add("ds_map_size", F_DsMapSize, 1, true);
    Function_Add("ds_map_empty", F_DsMapEmpty, 1, true);
    Function_Add("ds_map_add", F_DsMapAdd, 3, true);
    Function_Add("ds_map_set", F_DsMapSet, 3, true);
    Function_Add("ds_map_set_pre", F_DsMapSetPre, 3, true);
    Function_Add("ds_map_set_post", F_DsMapSetPost, 3, true);
    Function_Add("ds_map_add_list", F_DsMapAddList, 3, true);
    Function_Add("ds_map_add_map", F_DsMapAddMap, 3, true);
    Function_Add("ds_map_replace", F_DsMapReplace, 3, true);
    Function_Add("ds_map_replace_list", F_DsMapReplaceList, 3, true);
    Function_Add("ds_map_replace_map", F_DsMapReplaceMap, 3, true);
    Function_Add("ds_map_delete", F_DsMapDelete, 2, true);
    Function_Add("ds_map_exists", F_DsMapExists, 2, true);
    Function_Add("ds_map_keys_to_array", F_DsMapKeysToArray, -1, true);
    Function_Add("ds_map_values_to_array", F_DsMapValuesToArray, -1, true);
    Function_Add("ds_map_find_value", F_DsMapFindValue, 2, true);
    Function_Add("ds_map_is_map", F_DsMapIsMap, 2, true);
    Function_Add("ds_map_is_list", F_DsMapIsList, 2, true);
    Function_Add("ds_map_find_previous", F_DsMapFindPrevious, 2, true);
    Function_Add("ds_map_find_next", F_DsMapFindNext, 2, true);
    Function_Add("ds_map_find_first", F_DsMapFindFirst, 1, true);
    Function_Add("ds_map_find_last", F_DsMapFindLast, 1, true);
    Function_Add("ds_map_write", F_DsMapWrite, 1, true);
    Function_Add("ds_map_read", F_DsMapRead, 2, true);
}
