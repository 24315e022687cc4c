// Collector cost per game step for a heap of 100,000 live structs of which
// 10% are replaced every step, with the free thread on as in the runner.
// Reported: the time of each step's DoGenerationalGC(-1), split into steps
// that only marked, steps that swept or compacted and steps that completed a
// collection; the median and the 99th percentile of every step's time; the
// objects reclaimed per second of collector time; and the objects in the table at the end,
// garbage not yet swept included, also as a multiple of the live set, with the
// largest and the mean such multiple over the measured steps and the table's
// entries (its size, free ones included) at the end as a multiple too; and, at each collection's
// start, the share of the holder elements stored into since the previous one began.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "bench/support/least_work.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"

namespace {

constexpr int kLive = 100000;
constexpr int kPerHolder = 1000;
constexpr int kTurnover = kLive / 10;

struct World {
    std::vector<RefDynamicArrayOfRValue*> holders;
    std::mt19937 rng{1234};
    // The step each holder element was last stored into, and the steps counted so far.
    std::vector<int> storedAt = std::vector<int>(kLive, -1);
    int step = 0;

    World()
    {
        // The runner's allocator, as the runner sets it up before the first object.
        MemoryManager::Init();
        g_fGarbageCollection = true;
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
        g_NewObjGCgen = 4;
        g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        g_pGCObjectContainer = new GCObjectContainer(0);
        g_GCGens[4].AddRoot(g_pGlobal);
        StartGCThread();
        for (int h = 0; h < kLive / kPerHolder; ++h) {
            RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
            a->Resize(kPerHolder);
            RValue* cell = g_pGlobal->InternalGetVXVar(h);
            cell->pRefArray = a;
            cell->flags = 0;
            cell->kind = VALUE_ARRAY;
            DeterminePotentialRoot(g_pGlobal, a);
            holders.push_back(a);
        }
        g_NewObjGCgen = 0;
        for (int i = 0; i < kLive; ++i) Replace(i);
    }

    void Replace(int i)
    {
        RefDynamicArrayOfRValue* a = holders[i / kPerHolder];
        RValue* e = &a->m_pArray[i % kPerHolder];
        FREE_RValue(e);
        VXObjectBase* s = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        *s->InternalGetVXVar(0) = MakeReal(i);
        e->pObj = s;
        e->flags = 0;
        e->kind = VALUE_OBJECT;
        DeterminePotentialRoot(a, s);
        storedAt[i] = step;
    }

    void Mutate()
    {
        for (int k = 0; k < kTurnover; ++k) Replace(static_cast<int>(rng() % kLive));
        ++step;
    }

    // The share of the holder elements stored into at or after the given step.
    double StoredSince(int since) const
    {
        int n = 0;
        for (int at : storedAt) n += at >= since;
        return static_cast<double>(n) / kLive;
    }
};

World& TheWorld()
{
    static World* w = new World();
    return *w;
}

void BM_CollectorStep(benchmark::State& state)
{
    World& w = TheWorld();
    g_GC_opt_targetframeexectime = state.range(0);
    // Warm up into the steady state before measuring.
    for (int i = 0; i < 200; ++i) {
        w.Mutate();
        DoGenerationalGC(-1);
    }
    // Steps that only marked, steps that swept or compacted (or finished
    // marking and began to), and steps that completed a collection.
    struct Kind {
        double max = 0, sum = 0;
        int64_t steps = 0;
        void Add(double us)
        {
            max = std::max(max, us);
            sum += us;
            ++steps;
        }
        double Mean() const { return steps ? sum / steps : 0; }
    } marking, reclaiming, completing;
    // Marking steps past the budget plus a fifth.
    const double markingLimit = 1.2 * static_cast<double>(g_GC_opt_targetframeexectime);
    int64_t markingOver = 0;
    double total = 0, markingTime = 0;
    int64_t reclaimed = 0, marked = 0;
    int touchedBefore = g_objectstouched;
    std::vector<double> steps;
    steps.reserve(static_cast<size_t>(state.max_iterations));
    // Live: the global object, the object container, the holders and one struct per holder slot.
    const double live = kLive + kLive / kPerHolder + 2;
    double usedMax = 0, usedSum = 0;
    // At each collection's start, the share of the elements stored into since the one before
    // began: what a young collection would still have to read were arrays remembered by element.
    int lastBegun = -1;
    double storedSinceSum = 0;
    int begun = 0;
    for (auto _ : state) {
        w.Mutate();
        if (g_GCstate == 0) {
            if (lastBegun >= 0) {
                storedSinceSum += w.StoredSince(lastBegun);
                ++begun;
            }
            lastBegun = w.step;
        }
        const int before = g_slotObjects.m_used;
        const auto t0 = std::chrono::steady_clock::now();
        DoGenerationalGC(-1);
        const auto t1 = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(us / 1e6);
        reclaimed += before - g_slotObjects.m_used;
        total += us;
        steps.push_back(us);
        if (g_fDidGC) completing.Add(us);
        else if (g_GCstate == 1 && g_GCphase == GC_PHASE_MARK) {
            marking.Add(us);
            if (us > markingLimit) ++markingOver;
            // The count starts afresh with each collection.
            marked += g_objectstouched >= touchedBefore ? g_objectstouched - touchedBefore : g_objectstouched;
            markingTime += us;
        } else reclaiming.Add(us);
        touchedBefore = g_objectstouched;
        usedMax = std::max(usedMax, static_cast<double>(g_slotObjects.m_used));
        usedSum += g_slotObjects.m_used;
    }
    state.counters["marked_per_s"] = markingTime > 0 ? marked / (markingTime / 1e6) : 0;
    state.counters["marking_step_max_us"] = marking.max;
    state.counters["marking_step_mean_us"] = marking.Mean();
    state.counters["marking_steps_over_pct"] = marking.steps ? 100.0 * markingOver / marking.steps : 0;
    state.counters["reclaim_step_max_us"] = reclaiming.max;
    state.counters["reclaim_step_mean_us"] = reclaiming.Mean();
    state.counters["completing_step_max_us"] = completing.max;
    state.counters["collections"] = static_cast<double>(completing.steps);
    state.counters["reclaimed_per_s"] = total > 0 ? reclaimed / (total / 1e6) : 0;
    state.counters["table_objects"] = g_slotObjects.m_used;
    state.counters["table_over_live"] = static_cast<double>(g_slotObjects.m_used) / live;
    state.counters["table_over_live_max"] = usedMax / live;
    state.counters["table_over_live_mean"] = steps.empty() ? 0 : usedSum / static_cast<double>(steps.size()) / live;
    state.counters["stored_since_last_pct"] = begun ? 100.0 * storedSinceSum / begun : 0;
    state.counters["table_entries_over_live"] = static_cast<double>(g_slotObjects.m_size) / live;
    if (!steps.empty()) {
        const auto percentile = [&steps](size_t p) {
            const size_t at = (steps.size() * p + 99) / 100 - 1;
            std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
            return steps[at];
        };
        state.counters["step_p50_us"] = percentile(50);
        state.counters["step_p99_us"] = percentile(99);
    }
}

BENCHMARK(BM_CollectorStep)
    ->Arg(100)
    ->Iterations(vx_bench::Iterations(600))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Where the steps go. Every slot is replaced within some fifty steps, so after the warm-up the
// live structs are all of the youngest generation and only young collections run. Each one finds
// the 100 holders remembered (every step writes into all of them) and so reads all 100,000
// elements and the collector's line of each element's object; about 17,000 of those are still
// unmarked, the rest made since the collection began, and each of the former costs seven lines
// (three of its header, its variable map, two of the map's table, the value cell). Marking runs
// at some 6,000 lines in a 300 us step on this machine's memory (a whole young collection marking
// all 100,000 at once takes 17-19 ms even at a load of 5), so a collection takes about 36
// marking steps and 10 sweeping ones (some 900,000 table entries at 500 us a step), and meanwhile
// the bench makes 460,000 structs, born marked and freed only by the next collection: the table
// stays at 4 to 9 times the live set. Neither the sweep nor the compaction is behind: the sweep
// takes a fifth of the cycle and no compaction runs once only young collections do. Marking is
// dear per cache line, not per instruction.
//
// The two figures asked of it pull against each other. Keeping the table within twice the live
// set means a collection every ten steps or so, each marking most of the live set again: some
// 40,000 lines a step, several milliseconds at these speeds, where 100 us allow about 2,000. The
// steps well past the sweep's 500 us (1 to 5 ms at a load of 20-35) are not collector work: the
// wake-up of the free thread at a batch's hand-over took 1 to 4 ms in a quarter of the
// collections, and the process as a whole stalls now and then on a loaded machine; at a load of
// 6 the 99th percentile is the sweep's budget itself, 503-505 us, and the median the marking
// step's three budgets, 316-317 us. A deeper fetch-ahead in the element walk (128 values rather
// than 32) changed nothing measurable, nor did leaving young what a promoting collection kept for
// being made while it was open (its largest multiple rose in two runs of four).
// What would lower the lines: a young struct's map and first table in one block beside it, its
// kind in the header's second line, and arrays remembered by element rather than whole (the
// barrier is not told the element today), which pays once collections come often enough that
// most elements were not written since the last one.
//
// Remembering arrays by element was then weighed against these figures and not built (load 27-35,
// two cores by taskset; the collector as it stands: table mean multiple 4.2, 10.2 and 5.2, largest
// 6.8-12.0, median step 311-314 us, 99th percentile 503 us in one run and 4.2-4.3 ms in two where
// the process stalled, 16-22 collections in the 600 steps). At each collection's start 90-97 % of the holder elements had been
// stored into since the previous collection began (stored_since_last_pct, three runs), so a young
// collection that read only those would still read nine in ten. Nor would it be sound here: every
// live struct is of the youngest generation, which a young collection collects, so it must mark
// each one wherever it lies, and reading only the elements stored since the last collection would
// free the structs the others hold. It would take young collections that promote what they keep,
// and this turnover is memoryless (a slot is replaced with a chance of a tenth at every step,
// whatever its age): with a young collection every five steps some four in five of the structs
// made survive it and then die old at the young rate, so the older generation would want
// collections marking the live set about as often as now. Whatever is remembered, a tracing
// collector must mark the live set about once in ten steps to keep the garbage below the live set
// at this turnover; only fewer lines per marked struct lowers that, and not far enough: for the
// garbage and what is born meanwhile to stay within the live set, a cycle (marking and sweep) must
// end within some five steps, and in them a collection reads the 100,000 elements (25,000
// lines), reaches each one's object (a line each, born marked or not) and marks the six in ten not
// replaced meanwhile: about 485,000 lines at seven a struct and still 125,000 at one, 25,000 to
// 97,000 a step against the 2,000 of a 100 us step, twelve to fifty times what this memory serves.
// Both goals at once ask for a collector that need not reach every live object in every cycle.
// Letting a marking step that owes work run to the sweep's budget (five budgets instead of three)
// left the table where it was (mean multiple 8.4, 4.8 and 7.5 against 4.2, 10.2 and 5.2 in
// alternating runs; 24-25 collections against 16-22) and moved the median step from 311-314 us
// to 509-510: dropped.
// The stores themselves were dear: each one into a holder other than the last the barrier met
// probed four root maps, and so did every store while a sweep was open, some 400 instructions a
// store. The barrier now reads the maps a container is in from bits of its own flags: 3,237 to 311
// million instructions in the barrier over the bench's 8.1 million stores (callgrind). The timed
// steps do not include the stores, and seven alternating runs each (load 13-18) moved nothing
// beyond the noise: mean multiple 4.4-5.6 (median 4.8) before, 4.0-12.0 (median 5.1) after, the
// median step 311-314 us in both (and in two more runs no marking step had to wait for the free
// thread: a quicker mutator, with the steps back to back, leaves it no less than it needs).
// Found on the way: array_delete shifted a long array's tail down without telling the collector,
// so a marking pass that had marked the array's first slices never found the objects moved into
// them and freed them while the array held them; it now tells it (GCNoteValuesMoved).

}  // namespace
