// Grid built-ins for cells, rectangles, disks and grid regions, the checked and fast forms of
// single-cell access, and the compiled-code grid entries.
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"

using Function_Data_Structures::thegrids;

bool g_DsDebugMode = true;

namespace {

void ReportWrite(int handle, int x, int y, const CDS_Grid* g)
{
    rel_csol->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle, x, y, g->Width(),
                     g->Height());
}

void ReportRead(int handle, int x, int y, const CDS_Grid* g)
{
    rel_csol->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", handle, x, y, g->Width(),
                     g->Height());
}

// The grid of a handle without a message: the fast forms' one cheap check.
inline CDS_Grid* QuietGrid(int handle) { return static_cast<CDS_Grid*>(DS_TableGet(thegrids, handle)); }

// The checked store shared by ds_grid_set and its pre and post forms: false (reported) when the
// cell lies outside the grid.
bool CheckedCell(RValue* args, CDS_Grid** grid, int* x, int* y)
{
    *grid = DS_ArgGrid(args, 0);
    if (!*grid) return false;
    *x = VXGetInt32(args, 1);
    *y = VXGetInt32(args, 2);
    if ((*grid)->InRange(*x, *y)) return true;
    ReportWrite(VXGetInt32(args, 0), *x, *y, *grid);
    return false;
}

}  // namespace

static DS_BUILTIN(F_DsGridCreate)
{
    int w = VXGetInt32(args, 0), h = VXGetInt32(args, 1);
    DS_SetReal(result, DS_TableAdd(thegrids, new CDS_Grid(w, h)));
}

static DS_BUILTIN(F_DsGridDestroy)
{
    CDS_Grid* g = static_cast<CDS_Grid*>(DS_TableTake(thegrids, VXGetInt32(args, 0)));
    if (!g) {
        DS_ReportBadHandle();
        return;
    }
    delete g;
}

static DS_BUILTIN(F_DsGridCopy)
{
    CDS_Grid* dest = DS_ArgGrid(args, 0);
    if (!dest) return;
    CDS_Grid* src = DS_ArgGrid(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsGridResize)
{
    if (CDS_Grid* g = DS_ArgGrid(args, 0)) g->Resize(VXGetInt32(args, 1), VXGetInt32(args, 2));
}

static DS_BUILTIN(F_DsGridWidth)
{
    if (CDS_Grid* g = DS_ArgGrid(args, 0)) DS_SetReal(result, g->Width());
}

static DS_BUILTIN(F_DsGridHeight)
{
    if (CDS_Grid* g = DS_ArgGrid(args, 0)) DS_SetReal(result, g->Height());
}

static DS_BUILTIN(F_DsGridClear)
{
    if (CDS_Grid* g = DS_ArgGrid(args, 0)) g->Clear(&args[1]);
}

DS_BUILTIN(F_DsGridSet_debug)
{
    CDS_Grid* g;
    int x, y;
    if (CheckedCell(args, &g, &x, &y)) g->Set(x, y, &args[3]);
}

DS_BUILTIN(F_DsGridGet_debug)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    int x = VXGetInt32(args, 1), y = VXGetInt32(args, 2);
    if (!g->InRange(x, y)) {
        ReportRead(VXGetInt32(args, 0), x, y, g);
        return;
    }
    COPY_RValue(&result, g->Cell(x, y));
}

// The fast forms skip the messages, not the bounds: the board code of a released game calls
// these every frame, and a stray index must not write outside the cells.
DS_BUILTIN(F_DsGridSet_release)
{
    CDS_Grid* g = QuietGrid(VXGetInt32(args, 0));
    int x = VXGetInt32(args, 1), y = VXGetInt32(args, 2);
    if (g && g->InRange(x, y)) g->Set(x, y, &args[3]);
}

DS_BUILTIN(F_DsGridGet_release)
{
    CDS_Grid* g = QuietGrid(VXGetInt32(args, 0));
    int x = VXGetInt32(args, 1), y = VXGetInt32(args, 2);
    if (g && g->InRange(x, y)) COPY_RValue(&result, g->Cell(x, y));
}

static DS_BUILTIN(F_DsGridSetPre)
{
    CDS_Grid* g;
    int x, y;
    if (!CheckedCell(args, &g, &x, &y)) return;
    g->Set(x, y, &args[3]);
    COPY_RValue(&result, &args[3]);
}

static DS_BUILTIN(F_DsGridSetPost)
{
    CDS_Grid* g;
    int x, y;
    if (!CheckedCell(args, &g, &x, &y)) return;
    COPY_RValue(&result, g->Cell(x, y));
    g->Set(x, y, &args[3]);
}

static void CellOp(RValue* args, int op)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    int x = VXGetInt32(args, 1), y = VXGetInt32(args, 2);
    if (!g->Cell_Operation(op, x, y, &args[3])) ReportWrite(VXGetInt32(args, 0), x, y, g);
}

static DS_BUILTIN(F_DsGridAdd) { CellOp(args, DS_GRID_ADD); }
static DS_BUILTIN(F_DsGridMultiply) { CellOp(args, DS_GRID_MULTIPLY); }

static void RegionOp(RValue* args, int op)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    g->Region_Operation(op, VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4),
                        &args[5]);
}

static DS_BUILTIN(F_DsGridSetRegion) { RegionOp(args, DS_GRID_SET); }
static DS_BUILTIN(F_DsGridAddRegion) { RegionOp(args, DS_GRID_ADD); }
static DS_BUILTIN(F_DsGridMultiplyRegion) { RegionOp(args, DS_GRID_MULTIPLY); }

static void DiskOp(RValue* args, int op)
{
    CDS_Grid* g = DS_ArgGrid(args, 0);
    if (!g) return;
    g->Disk_Operation(op, VXGetReal(args, 1), VXGetReal(args, 2), VXGetReal(args, 3), &args[4]);
}

static DS_BUILTIN(F_DsGridSetDisk) { DiskOp(args, DS_GRID_SET); }
static DS_BUILTIN(F_DsGridAddDisk) { DiskOp(args, DS_GRID_ADD); }
static DS_BUILTIN(F_DsGridMultiplyDisk) { DiskOp(args, DS_GRID_MULTIPLY); }

static void GridOp(RValue* args, int op)
{
    CDS_Grid* dest = DS_ArgGrid(args, 0);
    if (!dest) return;
    CDS_Grid* src = DS_ArgGrid(args, 1);
    if (!src) return;
    dest->Grid_Operation(op, src, VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4), VXGetInt32(args, 5),
                         VXGetInt32(args, 6), VXGetInt32(args, 7));
}

static DS_BUILTIN(F_DsGridSetGridRegion) { GridOp(args, DS_GRID_SET); }
static DS_BUILTIN(F_DsGridAddGridRegion) { GridOp(args, DS_GRID_ADD); }
static DS_BUILTIN(F_DsGridMultiplyGridRegion) { GridOp(args, DS_GRID_MULTIPLY); }

void Setup_SetupDataStructureFunctions(bool debug)
{
    g_DsDebugMode = debug;
    Function_Replace("ds_grid_set", debug ? F_DsGridSet_debug : F_DsGridSet_release);
    Function_Replace("ds_grid_get", debug ? F_DsGridGet_debug : F_DsGridGet_release);
}

int VXKVL_ds_grid_create(int width, int height) { return DS_TableAdd(thegrids, new CDS_Grid(width, height)); }

void VXKVL_ds_grid_set(int handle, int x, int y, const RValue& value)
{
    CDS_Grid* g = QuietGrid(handle);
    if (g && g->InRange(x, y)) {
        g->Set(x, y, &value);
        return;
    }
    if (!g_DsDebugMode) return;
    if (!g) DS_ReportBadHandle();
    else ReportWrite(handle, x, y, g);
}

void VXKVL_ds_grid_get(RValue& result, int handle, int x, int y)
{
    FREE_RValue(&result);
    CDS_Grid* g = QuietGrid(handle);
    if (g && g->InRange(x, y)) {
        COPY_RValue(&result, g->Cell(x, y));
        return;
    }
    if (!g_DsDebugMode) return;
    if (!g) DS_ReportBadHandle();
    else if (g->HasCells()) ReportRead(handle, x, y, g);
}

void DS_InitGridFunctions()
{
    g_DsDebugMode = true;
    Function_Add("ds_grid_create", F_DsGridCreate, 2, true);
    Function_Add("ds_grid_destroy", F_DsGridDestroy, 1, true);
    Function_Add("ds_grid_copy", F_DsGridCopy, 2, true);
    Function_Add("ds_grid_resize", F_DsGridResize, 3, true);
    Function_Add("ds_grid_width", F_DsGridWidth, 1, true);
    Function_Add("ds_grid_height", F_DsGridHeight, 1, true);
    Function_Add("ds_grid_clear", F_DsGridClear, 2, true);
    Function_Add("ds_grid_set", F_DsGridSet_debug, 4, true);
    Function_Add("ds_grid_set_pre", F_DsGridSetPre, 4, true);
    Function_Add("ds_grid_set_post", F_DsGridSetPost, 4, true);
    Function_Add("ds_grid_add", F_DsGridAdd, 4, true);
    Function_Add("ds_grid_multiply", F_DsGridMultiply, 4, true);
    Function_Add("ds_grid_set_region", F_DsGridSetRegion, 6, true);
    Function_Add("ds_grid_add_region", F_DsGridAddRegion, 6, true);
    Function_Add("ds_grid_multiply_region", F_DsGridMultiplyRegion, 6, true);
    Function_Add("ds_grid_set_disk", F_DsGridSetDisk, 5, true);
    Function_Add("ds_grid_add_disk", F_DsGridAddDisk, 5, true);
    Function_Add("ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5, true);
    Function_Add("ds_grid_set_grid_region", F_DsGridSetGridRegion, 8, true);
    Function_Add("ds_grid_add_grid_region", F_DsGridAddGridRegion, 8, true);
    Function_Add("ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8, true);
    Function_Add("ds_grid_get", F_DsGridGet_debug, 3, true);
}
