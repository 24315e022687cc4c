// Grid built-ins that read areas (statistics and searches), reorder cells, and the text form.
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/grid.h"

namespace {

struct Rect {
    int x1, y1, x2, y2;
};

Rect RectArgs(RValue* args)
{
    return {VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4)};
}

void ReturnExtreme(RValue& result, const RValue* best, bool mixed, const char* name)
{
    if (!best) return;
    COPY_RValue(&result, best);
    if (mixed && g_DsDebugMode)
        rel_csol->Output("Warning:: %s called on grid with mix of strings and numerical values\n", name);
}

void RectExtreme(RValue& result, RValue* args, int sign, const char* name)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    Rect r = RectArgs(args);
    bool mixed = false;
    const RValue* best = g->Extreme(r.x1, r.y1, r.x2, r.y2, sign, &mixed);
    ReturnExtreme(result, best, mixed, name);
}

void DiskExtreme(RValue& result, RValue* args, int sign, const char* name)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    bool mixed = false;
    const RValue* best = g->DiskExtreme(VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3), sign, &mixed);
    ReturnExtreme(result, best, mixed, name);
}

enum Answer { kExists, kX, kY };

void Answer(RValue& result, bool found, int x, int y, int what)
{
    switch (what) {
    case kExists:
        DS_SetReal(result, found ? 1.0 : 0.0);
        break;
    case kX:
        DS_SetReal(result, found ? x : -1);
        break;
    default:
        DS_SetReal(result, found ? y : -1);
        break;
    }
}

void RectSearch(RValue& result, RValue* args, int what)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    Rect r = RectArgs(args);
    int x = -1, y = -1;
    bool found = g->Find(r.x1, r.y1, r.x2, r.y2, &args[5], &x, &y);
    Answer(result, found, x, y, what);
}

void DiskSearch(RValue& result, RValue* args, int what)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    int x = -1, y = -1;
    bool found = g->DiskFind(VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3), &args[4], &x, &y);
    Answer(result, found, x, y, what);
}

}  // namespace

static DS_BUILTIN(F_DsGridGetSum)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    Rect r = RectArgs(args);
    DS_SetReal(result, g->Sum(r.x1, r.y1, r.x2, r.y2));
}

static DS_BUILTIN(F_DsGridGetMean)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    Rect r = RectArgs(args);
    DS_SetReal(result, g->Mean(r.x1, r.y1, r.x2, r.y2));
}

static DS_BUILTIN(F_DsGridGetMax) { RectExtreme(result, args, 1, "ds_grid_get_max"); }
static DS_BUILTIN(F_DsGridGetMin) { RectExtreme(result, args, -1, "ds_grid_get_min"); }

static DS_BUILTIN(F_DsGridGetDiskSum)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (g) DS_SetReal(result, g->DiskSum(VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3)));
}

static DS_BUILTIN(F_DsGridGetDiskMean)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (g) DS_SetReal(result, g->DiskMean(VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3)));
}

static DS_BUILTIN(F_DsGridGetDiskMax) { DiskExtreme(result, args, 1, "ds_grid_get_disk_max"); }
static DS_BUILTIN(F_DsGridGetDiskMin) { DiskExtreme(result, args, -1, "ds_grid_get_disk_min"); }

static DS_BUILTIN(F_DsGridValueExists) { RectSearch(result, args, kExists); }
static DS_BUILTIN(F_DsGridValueX) { RectSearch(result, args, kX); }
static DS_BUILTIN(F_DsGridValueY) { RectSearch(result, args, kY); }
static DS_BUILTIN(F_DsGridValueDiskExists) { DiskSearch(result, args, kExists); }
static DS_BUILTIN(F_DsGridValueDiskX) { DiskSearch(result, args, kX); }
static DS_BUILTIN(F_DsGridValueDiskY) { DiskSearch(result, args, kY); }

static DS_BUILTIN(F_DsGridShuffle)
{
    if (CDS_Grid* g = DS_ArgGrid(args, 0)) g->Shuffle();
}

static DS_BUILTIN(F_DsGridWrite)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    char* text = g->WriteToString();
    DS_ReturnText(result, text);
    VXFree(text);
}

static DS_BUILTIN(F_DsGridRead)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    bool legacy = argc == 3 && VXGetReal(args, 2) > 0;
    g->ReadFromString(VXGetString(args, 1), legacy);
}

static DS_BUILTIN(F_DsGridSort)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    g->Sort(VXGetInt32(args, 1), VXGetBool(args, 2));
}

void DS_InitGridQueryFunctions()
{
    Function_Add("ds_grid_get_sum", F_DsGridGetSum, 5, true);
    Function_Add("ds_grid_get_max", F_DsGridGetMax, 5, true);
    Function_Add("ds_grid_get_min", F_DsGridGetMin, 5, true);
    Function_Add("ds_grid_get_mean", F_DsGridGetMean, 5, true);
    Function_Add("ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4, true);
    Function_Add("ds_grid_get_disk_max", F_DsGridGetDiskMax, 4, true);
    Function_Add("ds_grid_get_disk_min", F_DsGridGetDiskMin, 4, true);
    Function_Add("ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4, true);
    Function_Add("ds_grid_value_exists", F_DsGridValueExists, 6, true);
    Function_Add("ds_grid_value_x", F_DsGridValueX, 6, true);
    Function_Add("ds_grid_value_y", F_DsGridValueY, 6, true);
    Function_Add("ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5, true);
    Function_Add("ds_grid_value_disk_x", F_DsGridValueDiskX, 5, true);
    Function_Add("ds_grid_value_disk_y", F_DsGridValueDiskY, 5, true);
    Function_Add("ds_grid_shuffle", F_DsGridShuffle, 1, true);
    Function_Add("ds_grid_write", F_DsGridWrite, 1, true);
    Function_Add("ds_grid_read", F_DsGridRead, 2, true);
    Function_Add("ds_grid_sort", F_DsGridSort, 3, true);
}
