#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/priority.h"

using Function_Data_Structures::theprio;

static DS_BUILTIN(F_DsPriorityCreate) { DS_SetReal(result, DS_TableAdd(theprio, new CDS_Priority)); }

static DS_BUILTIN(F_DsPriorityDestroy)
{
    CDS_Priority* q = static_cast<CDS_Priority*>(DS_TableTake(theprio, VXGetInt32(args, 0)));
    if (!q) {
        DS_ReportBadHandle();
        return;
    }
    delete q;
}

static DS_BUILTIN(F_DsPriorityClear)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) q->Clear();
}

static DS_BUILTIN(F_DsPriorityCopy)
{
    CDS_Priority* dest = DS_ArgPriority(args, 0);
    if (!dest) return;
    CDS_Priority* src = DS_ArgPriority(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsPrioritySize)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) DS_SetReal(result, q->Size());
}

static DS_BUILTIN(F_DsPriorityEmpty)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) DS_SetReal(result, q->Size() == 0 ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsPriorityAdd)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) q->Add(&args[1], &args[2]);
}

static DS_BUILTIN(F_DsPriorityChangePriority)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) q->Change(&args[1], &args[2]);
}

static DS_BUILTIN(F_DsPriorityFindPriority)
{
    CDS_Priority* q = DS_ArgPriority(args, 0);
    if (!q) return;
    int i = q->Find(&args[1]);
    if (i >= 0) DS_ReturnCopy(result, q->PriorityAt(i));
}

static DS_BUILTIN(F_DsPriorityDeleteValue)
{
    if (CDS_Priority* q = DS_ArgPriority(args, 0)) q->Delete(&args[1]);
}

static void FindExtreme(RValue& result, RValue* args, bool greatest)
{
    CDS_Priority* q = DS_ArgPriority(args, 0);
    if (!q) return;
    int i = greatest ? q->Max() : q->Min();
    if (i >= 0) DS_ReturnCopy(result, q->ValueAt(i));
}

static void DeleteExtreme(RValue& result, RValue* args, bool greatest)
{
    CDS_Priority* q = DS_ArgPriority(args, 0);
    if (!q) return;
    int i = greatest ? q->Max() : q->Min();
    if (i < 0) {
        DS_SetReal(result, 0.0);
        return;
    }
    RValue v = MakeUndefined();
    q->RemoveAt(i, &v);
    result = v;
}

static DS_BUILTIN(F_DsPriorityFindMin) { FindExtreme(result, args, false); }
static DS_BUILTIN(F_DsPriorityFindMax) { FindExtreme(result, args, true); }
static DS_BUILTIN(F_DsPriorityDeleteMin) { DeleteExtreme(result, args, false); }
static DS_BUILTIN(F_DsPriorityDeleteMax) { DeleteExtreme(result, args, true); }

static DS_BUILTIN(F_DsPriorityWrite)
{
    CDS_Priority* q = DS_ArgPriority(args, 0);
    if (!q) return;
    char* text = q->WriteToString();
    DS_ReturnText(result, text);
    VXFree(text);
}

static DS_BUILTIN(F_DsPriorityRead)
{
    CDS_Priority* q = DS_ArgPriority(args, 0);
    if (!q) return;
    bool legacy = argc == 3 && VXGetReal(args, 2) > 0;
    q->ReadFromString(VXGetString(args, 1), legacy);
}

void DS_InitPriorityFunctions()
{
    Function_Add("ds_priority_create", F_DsPriorityCreate, 0, true);
    Function_Add("ds_priority_destroy", F_DsPriorityDestroy, 1, true);
    Function_Add("ds_priority_clear", F_DsPriorityClear, 1, true);
    Function_Add("ds_priority_copy", F_DsPriorityCopy, 2, true);
    Function_Add("ds_priority_size", F_DsPrioritySize, 1, true);
    Function_Add("ds_priority_empty", F_DsPriorityEmpty, 1, true);
    Function_Add("ds_priority_add", F_DsPriorityAdd, 3, true);
    Function_Add("ds_priority_change_priority", F_DsPriorityChangePriority, 3, true);
    Function_Add("ds_priority_find_priority", F_DsPriorityFindPriority, 2, true);
    Function_Add("ds_priority_delete_value", F_DsPriorityDeleteValue, 2, true);
    Function_Add("ds_priority_delete_min", F_DsPriorityDeleteMin, 1, true);
    Function_Add("ds_priority_find_min", F_DsPriorityFindMin, 1, true);
    Function_Add("ds_priority_delete_max", F_DsPriorityDeleteMax, 1, true);
    Function_Add("ds_priority_find_max", F_DsPriorityFindMax, 1, true);
    Function_Add("ds_priority_write", F_DsPriorityWrite, 1, true);
    Function_Add("ds_priority_read", F_DsPriorityRead, 2, true);
}
