// Array objects: appending through Array.prototype.push, sorting by the default text comparison
// and by a comparator, and indexOf over the store, in ns per call.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

namespace {

// Every benchmark calls this first, and the static flag lets only the first call build anything.
// Order matters: the global object has to exist before the container is added to it and before it
// is made a root, and all of this comes before INITIALIZE_JavaScript. g_NewObjGCgen is 4 only
// during the set-up and goes back to 0 before any benchmark makes its own objects.
void World()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_fGarbageCollection = true;
    JS_InstallHooks();
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = 4;
    g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    g_GCGens[4].AddRoot(g_pGlobal);
    INITIALIZE_JavaScript();
    g_NewObjGCgen = 0;
}

// The sign of the difference gives the order: 3 against 10 gives -7, so 3 goes first. It reads val
// with no conversion, so both arguments must be plain reals, which is what Numbers stores.
void Ascending(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = MakeReal(args[0].val - args[1].val);
}

// An Array of n pseudo-random numbers, kept alive on the global object.
VXObjectBase* Numbers(int n, unsigned seed)
{
    std::vector<RValue> values(n);
    // The unsigned product wraps, and the shift binds tighter than the mask, so each value lies in
    // 0 to 65535; seed 3 gives 21275 first. Equal seeds give equal arrays, so the runs can be
    // compared.
    for (int i = 0; i < n; ++i) values[i] = MakeReal(double((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff));
    RValue r = MakeUndefined();
    JS_NewArrayOfValues(&r, n, values.data());
    g_pGlobal->Add("bench_array", r.pObj, 0);
    return r.pObj;
}

// The method is looked up by name on every call, so a timed caller pays for the lookup as well as
// the call. Both the result and the fetched function are released here, so a caller gets nothing
// back.
void CallMethod(VXObjectBase* obj, const char* name, int argc, RValue* args)
{
    RValue fn;
    F_JS_Object_Get(obj, &fn, name);
    RValue r = MakeUndefined();
    Call_RValue(obj, &r, &fn, argc, args);
    FREE_RValue(&r);
    FREE_RValue(&fn);
}

void BM_Push1000(benchmark::State& state)
{
    World();
    RValue item = MakeReal(7);
    for (auto _ : state) {
        VXObjectBase* a = Numbers(0, 1);
        RValue fn;
        F_JS_Object_Get(a, &fn, "push");
        // The function is fetched once for all 1000 calls, and one iteration's time covers all of
        // them: 50,000 ns would be 50 ns a push. push returns the new length, a number, so r holds
        // nothing to release.
        for (int i = 0; i < 1000; ++i) {
            RValue r = MakeUndefined();
            Call_RValue(a, &r, &fn, 1, &item);
        }
        benchmark::DoNotOptimize(ArrayStore_Of(a)->m_slotCount);
        state.PauseTiming();
        DoFullGC();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Push1000);

void BM_SortDefault(benchmark::State& state)
{
    World();
    for (auto _ : state) {
        state.PauseTiming();
        // sort works in place, so each iteration needs a fresh unsorted array; a reused one would
        // be timed already sorted. The default order compares text, which puts 10 before 9.
        VXObjectBase* a = Numbers(int(state.range(0)), 7);
        state.ResumeTiming();
        CallMethod(a, "sort", 0, nullptr);
        state.PauseTiming();
        DoFullGC();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortDefault)->Arg(100)->Arg(1000);

void BM_SortComparator(benchmark::State& state)
{
    World();
    RValue cmp;
    cmp.pObj = JS_SetupFunction(Ascending, 2, false);
    cmp.flags = 0;
    cmp.kind = VALUE_OBJECT;
    // The collector runs in every iteration, so the comparator is hung on the global object to
    // stay reachable between sorts.
    g_pGlobal->Add("bench_cmp", cmp.pObj, 0);
    for (auto _ : state) {
        state.PauseTiming();
        VXObjectBase* a = Numbers(int(state.range(0)), 7);
        state.ResumeTiming();
        CallMethod(a, "sort", 1, &cmp);
        state.PauseTiming();
        DoFullGC();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortComparator)->Arg(100)->Arg(1000);

void BM_IndexOfMissing1000(benchmark::State& state)
{
    World();
    VXObjectBase* a = Numbers(1000, 3);
    // Numbers yields nothing below 0, so -1 is never found and the search has to go through all
    // 1000 elements. indexOf changes nothing, so one array serves every iteration.
    RValue missing = MakeReal(-1);
    for (auto _ : state) CallMethod(a, "indexOf", 1, &missing);
}
BENCHMARK(BM_IndexOfMissing1000);

}  // namespace
