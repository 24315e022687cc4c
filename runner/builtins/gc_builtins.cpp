/*
 * Gives scripts control over the garbage collector and a view of its figures, through globals
 * shared with the collector. The setters store a request or a setting and return. The statistics
 * call combines those globals with a walk over the object table and returns a new struct of
 * numbers.
 */
#include "runner/builtins/misc_internal.h"
#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/statics.h"

// The collector acts on these at its next collection, at the end of the step.
MISC_BUILTIN(F_GCCollect)
{
    g_fForceSingleGC = true;
    g_GenToCollect = 3;
}

MISC_BUILTIN(F_GCEnable) { g_fDoGC = VXGetBool(args, 0); }

MISC_BUILTIN(F_GCIsEnabled)
{
    FREE_RValue(&result);
    result = MakeReal(g_fDoGC ? 1 : 0);
}

MISC_BUILTIN(F_GCTargetFrameTime)
{
    int64_t t = VXGetInt64(args, 0);
    // A negative time is stored as 0, so -5 reads back as 0.
    g_GC_opt_targetframeexectime = t < 0 ? 0 : t;
}

MISC_BUILTIN(F_GCGetTargetFrameTime)
{
    FREE_RValue(&result);
    result = MakeInt64(g_GC_opt_targetframeexectime);
}

MISC_BUILTIN(F_GCGetStats)
{
    double touched = 0, collected = 0, traversal = 0;
    int gen = g_LastGenCollected;
    // The index is checked before use; if no collection is flagged or it falls outside the table,
    // the three figures stay 0.
    if (g_fDidGC && gen >= 0 && gen < GC_NUM_GENERATIONS) {
        touched = g_GCGens[gen].m_objectsTouched;
        collected = g_GCGens[gen].m_objectsCollected;
        traversal = (double)g_GCGens[gen].m_traversalTime;
    }
    double perGeneration[GC_NUM_GENERATIONS] = {};
    int live = 0;
    // The walk stops once m_used live objects have been met, so empty slots after the last one are
    // not visited.
    for (int i = 0; i < g_slotObjects.m_size && live < g_slotObjects.m_used; ++i) {
        VXObjectBase* obj = g_slotObjects.Get(i);
        if (!obj) continue;
        ++live;
        if (obj->m_generation >= 0 && obj->m_generation < GC_NUM_GENERATIONS) perGeneration[obj->m_generation] += 1;
    }
    FREE_RValue(&result);
    // The struct is made after the count, so it is not among the objects it reports.
    VXSetInstance(&result);
    VXObjectBase* stats = result.pObj;
    stats->Add("objects_touched", touched, 0);
    stats->Add("objects_collected", collected, 0);
    stats->Add("traversal_time", traversal, 0);
    stats->Add("collection_time", (double)g_GCThreadExecutionTime, 0);
    stats->Add("gc_frame", (double)g_GCframe, 0);
    stats->Add("generation_collected", (double)g_LastGenCollected, 0);
    stats->Add("num_generations", (double)GC_NUM_GENERATIONS, 0);
    RValue counts = MakeUndefined();
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) {
        RValue* slot = ARRAY_LVAL_RValue(&counts, g);
        if (slot) *slot = MakeReal(perGeneration[g]);
    }
    stats->Add("num_objects_in_generation", counts, 0);
    // Releases this function's own hold on the array once the struct has been given it.
    FREE_RValue(&counts);
}
