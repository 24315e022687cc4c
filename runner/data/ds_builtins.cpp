#include "runner/data/ds_builtins.h"

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/grid.h"
#include "runner/data/priority.h"
#include "runner/data/stack.h"

static void* ArgStructure(DS_Table& table, RValue* args, int n)
{
    void* s = DS_TableGet(table, VXGetInt32(args, n));
    if (!s) DS_ReportBadHandle();
    return s;
}

CDS_Map* DS_ArgMap(RValue* args, int n) { return static_cast<CDS_Map*>(ArgStructure(themaps, args, n)); }
CDS_List* DS_ArgList(RValue* args, int n) { return static_cast<CDS_List*>(ArgStructure(thelists, args, n)); }
CDS_Priority* DS_ArgPriority(RValue* args, int n)
{
    return static_cast<CDS_Priority*>(ArgStructure(Function_Data_Structures::theprio, args, n));
}
CDS_Stack* DS_ArgStack(RValue* args, int n)
{
    return static_cast<CDS_Stack*>(ArgStructure(Function_Data_Structures::thestacks, args, n));
}
CDS_Queue* DS_ArgQueue(RValue* args, int n)
{
    return static_cast<CDS_Queue*>(ArgStructure(Function_Data_Structures::thequeues, args, n));
}
CDS_Grid* DS_ArgGrid(RValue* args, int n)
{
    return static_cast<CDS_Grid*>(ArgStructure(Function_Data_Structures::thegrids, args, n));
}

void DS_ReturnCopy(RValue& result, const RValue* stored)
{
    COPY_RValue(&result, stored);
    result.kind &= ~DS_FLAGS;
}

void DS_ReturnText(RValue& result, const char* text) { VXCreateString(&result, text ? text : ""); }

static DS_BUILTIN(F_DsSetPrecision) { DS_SetReal(result, DS_SetPrecision(VXGetReal(args, 0))); }

static DS_BUILTIN(F_DsExists) { DS_SetReal(result, DS_Exists(VXGetInt32(args, 0), VXGetInt32(args, 1))); }

void InitDataStructuresFunctions()
{
    Function_Add("ds_set_precision", F_DsSetPrecision, 1, true);
    Function_Add("ds_exists", F_DsExists, 2, true);
    DS_InitStackFunctions();
    DS_InitQueueFunctions();
    DS_InitListFunctions();
    DS_InitMapFunctions();
    DS_InitSecureMapFunctions();
    DS_InitPriorityFunctions();
    DS_InitGridFunctions();
    DS_InitGridQueryFunctions();
}
