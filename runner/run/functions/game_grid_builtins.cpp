// The mp_grid_* built-ins: every argument is read as an integer, and a handle that names no grid
// does nothing.
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"
#include "runner/instance/instance.h"
#include "runner/instance/path_table.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/functions/motion_grid.h"

namespace {

int I(RValue* args, int n) { return VXGetInt32(args, n); }
// The grid handle is the first argument in each built-in below except create. The result can be
// null and is tested before use.
CGrid* Grid(RValue* args) { return Motion_Grid_Get(I(args, 0)); }

// Turns a data-grid handle into its grid, or null when the table is absent or the handle lies
// outside 0..used-1. The signed test for a negative handle is needed because the handle comes
// straight from the script.
CDS_Grid* DataGrid(int handle)
{
    int used = 0;
    void** grids = GetTheGrids(used);
    return grids && handle >= 0 && handle < used ? static_cast<CDS_Grid*>(grids[handle]) : nullptr;
}

}  // namespace

void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // The answer is the handle that the other mp_grid_* built-ins expect as their first argument.
    result = MakeReal(Motion_Grid_Create(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5)));
}

void F_MpGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { Motion_Grid_Destroy(I(args, 0)); }

void F_MpGridClearAll(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->SetAll(kGridFree);
}

void F_MpGridClearCell(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->Set(I(args, 1), I(args, 2), kGridFree);
}

void F_MpGridAddCell(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->Set(I(args, 1), I(args, 2), kGridBlocked);
}

void F_MpGridDraw(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->Draw();
}

void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CGrid* g = Grid(args);
    // A missing grid reads as -1 instead of raising an error.
    result = MakeReal(g ? g->Get(I(args, 1), I(args, 2)) : -1);
}

void F_MpGridClearRectangle(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), kGridFree);
}

void F_MpGridAddRectangle(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CGrid* g = Grid(args)) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), kGridBlocked);
}

// Marks the cells of the active instances that the target names. Self and other are passed on so
// that the iterator can resolve targets relative to the caller.
void F_MpGridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    CGrid* g = Grid(args);
    if (!g) return;
    const bool precise = I(args, 2) != 0;
    for (WithObjIterator it(I(args, 1), self, other, false); *it; it.Next()) {
        VXObjectBase* obj = *it;
        // The iterator may yield objects of other kinds, which must be skipped before the cast.
        if (obj->m_objectKind != OBJKIND_INSTANCE) continue;
        auto* inst = static_cast<CInstance*>(obj);
        if (inst->IsActive()) g->AddInstance(inst, precise);
    }
}

void F_MpGridPath(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CGrid* g = Grid(args);
    const int path = I(args, 1);
    // The grid is checked before the path, so a bad grid handle answers 0 without an error even if
    // the path is missing as well.
    if (!g) {
        result = MakeReal(0);
        return;
    }
    // Has to come before Path_Data is asked for the path. On this way out result isn't written.
    if (!Path_Exists(path)) {
        VXError("Trying to assign to a non-existing path.");
        return;
    }
    // The path is filled by the search itself; the script gets just 1 or 0 for whether a way was
    // found. The last argument is a flag, and any nonzero integer sets it.
    const bool found = g->FindPath(Path_Data(path), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6) != 0);
    result = MakeReal(found ? 1 : 0);
}

// Copies the motion grid of the first argument into the data grid of the second, cell by cell, as
// reals.
void F_MpGridToDsGrid(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CGrid* g = Grid(args);
    CDS_Grid* target = DataGrid(I(args, 1));
    if (!g || !target) {
        VXError("Invalid source or destination grid");
        return;
    }
    // Both sides have to agree: a 10 by 8 grid isn't copied into an 8 by 10 one, though both hold
    // 80 cells. The check comes before the first write, so a refused copy leaves the target as it
    // was.
    if (target->Width() != g->Columns() || target->Height() != g->Rows()) {
        VXError("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
        return;
    }
    for (int i = 0; i < g->Columns(); ++i)
        for (int j = 0; j < g->Rows(); ++j) {
            RValue v = MakeReal(g->Get(i, j));
            target->Set(i, j, &v);
        }
}
