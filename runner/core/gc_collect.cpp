// One pass of a collection (budgeted marking, dispose pass, sweep, promotion
// and compaction) and the driver that picks the generation to collect.
#include "runner/core/gc.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "runner/core/gc_internal.h"
#include "runner/core/hash_map.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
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

void (*g_pfnGCAddDynamicRoots)(CGCGeneration* gen) = nullptr;
bool (*g_pfnGCRunning)() = nullptr;
void (*g_pfnGCCallDispose)(VXObjectBase* obj, RValue* fn) = nullptr;
void (*g_pfnGCForgetGlobals)() = nullptr;

// Start time and age of the collection in progress, kept across passes.
static int64_t s_passStart = 0;
static int s_maxAge = 0;
// The dispose pass has just looked at every object this sweep frees and
// found no dispose function, so the sweep need not look again.
static bool s_disposePassDone = false;
// What a main-thread sweep defers until every swept object has been freed.
static GCContext s_sweepContext = {};

// ---------------------------------------------------------------------------
// Dispose functions
// ---------------------------------------------------------------------------

// The dispose function of obj, or an unset value. Besides the object's own
// dispose lookup, a plain struct's "dispose" property is found here too, so
// that the only place a dispose runs is the collector's guarded pass: the
// object survives that collection and is freed by a later one only when the
// dispose left it unreachable.
static RValue FindDispose(VXObjectBase* obj)
{
    RValue d = VXObjectBase::GetDispose(obj);
    if (KIND_RValue(&d) != VALUE_UNSET || obj->m_objectKind != OBJKIND_STRUCT || obj->m_slotValues ||
        !g_ShouldDispose)
        return d;
    const int id = Code_Variable_Find_Slot_From_Name(obj, "dispose");
    if (id < 0) return d;
    for (VXObjectBase* o = obj; o; o = o->m_protoObject) {
        RValue** cell = o->m_valueMap ? o->m_valueMap->Find(id) : nullptr;
        if (!cell || KIND_RValue(*cell) == VALUE_UNSET) continue;
        const RValue* v = *cell;
        if (KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_SCRIPTREF)
            COPY_RValue(&d, v);
        break;
    }
    return d;
}

// Runs obj's dispose function when it has one; answers whether one ran.
bool GCRunDispose(VXObjectBase* obj)
{
    RValue d = FindDispose(obj);
    // Only a method counts: anything else could not be called, and would
    // abandon every collection that meets the object.
    if (KIND_RValue(&d) != VALUE_OBJECT || d.pObj == nullptr || d.pObj->m_objectKind != OBJKIND_SCRIPTREF) {
        FREE_RValue(&d);
        return false;
    }
    obj->m_objFlags |= OBJF_DISPOSED;
    if (g_pfnGCCallDispose) g_pfnGCCallDispose(obj, &d);
    FREE_RValue(&d);
    return true;
}

static void FreeNow(VXObjectBase* obj) { VXObjectBase::Free(obj, false); }

// ---------------------------------------------------------------------------

static inline bool BitSet(const uint32_t* map, int i) { return (map[i >> 5] >> (i & 31)) & 1u; }

static void ReleaseTableIndex(int i) { g_slotObjects.releaseSlot(i); }

static void FreeUnmarked(VXObjectBase* o, int i, int gen, bool checkSlot, CGCGeneration& g)
{
    if (checkSlot && o->m_tableIndex != i)
        std::printf("Entry in wrong slot - entry = %d, actual = %d\n", o->m_tableIndex, i);
    for (int r = 0; r <= gen; ++r) g_GCGens[r].RemoveRoot(o);
    if (o->m_objectKind == OBJKIND_SCRIPTREF) {
        FreeNow(o);
    } else if (!GCFreeThreadInUse()) {
        if (o->m_objectKind == OBJKIND_ARRAY) {
            // Objects freed later in this sweep may still drop a count on
            // this array: its elements and storage go only after the sweep.
            VXObjectBase::PreFree(o);
            ReleaseTableIndex(o->m_tableIndex >= 0 ? o->m_tableIndex : i);
            o->m_tableIndex = -1;
            VXObjectBase::ThreadFree(o, false, &s_sweepContext);
        } else {
            FreeNow(o);
        }
    } else if (!s_disposePassDone && !(o->m_objFlags & OBJF_DISPOSED) && GCRunDispose(o)) {
        // Stays until a later collection finds it unreachable again.
    } else {
        VXObjectBase::PreFree(o);
        ReleaseTableIndex(o->m_tableIndex >= 0 ? o->m_tableIndex : i);
        o->m_tableIndex = -1;
        AddObjectToGCFreeList(o);
    }
    ++g.m_objectsCollected;
}

static void Sweep(int gen, int live)
{
    CGCGeneration& g = g_GCGens[gen];
    g.m_objectsCollected = 0;
    VXObjectBase** objects = g_slotObjects.m_objects;
    const int start = g_GCrangestart;
    const int end = g_GCrangeend;
    if (start >= end) return;
    const int lastWord = (end - 1) >> 5;
    int seen = 0;
    bool stopped = false;
    int i = start;
    for (int w = start >> 5; w < lastWord && !stopped; ++w) {
        const uint32_t word = g_pGCMap[w];
        const int wordEnd = (w + 1) << 5;
        if (word == 0xffffffffu) {
            seen += wordEnd - i;
            i = wordEnd;
        } else {
            for (; i < wordEnd; ++i) {
                VXObjectBase* o = objects[i];
                const bool marked = (word >> (i & 31)) & 1u;
                if (marked || o) ++seen;
                if (!marked && o && o->m_generation <= gen) FreeUnmarked(o, i, gen, true, g);
                // The free above may have run a dispose that grew the table.
                objects = g_slotObjects.m_objects;
            }
        }
        if (seen >= live) stopped = true;
    }
    if (stopped) return;
    for (; i < end; ++i) {
        VXObjectBase* o = g_slotObjects.m_objects[i];
        if (o && !BitSet(g_pGCMap, i) && o->m_generation <= gen) FreeUnmarked(o, i, gen, false, g);
    }
}

static void PromoteAndCompact(int gen)
{
    for (int g = gen - 2; g >= 0; --g) {
        auto* roots = g_GCGens[g].m_roots;
        for (int e = 0; e < roots->m_tableSize; ++e) {
            if (roots->m_table[e].hash > 0) g_GCGens[g + 1].AddRoot(roots->m_table[e].k);
        }
        roots->Clear();
    }
    int lo = INT32_MAX, hi = -1;
    for (int g = 0; g <= gen; ++g) {
        if (g_GCGens[g].m_minIndex < lo) lo = g_GCGens[g].m_minIndex;
        if (g_GCGens[g].m_maxIndex > hi) hi = g_GCGens[g].m_maxIndex;
        g_GCGens[g].m_minIndex = INT32_MAX;
        g_GCGens[g].m_maxIndex = -1;
    }
    VXSlot<VXObjectBase>& t = g_slotObjects;
    if (hi >= t.m_size) hi = t.m_size - 1;
    if (lo <= hi) {
        int last = lo - 1;
        for (int k = lo; k <= hi; ++k) {
            VXObjectBase* o = t.m_objects[k];
            if (!o) continue;
            if (o->m_generation < gen - 1) ++o->m_generation;
            // Every index between last and k is free: each object below k has
            // already been placed at or below last.
            const int l = last + 1;
            if (l < k) {
                o->m_tableIndex = l;
                t.m_objects[l] = o;
                t.m_objects[k] = nullptr;
                last = l;
            } else {
                last = k;
            }
            g_GCGens[o->m_generation].UpdateRange(o->m_tableIndex);
        }
    }
    t.m_freeCount = 0;
}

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
                    g.m_efficiency = g_objectstouched
                                         ? static_cast<float>(g.m_objectsCollected) / static_cast<float>(g_objectstouched)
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

void MarkAndSweepGen(int gen, int frame, bool unbudgeted)
{
    if (!g_fGarbageCollection) {
        g_fDidGC = true;
        return;
    }
    const int size = g_slotObjects.m_size;
    const int live = g_slotObjects.m_used;
    const int words = (size + 31) / 32;
    const int oldWords = g_GCMapSize;
    if (g_GCMapSize != words)
        g_pGCMap = static_cast<uint32_t*>(VXRealloc(g_pGCMap, sizeof(uint32_t) * (words ? words : 1)));

    if (g_GCstate == 0) {
        std::memset(g_pGCMap, 0, sizeof(uint32_t) * words);
        g_GCMapSize = words;
        if (gen < 0 || gen >= GC_NUM_GENERATIONS) return;
        g_GCcollectinggen = gen;
        ++VXObjectBase::ms_currentCounter;
        g_GCGens[gen].m_traversalTime = 0;
        s_passStart = GCTimeNow();
        int lo = INT32_MAX, hi = -1;
        for (int g = 0; g <= gen; ++g) {
            if (g_GCGens[g].m_minIndex < lo) lo = g_GCGens[g].m_minIndex;
            if (g_GCGens[g].m_maxIndex > hi) hi = g_GCGens[g].m_maxIndex;
        }
        g_GCrangestart = lo == INT32_MAX ? 0 : lo;
        g_GCrangeend = hi + 1;
        ResetGCRefs();
        g_GCstate = 1;
        g_objectstouched = 0;
        g_MaxGen = gen;
        g_consideringGCRef = 0;
        s_maxAge = 0;
        auto* roots = g_GCGens[gen].m_roots;
        for (int e = 0; e < roots->m_tableSize; ++e) {
            if (roots->m_table[e].hash <= 0) continue;
            VXObjectBase* r = roots->m_table[e].k;
            g_IgnoreGen = true;
            if (r->m_generation == gen) {
                const int age = VXObjectBase::ms_currentCounter - r->m_birthStamp;
                if (age > s_maxAge) s_maxAge = age;
            }
            QueueRoot(r);
        }
    } else {
        if (words > oldWords) std::memset(g_pGCMap + oldWords, 0, sizeof(uint32_t) * (words - oldWords));
        g_GCMapSize = words;
        s_passStart = GCTimeNow();
        s_maxAge = 0;
    }
    const int64_t deadline = s_passStart + g_GC_opt_targetframeexectime;
    CGCGeneration& G = g_GCGens[gen];

    G.ResetDynamicRoots();
    if (g_pfnGCAddDynamicRoots && g_pfnGCRunning && g_pfnGCRunning()) g_pfnGCAddDynamicRoots(&G);
    for (int i = 0; i < G.m_dynamicRootCount; ++i) QueueRoot(G.m_dynamicRoots[i]);

    int minRefs = 0;
    if (g_GClastnumslotobjects >= 0) {
        const int grown = live - g_GClastnumslotobjects > 0 ? live - g_GClastnumslotobjects : 0;
        g_GCminrefstotest = static_cast<float>(grown) * g_GCminrefstotestmul * g_GCrefstotestblend +
                            (1.0f - g_GCrefstotestblend) * g_GCminrefstotest;
        minRefs = static_cast<int>(g_GCminrefstotest);
    }
    g_GClastnumslotobjects = live;

    int k = 0;
    while (g_consideringGCRef < g_numGCRefs) {
        GCRefEntry e = g_pGCRefs[g_consideringGCRef];
        if (e.ignoreGeneration) g_IgnoreGen = true;
        // The bitmap is sized at the start of the pass; objects born since
        // lie outside the examined range and are never swept by it.
        e.obj->Mark4GC(g_pGCMap, size);
        e.obj->m_objFlags &= ~OBJF_MARK_QUEUED;
        ++g_consideringGCRef;
        if (!unbudgeted) {
            ++k;
            if (k >= minRefs && (k & (g_GCrefchunksize - 1)) == 0) {
                const int64_t now = GCTimeNow();
                if (now > deadline) {
                    G.m_traversalTime += now - s_passStart;
                    return;
                }
            }
        }
    }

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

    // Dispose pass: one chance for each unreachable object to run its dispose.
    bool disposed = false;
    for (int i = g_GCrangestart; i < g_GCrangeend && i < g_slotObjects.m_size; ++i) {
        VXObjectBase* o = g_slotObjects.m_objects[i];
        if (!o || (i < size && BitSet(g_pGCMap, i)) || o->m_generation > gen || (o->m_objFlags & OBJF_DISPOSED))
            continue;
        if (GCRunDispose(o)) disposed = true;
    }
    if (disposed) {
        G.m_traversalTime += GCTimeNow() - s_passStart;
        g_GCstate = 0;
        g_GCrangestart = 0;
        g_GCrangeend = 0;
        return;
    }

    s_disposePassDone = true;
    Sweep(gen, live);
    s_disposePassDone = false;
    if (GCFreeThreadInUse())
        KickOffGCThread();
    else
        GCProcessContext(s_sweepContext);
    if (gen >= 2) PromoteAndCompact(gen);
    UpdateStatistics(gen, frame, GCTimeNow());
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
    const bool unbudgeted = g_fForceSingleGC || gen >= 0;
    if (unbudgeted) g_GCstate = 0;
    g_fForceSingleGC = false;
    if (!(unbudgeted == false && g_GCstate == 1)) {
        if (gen >= 0)
            g_GenToCollect = gen;
        else
            gen = g_GenToCollect;
        for (int i = 0; i < gen; ++i) {
            auto* roots = g_GCGens[i].m_roots;
            if (roots->m_tableSize >= 17 && roots->m_tableSize > 16 * roots->m_usedCount) roots->Shrink();
        }
    } else {
        gen = g_GenToCollect;
    }
    MarkAndSweepGen(gen, g_GCframe, unbudgeted);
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
    if (GCFreeThreadInUse()) {
        WaitForGCThread();
        ProcessObjectDisposeList();
        ResetObjectGCList();
    }
    g_GenToCollect = 0;
    g_GCframe = 0;
    for (auto& g : g_GCGens) g.Reset();
}
