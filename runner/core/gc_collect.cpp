// One pass of a collection (budgeted marking, dispose pass, sweep, promotion
// and compaction) and the driver that picks the generation to collect.
#include "runner/core/gc.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/gc_internal.h"
#include "runner/core/hash_map.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"

int64_t g_GC_opt_targetframeexectime = 100;
int g_GCrefchunksize = 32;
float g_GCminrefstotestmul = 3.0f;
float g_GCrefstotestblend = 0.02f;
float g_GCminrefstotest = 0.0f;
int g_GClastnumslotobjects = -1;
int g_GCobjectthresh = 200;
int64_t g_GCexecutiontimethresh = 500;
float g_GCgrowththresh = 2.0f;
float g_GCefficiencythresh = 4.0f;
float g_GCefficiencythreshscale = 0.5f;
float g_GCefficiencyupscale = 1.1f;
float g_GCtimescalethresh = 2.0f;
bool g_fDoGC = true;
bool g_fForceSingleGC = false;

int g_GenToCollect = 0;
int g_LastGenCollected = 0;
int g_GCframe = 0;
bool g_fDidGC = false;
uint32_t* g_pGCMap = nullptr;
int g_GCMapSize = 0;
// Words allocated for the bitmap (at least g_GCMapSize).
static int s_mapCapacity = 0;

void (*g_pfnGCAddDynamicRoots)(CGCGeneration* gen) = nullptr;
bool (*g_pfnGCRunning)() = nullptr;
void (*g_pfnGCAddTableRoots)(CGCGeneration* gen) = nullptr;
void (*g_pfnGCCallDispose)(VXObjectBase* obj, RValue* fn) = nullptr;
void (*g_pfnGCForgetGlobals)() = nullptr;

// Start time and age of the collection in progress, kept across passes.
static int64_t s_passStart = 0;
static int s_maxAge = 0;
// Objects the dispose pass looks at between clock tests.
constexpr int kDisposeChunk = 256;
// Where the dispose pass of the collection in progress goes on (-1: not
// begun) and whether it has run a dispose so far.
static int s_disposeCursor = -1;
static bool s_disposedAny = false;
// Remembered containers dropped at the start of a collection.
static std::vector<VXObjectBase*> s_stale;

static int ChooseNextGeneration();

static void UpdateStatistics(int gen, int frame, int64_t now)
{
    CGCGeneration& g = g_GCGens[gen];
    if (g.m_lastFrame == -1) {
        g.m_baseTouched = g_objectstouched;
        g.m_baseCollected = g.m_objectsCollected;
        g.m_nextGenHint = gen;
    } else if (g.m_lastFrame + 1 < frame) {
        g.m_nextGenHint = gen;
        if (gen <= 3) {
            for (int j = gen + 1; j < GC_NUM_GENERATIONS; ++j) {
                if (g_GCGens[j].m_lastFrame > g.m_lastFrame) {
                    g.m_baseTouched = g_objectstouched;
                    g.m_efficiency = g_objectstouched ? static_cast<float>(g.m_objectsCollected) /
                                                            static_cast<float>(g_objectstouched)
                                                      : g_GCinitialcollectionefficiency;
                    g.m_prevMaxAge = g.m_maxAge;
                    g.m_nextGenHint = j;
                }
            }
        }
    }
    g.m_maxAge = s_maxAge;
    g.m_lastFrame = frame;
    g.m_objectsTouched = g_objectstouched;
    g.m_traversalTime += now - s_passStart;
    g_GCstate = 0;
    g_GCrangestart = 0;
    g_GCrangeend = 0;
    g_GCreservedstart = 0;
    g_GCreservedend = 0;
    g_fDidGC = true;
}

static void QueueRoot(VXObjectBase* r)
{
    if ((r->m_objFlags & OBJF_MARK_QUEUED) ||
        static_cast<uint32_t>(r->m_markStamp) >= static_cast<uint32_t>(VXObjectBase::ms_currentCounter))
        return;
    g_IgnoreGen = true;
    AddGCRefObj(r, true);
}

// A marking step whose cycle owes work (gc_pace.cpp) goes on for up to this many of its budgets.
// Unbounded, paying the debt held steps for many milliseconds; bounded so, a marking step stays
// shorter than a reclaiming one (g_GCsweepbudget, 500 us), even with the sweep it may begin, and a
// cycle that cannot pay in time still finishes sooner than on its budget alone.
constexpr int64_t kOwedBudgets = 3;

// Whether a budgeted marking or dispose pass stops here: its budget is spent and the cycle owes no
// work for the objects made since it began, or the step has had kOwedBudgets budgets.
static bool PassMustStop(int64_t deadline)
{
    const int64_t now = GCTimeNow();
    return now > deadline && (now > s_passStart + kOwedBudgets * g_GC_opt_targetframeexectime || !GCPaceOwed());
}

// Sweep and, for generation 2 and older, promotion with compaction, from
// wherever the previous step left them. Answers whether the collection is complete.
static bool Reclaim(int gen, bool unbudgeted)
{
    CGCGeneration& G = g_GCGens[gen];
    const int64_t budget =
        g_GCsweepbudget > g_GC_opt_targetframeexectime ? g_GCsweepbudget : g_GC_opt_targetframeexectime;
    const int64_t deadline = s_passStart + budget;
    if (g_GCphase == GC_PHASE_SWEEP) {
        if (!GCSweepStep(gen, deadline, unbudgeted)) {
            G.m_traversalTime += GCTimeNow() - s_passStart;
            return false;
        }
        GCFinishSweep();
        if (gen < 2) return true;
        GCBeginCompaction(gen);
    }
    if (!GCCompactStep(gen, deadline, unbudgeted)) {
        G.m_traversalTime += GCTimeNow() - s_passStart;
        return false;
    }
    return true;
}

static void CompleteCollection(int gen, int frame)
{
    g_GCphase = GC_PHASE_MARK;
    // Objects born during the cycle are left out: what of them is live is not known yet, and
    // counting them dead errs towards the faster pace.
    GCPaceEndCycle(static_cast<int64_t>(g_objectstouched) + GCSweepKeptOlder());
    UpdateStatistics(gen, frame, GCTimeNow());
}

// Starts a collection of gen: a new epoch, the examined range, and the roots.
static void BeginCollection(int gen)
{
    g_GCcollectinggen = gen;
    ++VXObjectBase::ms_currentCounter;
    g_GCGens[gen].m_traversalTime = 0;
    int lo = INT32_MAX, hi = -1;
    for (int g = 0; g <= gen; ++g) {
        if (g_GCGens[g].m_minIndex < lo) lo = g_GCGens[g].m_minIndex;
        if (g_GCGens[g].m_maxIndex > hi) hi = g_GCGens[g].m_maxIndex;
    }
    g_GCrangestart = lo == INT32_MAX ? 0 : lo;
    g_GCrangeend = hi + 1;
    GCPaceBeginCycle(gen, g_GCrangeend - g_GCrangestart);
    ResetGCRefs();
    s_disposeCursor = -1;
    s_disposedAny = false;
    g_GCstate = 1;
    g_GCphase = GC_PHASE_MARK;
    g_objectstouched = 0;
    g_MaxGen = gen;
    g_consideringGCRef = 0;
    s_maxAge = 0;
    auto* roots = g_GCGens[gen].m_roots;
    // A remembered container that is no longer older than the collected
    // generations (promoted alongside what it holds) is reached, when it
    // is live, through the containers that are; keeping it would keep it
    // alive for good. The oldest generation's roots are the true roots.
    s_stale.clear();
    for (int e = 0; e < roots->m_tableSize; ++e) {
        if (roots->m_table[e].hash <= 0) continue;
        VXObjectBase* r = roots->m_table[e].k;
        if (r->m_generation <= gen && gen < GC_NUM_GENERATIONS - 1) {
            s_stale.push_back(r);
            continue;
        }
        g_IgnoreGen = true;
        if (r->m_generation == gen) {
            const int age = VXObjectBase::ms_currentCounter - r->m_birthStamp;
            if (age > s_maxAge) s_maxAge = age;
        }
        QueueRoot(r);
    }
    for (VXObjectBase* r : s_stale) {
        roots->Delete(r);
        GCForgetRootMapEntry(r, gen);
    }
}

// Marking an object reads it, its variable map, the map's table and the
// value cells, each likely a cache miss and each found through the one
// before. Entries further on are fetched a stage at a time, so by the time an
// entry is marked its whole chain is on its way.
static inline void PrefetchAhead(int at)
{
    const int n = g_numGCRefs;
    if (at + 24 < n) GCPrefetchObject(GCRefAt(at + 24).obj);
    if (at + 16 < n) {
        if (const VXVarMap* map = GCRefAt(at + 16).obj->m_valueMap) __builtin_prefetch(map);
    }
    if (at + 8 < n) {
        if (const VXVarMap* map = GCRefAt(at + 8).obj->m_valueMap) {
            // A small map's table spans a few cache lines; all of them are read.
            const char* table = reinterpret_cast<const char*>(map->m_table);
            const int bytes = map->m_tableSize * static_cast<int>(sizeof(*map->m_table));
            for (int b = 0; b < bytes && b < 256; b += 64) __builtin_prefetch(table + b);
        }
    }
    if (at + 4 < n) {
        const VXVarMap* map = GCRefAt(at + 4).obj->m_valueMap;
        if (map && map->m_usedCount <= 4) {
            for (int i = 0; i < map->m_tableSize; ++i)
                if (map->m_table[i].hash > 0) __builtin_prefetch(map->m_table[i].v);
        }
    }
}

// Elements an array queues per grey-list entry.
constexpr int kArraySlice = 256;

// What a value of an array reaches that this collection must still mark: not queued, not
// marked in this epoch, and of a collected generation (as AddGCRefObj decides).
static inline VXObjectBase* Unmarked(const RValue* v)
{
    if (!GCHoldsCollectable(v)) return nullptr;
    auto* o = static_cast<VXObjectBase*>(v->ptr);
    if ((o->m_objFlags & OBJF_MARK_QUEUED) ||
        static_cast<uint32_t>(o->m_markStamp) >= static_cast<uint32_t>(VXObjectBase::ms_currentCounter) ||
        o->m_generation > g_MaxGen)
        return nullptr;
    return o;
}

// Marks the objects a run of an array's values holds that are not marked yet. Queued one by
// one, each would be marked alone later, its header, variable map, the map's table and its
// value cells each a miss found through the one before. Here every stage fetches the next link
// for the whole run and the following stage reads it, so the run's misses overlap. Arrays among
// them are queued: a long one is marked a slice at a time. readable and fresh are as for
// GCQueueValues. Answers the values looked at.
static int MarkValues(RValue* values, int count, int readable, bool fresh, int size)
{
    constexpr int kAhead = 32;
    if (fresh)
        for (int i = 0; i < kAhead && i < readable; ++i) GCPrefetchHeld(&values[i]);
    VXObjectBase* found[kArraySlice];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < readable) GCPrefetchHeld(&values[i + kAhead]);
        VXObjectBase* o = Unmarked(&values[i]);
        if (!o) continue;
        if (n == kArraySlice) {
            AddGCRefObj(o, false);
            continue;
        }
        // The rest of the header (its virtual table, prototype, inline values and kind) and the
        // variable map; the map pointer lies in the line just read. The kind is not read here:
        // it lies in a line only now on its way, and reading it at once would wait for it, object
        // after object.
        GCPrefetchObject(o);
        if (o->m_valueMap) __builtin_prefetch(o->m_valueMap);
        found[n++] = o;
    }
    // Arrays among them are queued, the others' tables fetched.
    int structs = 0;
    for (int k = 0; k < n; ++k) {
        VXObjectBase* o = found[k];
        if (o->m_objectKind == OBJKIND_ARRAY) {
            AddGCRefObj(o, false);
            continue;
        }
        found[structs++] = o;
        if (const VXVarMap* map = o->m_valueMap) {
            const char* table = reinterpret_cast<const char*>(map->m_table);
            const int bytes = map->m_tableSize * static_cast<int>(sizeof(*map->m_table));
            for (int b = 0; b < bytes && b < 256; b += 64) __builtin_prefetch(table + b);
        }
    }
    n = structs;
    for (int k = 0; k < n; ++k) {
        const VXVarMap* map = found[k]->m_valueMap;
        if (map && map->m_usedCount <= 4)
            for (int i = 0; i < map->m_tableSize; ++i)
                if (map->m_table[i].hash > 0) __builtin_prefetch(map->m_table[i].v);
    }
    int work = count;
    for (int k = 0; k < n; ++k) {
        VXObjectBase* o = found[k];
        // As a queued entry without leave to pass g_MaxGen; the same object twice in the run is
        // marked once.
        g_IgnoreGen = false;
        o->Mark4GC(g_pGCMap, size);
        const VXVarMap* map = o->m_valueMap;
        work += (map ? map->m_usedCount : 0) + static_cast<int>(o->m_slotCapacity);
    }
    return work;
}

// Marks an array and its elements, a long one a slice per grey-list entry. A store into the
// array meanwhile goes through the barrier like a store into any marked object. Answers the
// values looked at.
static int MarkArraySlice(const GCRefEntry& e, int size)
{
    auto* a = static_cast<RefDynamicArrayOfRValue*>(e.obj);
    const int from = e.resumeAt;
    if (from == 0 && !a->VXObjectBase::Mark4GC(g_pGCMap, size)) return 0;
    const int end = a->m_length < from + kArraySlice ? a->m_length : from + kArraySlice;
    const int work = MarkValues(a->m_pArray + from, end - from, a->m_length - from, from == 0, size);
    if (end < a->m_length) GCQueueArrayRest(a, end);
    return work;
}

// Marks one grey-list entry; answers the values it looked at.
static int MarkEntry(const GCRefEntry& e, int size)
{
    if (e.obj->m_objectKind == OBJKIND_ARRAY) return MarkArraySlice(e, size);
    e.obj->Mark4GC(g_pGCMap, size);
    const VXVarMap* map = e.obj->m_valueMap;
    return (map ? map->m_usedCount : 0) + static_cast<int>(e.obj->m_slotCapacity);
}

// Marks from the grey list; answers false when the pass stopped first (see
// PassMustStop). The clock is read after every
// chunk of work, counting the values an entry looked at as well as the entry:
// one array can hold thousands.
static bool DrainGreyList(int size, int64_t deadline, bool unbudgeted, CGCGeneration& G)
{
    int work = 0;
    int nextCheck = g_GCrefchunksize;
    while (g_consideringGCRef < g_numGCRefs) {
        PrefetchAhead(g_consideringGCRef);
        GCRefEntry e = GCRefAt(g_consideringGCRef);
        if (e.ignoreGeneration) g_IgnoreGen = true;
        // The bitmap is sized at the start of the pass; objects born since
        // are marked at birth or lie outside the examined range.
        const int done = 1 + MarkEntry(e, size);
        work += done;
        GCPaceAddWork(done);
        e.obj->m_objFlags &= ~OBJF_MARK_QUEUED;
        ++g_consideringGCRef;
        if (unbudgeted || work < nextCheck) continue;
        nextCheck = work + g_GCrefchunksize;
        if (PassMustStop(deadline)) {
            G.m_traversalTime += GCTimeNow() - s_passStart;
            return false;
        }
    }
    return true;
}

// One chance for each unreachable object to run its dispose. It frees
// nothing, so it may spread over steps within the marking budget: an object
// the mutator reaches again meanwhile is queued by the barrier and marked by
// the next drain, before the sweep. Answers false when the deadline passed.
static bool DisposePass(int gen, int size, int64_t deadline, bool unbudgeted, CGCGeneration& G)
{
    // No name, no dispose function anywhere: nothing to look for.
    if (!GCDisposeNamesExist()) return true;
    if (s_disposeCursor < g_GCrangestart) s_disposeCursor = g_GCrangestart;
    int seenSinceClock = 0;
    for (; s_disposeCursor < g_GCrangeend && s_disposeCursor < g_slotObjects.m_size; ++s_disposeCursor) {
        const int i = s_disposeCursor;
        if (++seenSinceClock >= kDisposeChunk) {
            seenSinceClock = 0;
            GCPaceAddWork(kDisposeChunk);
            if (!unbudgeted && PassMustStop(deadline)) {
                G.m_traversalTime += GCTimeNow() - s_passStart;
                return false;
            }
        }
        VXObjectBase* o = g_slotObjects.m_objects[i];
        if (!o || (i < size && ((g_pGCMap[i >> 5] >> (i & 31)) & 1u)) || o->m_generation > gen ||
            (o->m_objFlags & OBJF_DISPOSED))
            continue;
        if (GCRunDispose(o)) s_disposedAny = true;
    }
    return true;
}

void MarkAndSweepGen(int gen, int frame, bool unbudgeted)
{
    if (!g_fGarbageCollection) {
        g_fDidGC = true;
        return;
    }
    if (g_GCstate == 1 && g_GCphase != GC_PHASE_MARK) {
        // Marking is over; the bitmap stays as it ended.
        gen = g_GCcollectinggen;
        s_passStart = GCTimeNow();
        if (Reclaim(gen, unbudgeted)) CompleteCollection(gen, frame);
        return;
    }
    const int size = g_slotObjects.m_size;
    const int live = g_slotObjects.m_used;
    const int words = (size + 31) / 32;
    const int oldWords = g_GCMapSize;
    // The pass's budget covers readying the bitmap too.
    const int64_t passStart = GCTimeNow();
    // The bitmap grows ahead of the table, so that its copy and its fresh
    // pages come seldom rather than with every growth of the table.
    if (words > s_mapCapacity) {
        const int capacity = words > 2 * s_mapCapacity ? words : 2 * s_mapCapacity;
        g_pGCMap = static_cast<uint32_t*>(VXRealloc(g_pGCMap, sizeof(uint32_t) * (capacity ? capacity : 1)));
        s_mapCapacity = capacity;
    }

    if (g_GCstate == 0) {
        std::memset(g_pGCMap, 0, sizeof(uint32_t) * words);
        g_GCMapSize = words;
        if (gen < 0 || gen >= GC_NUM_GENERATIONS) return;
        s_passStart = passStart;
        BeginCollection(gen);
    } else {
        if (words > oldWords) std::memset(g_pGCMap + oldWords, 0, sizeof(uint32_t) * (words - oldWords));
        g_GCMapSize = words;
        s_passStart = passStart;
        s_maxAge = 0;
    }
    const int64_t deadline = s_passStart + g_GC_opt_targetframeexectime;
    CGCGeneration& G = g_GCGens[gen];

    G.ResetDynamicRoots();
    if (g_pfnGCAddDynamicRoots && g_pfnGCRunning && g_pfnGCRunning()) g_pfnGCAddDynamicRoots(&G);
    if (g_pfnGCAddTableRoots) g_pfnGCAddTableRoots(&G);
    for (int i = 0; i < G.m_dynamicRootCount; ++i) QueueRoot(G.m_dynamicRoots[i]);

    if (g_GClastnumslotobjects >= 0) {
        const int grown = live - g_GClastnumslotobjects > 0 ? live - g_GClastnumslotobjects : 0;
        g_GCminrefstotest = static_cast<float>(grown) * g_GCminrefstotestmul * g_GCrefstotestblend +
                            (1.0f - g_GCrefstotestblend) * g_GCminrefstotest;
    }
    g_GClastnumslotobjects = live;

    if (!DrainGreyList(size, deadline, unbudgeted, G)) return;

    if (GCFreeThreadInUse()) {
        if (!unbudgeted && !IsGCThreadDone()) {
            G.m_traversalTime += GCTimeNow() - s_passStart;
            return;
        }
        WaitForGCThread();
        ProcessObjectDisposeList();
        ResetObjectGCList();
        g_UseMultithreadedGC = g_TargetMultithreadedGC;
    } else if (g_TargetMultithreadedGC) {
        g_UseMultithreadedGC = true;
    }

    g_MaxGen = GC_NUM_GENERATIONS;
    if (!DisposePass(gen, size, deadline, unbudgeted, G)) {
        g_MaxGen = gen;
        return;
    }
    s_disposeCursor = -1;
    if (s_disposedAny) {
        // Objects a dispose stored somewhere survive; the next collection
        // frees the others without calling their dispose again.
        s_disposedAny = false;
        G.m_traversalTime += GCTimeNow() - s_passStart;
        g_GCstate = 0;
        g_GCrangestart = 0;
        g_GCrangeend = 0;
        return;
    }

    GCBeginSweep(gen, live);
    if (Reclaim(gen, unbudgeted)) CompleteCollection(gen, frame);
}

void GCFinishOpenReclaim()
{
    if (g_GCstate != 1 || g_GCphase == GC_PHASE_MARK) return;
    MarkAndSweepGen(g_GCcollectinggen, g_GCframe, true);
    g_GenToCollect = ChooseNextGeneration();
    ++g_GCframe;
}

// ---------------------------------------------------------------------------

static int ChooseNextGeneration()
{
    const int c = g_GenToCollect;
    g_LastGenCollected = c;
    CGCGeneration& g = g_GCGens[c];
    if (g.m_baseTouched == 0 || !(g.m_objectsTouched > g_GCobjectthresh || g.m_traversalTime > g_GCexecutiontimethresh))
        return 0;
    const int denom = g.m_baseTouched - g.m_baseCollected;
    const float growth =
        denom > 0 ? static_cast<float>(g.m_objectsTouched - g.m_objectsCollected) / static_cast<float>(denom) : 0.0f;
    bool escalate = growth > g_GCgrowththresh;
    bool timeTest = true;
    if (c <= 2 && !escalate && g.m_objectsTouched > 0) {
        const float e = g.m_efficiency;
        if (e == 0.0f) return c + 1;
        if (e > 0.0f) {
            const float r = static_cast<float>(g.m_objectsCollected) / static_cast<float>(g.m_objectsTouched);
            escalate = r < g_GCefficiencythresh && r / e < g_GCefficiencythreshscale;
            g.m_efficiency = e * g_GCefficiencyupscale;
        }
    }
    if (escalate) {
        if (c >= 3) {
            g_GCGens[3].m_baseTouched = g_GCGens[3].m_objectsTouched;
            return 3;
        }
        return c + 1;
    }
    if (timeTest && (c == 1 || c == 2) && g_GCGens[c - 1].m_traversalTime > 0) {
        const double ratio =
            static_cast<double>(g.m_traversalTime) / static_cast<double>(g_GCGens[c - 1].m_traversalTime);
        if (static_cast<float>(ratio) > g_GCtimescalethresh) return c + 1;
    }
    return 0;
}

void DoGenerationalGC(int gen)
{
    g_fDidGC = false;
    if (!g_fGarbageCollection || !(g_fDoGC || g_fForceSingleGC)) return;
    GCNoteFrameRate(g_GameTimer.GetFPS());
    const bool unbudgeted = g_fForceSingleGC || gen >= 0;
    if (unbudgeted) {
        // A request at once abandons marking in progress, but what has begun
        // to be freed or promoted is finished first.
        GCFinishOpenReclaim();
        g_GCstate = 0;
    }
    g_fForceSingleGC = false;
    if (!(unbudgeted == false && g_GCstate == 1)) {
        if (gen >= 0) g_GenToCollect = gen;
        else gen = g_GenToCollect;
        for (int i = 0; i < gen; ++i) {
            auto* roots = g_GCGens[i].m_roots;
            if (roots->m_tableSize >= 17 && roots->m_tableSize > 16 * roots->m_usedCount) roots->Shrink();
        }
    } else {
        gen = g_GenToCollect;
    }
    MarkAndSweepGen(gen, g_GCframe, unbudgeted);
    GCPaceEndStep();
    if (g_GCstate == 1) return;
    g_GenToCollect = ChooseNextGeneration();
    ++g_GCframe;
}

void DoFullGC()
{
    if (!g_fGarbageCollection) return;
    const bool old = g_fDoGC;
    g_fDoGC = true;
    DoGenerationalGC(4);
    if (GCFreeThreadInUse()) {
        WaitForGCThread();
        ProcessObjectDisposeList();
        ResetObjectGCList();
    }
    g_fDoGC = old;
}

void ResetGC()
{
    if (!g_fGarbageCollection) return;
    GCFinishOpenReclaim();
    // Queued objects would otherwise keep their mark until the next
    // collection, whatever happens to them meanwhile.
    ResetGCRefs();
    g_consideringGCRef = 0;
    g_GCstate = 0;
    g_GCrangestart = 0;
    g_GCrangeend = 0;
    if (GCFreeThreadInUse()) {
        WaitForGCThread();
        ProcessObjectDisposeList();
        ResetObjectGCList();
    }
    g_GenToCollect = 0;
    g_GCframe = 0;
    GCPaceReset();
    for (auto& g : g_GCGens) g.Reset();
}
