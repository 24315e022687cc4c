#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"

// Only creation and the operations that clear take the structure lock: the other list
// operations run on the main thread alone.

static DS_BUILTIN(F_DsListCreate)
{
    DS_AutoMutex lock;
    DS_SetReal(result, DS_TableAdd(thelists, new CDS_List));
}

static DS_BUILTIN(F_DsListDestroy)
{
    DS_AutoMutex lock;
    int h = VXGetInt32(args, 0);
    if (h < 0 || h >= thelists.used) {
        DS_ReportBadHandle();
        return;
    }
    // An emptied slot inside the used range is let go quietly.
    DS_DestroyList(static_cast<CDS_List*>(DS_TableTake(thelists, h)));
}

static DS_BUILTIN(F_DsListClear)
{
    DS_AutoMutex lock;
    if (CDS_List* list = DS_ArgList(args, 0)) list->Clear();
}

static DS_BUILTIN(F_DsListCopy)
{
    CDS_List* dest = DS_ArgList(args, 0);
    if (!dest) return;
    CDS_List* src = DS_ArgList(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsListSize)
{
    if (CDS_List* list = DS_ArgList(args, 0)) DS_SetReal(result, list->Size());
}

static DS_BUILTIN(F_DsListEmpty)
{
    if (CDS_List* list = DS_ArgList(args, 0)) DS_SetReal(result, list->Size() == 0 ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsListAdd)
{
    if (argc < 2) {
        DS_ReportBadHandle();
        return;
    }
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

static DS_BUILTIN(F_DsListInsert)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    list->Insert(VXGetInt32(args, 1), &args[2]);
}

static DS_BUILTIN(F_DsListReplace)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    list->Replace(VXGetInt32(args, 1), &args[2]);
}

static DS_BUILTIN(F_DsListDelete)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    list->Delete(VXGetInt32(args, 1));
}

static DS_BUILTIN(F_DsListSet)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    int pos = VXGetInt32(args, 1);
    if (pos < 0) {
        rel_csol->Output("LIST %d index is negative (%d)\n", VXGetInt32(args, 0), pos);
        return;
    }
    list->Set(pos, &args[2]);
}

static DS_BUILTIN(F_DsListSetPre)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    int pos = VXGetInt32(args, 1);
    if (pos < 0) {
        VXError("DS_LIST index is negative (%d)\n", pos);
        return;
    }
    list->Set(pos, &args[2]);
    DS_ReturnCopy(result, &args[2]);
}

static DS_BUILTIN(F_DsListSetPost)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    int pos = VXGetInt32(args, 1);
    if (pos < 0) {
        VXError("DS_LIST index is negative (%d)\n", pos);
        return;
    }
    RValue previous = MakeUndefined();
    list->Set(pos, &args[2], &previous);
    result = previous;
}

static DS_BUILTIN(F_DsListFindIndex)
{
    if (CDS_List* list = DS_ArgList(args, 0)) DS_SetReal(result, list->Find(&args[1]));
}

static DS_BUILTIN(F_DsListFindValue)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    if (RValue* v = list->GetValue(VXGetInt32(args, 1))) DS_ReturnCopy(result, v);
}

static void IsNested(RValue& result, RValue* args, uint32_t flag)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    if (RValue* v = list->GetValue(VXGetInt32(args, 1))) result = MakeBool((v->kind & flag) != 0);
}

static DS_BUILTIN(F_DsListIsMap) { IsNested(result, args, DS_FLAG_MAP); }
static DS_BUILTIN(F_DsListIsList) { IsNested(result, args, DS_FLAG_LIST); }

static void MarkAs(RValue& result, RValue* args, uint32_t flag)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    RValue* v = list->GetValue(VXGetInt32(args, 1));
    if (!v) {
        DS_SetReal(result, -1.0);
        return;
    }
    v->kind |= flag;
    DS_ReturnCopy(result, v);
}

static DS_BUILTIN(F_DsListMarkAsList) { MarkAs(result, args, DS_FLAG_LIST); }
static DS_BUILTIN(F_DsListMarkAsMap) { MarkAs(result, args, DS_FLAG_MAP); }

static DS_BUILTIN(F_DsListSort)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    list->Sort(VXGetBool(args, 1));
}

static DS_BUILTIN(F_DsListShuffle)
{
    if (CDS_List* list = DS_ArgList(args, 0)) list->Shuffle();
}

static DS_BUILTIN(F_DsListWrite)
{
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    char* text = list->WriteToString();
    DS_ReturnText(result, text);
    VXFree(text);
}

static DS_BUILTIN(F_DsListRead)
{
    DS_AutoMutex lock;
    CDS_List* list = DS_ArgList(args, 0);
    if (!list) return;
    bool legacy = argc == 3 && VXGetReal(args, 2) > 0;
    list->ReadFromString(VXGetString(args, 1), legacy);
}

CDS_List* F_DsListGetCDS(int handle)
{
    CDS_List* list = static_cast<CDS_List*>(DS_TableGet(thelists, handle));
    if (!list) DS_ReportBadHandle();
    return list;
}

void DS_InitListFunctions()
{
    Function_Add("ds_list_create", F_DsListCreate, 0, true);
    Function_Add("ds_list_destroy", F_DsListDestroy, 1, true);
    Function_Add("ds_list_clear", F_DsListClear, 1, true);
    Function_Add("ds_list_copy", F_DsListCopy, 2, true);
    Function_Add("ds_list_size", F_DsListSize, 1, true);
    Function_Add("ds_list_empty", F_DsListEmpty, 1, true);
    Function_Add("ds_list_add", F_DsListAdd, -1, true);
    Function_Add("ds_list_insert", F_DsListInsert, 3, true);
    Function_Add("ds_list_replace", F_DsListReplace, 3, true);
    Function_Add("ds_list_delete", F_DsListDelete, 2, true);
    Function_Add("ds_list_find_index", F_DsListFindIndex, 2, true);
    Function_Add("ds_list_find_value", F_DsListFindValue, 2, true);
    Function_Add("ds_list_is_map", F_DsListIsMap, 2, true);
    Function_Add("ds_list_is_list", F_DsListIsList, 2, true);
    Function_Add("ds_list_mark_as_list", F_DsListMarkAsList, 2, true);
    Function_Add("ds_list_mark_as_map", F_DsListMarkAsMap, 2, true);
    Function_Add("ds_list_sort", F_DsListSort, 2, true);
    Function_Add("ds_list_shuffle", F_DsListShuffle, 1, true);
    Function_Add("ds_list_write", F_DsListWrite, 1, true);
    Function_Add("ds_list_read", F_DsListRead, 2, true);
    Function_Add("ds_list_set", F_DsListSet, 3, true);
    Function_Add("ds_list_set_post", F_DsListSetPost, 3, true);
    Function_Add("ds_list_set_pre", F_DsListSetPre, 3, true);
}
