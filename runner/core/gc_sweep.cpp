// The reclaiming half of a collection: dispose functions, the sweep and the
// promotion with compaction. Sweep and compaction go on over as many steps as
// their budget needs; gc_collect.cpp drives them.
#include <climits>
#include <cstdio>

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/hash_map.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"

int g_GCphase = GC_PHASE_MARK;
int g_GCsweepcursor = 0;
int64_t g_GCsweepbudget = 500;

// The open sweep: the object count that lets it stop early, how many of those
// it has seen, and whether it found them all.
static int s_sweepLive = 0;
static int s_sweepSeen = 0;
static bool s_sweepStopped = false;
// Unmarked objects of older generations the open sweep has passed and kept.
static int s_sweepKeptOlder = 0;
// What a main-thread sweep defers until every swept object has been freed.
static GCContext s_sweepContext = {};

// The open compaction: the last index placed, the next to look at, the last one.
static int s_compactLast = 0;
static int s_compactCursor = 0;
static int s_compactHi = -1;

// Entries looked at between clock tests.
constexpr int kReclaimChunk = 256;

// ---------------------------------------------------------------------------
// Dispose functions
// ---------------------------------------------------------------------------

bool GCDisposeNamesExist()
{
    return Code_Variable_Find_Slot_From_Name(nullptr, "@@Dispose@@") >= 0 ||
           Code_Variable_Find_Slot_From_Name(nullptr, "dispose") >= 0;
}

// The dispose function of obj, or an unset value. Besides the object's own
// dispose lookup, a plain struct's "dispose" property is found here too, so
// that the only place a dispose runs is the collector's guarded pass: the
// object survives that collection and is freed by a later one only when the
// dispose left it unreachable.
static RValue FindDispose(VXObjectBase* obj)
{
    RValue d = VXObjectBase::GetDispose(obj);
    if (KIND_RValue(&d) != VALUE_UNSET || obj->m_objectKind != OBJKIND_STRUCT || obj->m_slotValues || !g_ShouldDispose)
        return d;
    const int id = Code_Variable_Find_Slot_From_Name(obj, "dispose");
    if (id < 0) return d;
    for (VXObjectBase* o = obj; o; o = o->m_protoObject) {
        RValue** cell = o->m_valueMap ? o->m_valueMap->Find(id) : nullptr;
        if (!cell || KIND_RValue(*cell) == VALUE_UNSET) continue;
        const RValue* v = *cell;
        if (KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_SCRIPTREF) COPY_RValue(&d, v);
        break;
    }
    return d;
}

bool GCRunDispose(VXObjectBase* obj)
{
    // Off while the runner shuts down: the modules a dispose method would call are gone. Without
    // the hook nothing can call the method, so nothing is worth keeping the object for.
    if (!g_ShouldDispose || !g_pfnGCCallDispose) return false;
    RValue d = FindDispose(obj);
    // Only a method counts: anything else could not be called, and would
    // abandon every collection that meets the object.
    if (KIND_RValue(&d) != VALUE_OBJECT || d.pObj == nullptr || d.pObj->m_objectKind != OBJKIND_SCRIPTREF) {
        FREE_RValue(&d);
        return false;
    }
    obj->m_objFlags |= OBJF_DISPOSED;
    g_pfnGCCallDispose(obj, &d);
    FREE_RValue(&d);
    return true;
}

// ---------------------------------------------------------------------------
// Sweep
// ---------------------------------------------------------------------------

static inline bool BitSet(const uint32_t* map, int i) { return (map[i >> 5] >> (i & 31)) & 1u; }

static void ReleaseTableIndex(VXObjectBase* o, int i)
{
    g_slotObjects.releaseSlot(o->m_tableIndex >= 0 ? o->m_tableIndex : i);
    o->m_tableIndex = -1;
}

// The dispose pass has already given every object this sweep frees its one
// chance, so nothing here calls a dispose.
static void FreeUnmarked(VXObjectBase* o, int i, int gen, bool checkSlot, CGCGeneration& g)
{
    if (checkSlot && o->m_tableIndex != i)
        std::printf("Entry in wrong slot - entry = %d, actual = %d\n", o->m_tableIndex, i);
    if (o->m_objFlags & OBJF_GC_ROOT_ENTRY)
        for (int r = 0; r <= gen; ++r) g_GCGens[r].RemoveRoot(o);
    if (o->m_objectKind == OBJKIND_SCRIPTREF) {
        VXObjectBase::Free(o, false);
    } else if (!GCFreeThreadInUse()) {
        if (o->m_objectKind == OBJKIND_ARRAY) {
            // Objects freed later in this sweep may still drop a count on
            // this array: its elements and storage go only after the sweep.
            VXObjectBase::PreFree(o);
            ReleaseTableIndex(o, i);
            VXObjectBase::ThreadFree(o, false, &s_sweepContext);
        } else {
            VXObjectBase::Free(o, false);
        }
    } else {
        VXObjectBase::PreFree(o);
        ReleaseTableIndex(o, i);
        AddObjectToGCFreeList(o);
    }
    ++g.m_objectsCollected;
}

// A plain object (kSlotPlain) on its way to the free thread: nothing of it is read here, so the
// sweep's cost does not grow with the cache misses of the objects it frees.
static inline void FreePlain(VXObjectBase* o, int i, CGCGeneration& g)
{
    g_slotObjects.releaseSlot(i);
    AddObjectToGCFreeList(o);
    ++g.m_objectsCollected;
}

// Frees the unmarked object o at index i when it belongs to the collected generations, from its
// table entry alone when the entry says it is plain and the free thread takes it.
static inline void SweepOne(VXObjectBase* o, int i, int gen, bool plainFree, bool checkSlot, CGCGeneration& g)
{
    const uint8_t info = g_slotObjects.m_info[i];
    if (plainFree && (info & kSlotPlain)) {
        if ((info & kSlotGenMask) <= gen) FreePlain(o, i, g);
        else ++s_sweepKeptOlder;
    } else if (o->m_generation <= gen) {
        FreeUnmarked(o, i, gen, checkSlot, g);
    } else {
        ++s_sweepKeptOlder;
    }
}

// Starts fetching the object at index i when the sweep will read it.
static inline void PrefetchForSweep(int i, int end, bool plainFree)
{
    if (i >= end || (i >> 5) >= g_GCMapSize || BitSet(g_pGCMap, i)) return;
    if (plainFree && (g_slotObjects.m_info[i] & kSlotPlain)) return;
    GCPrefetchObject(g_slotObjects.m_objects[i]);
}

void GCBeginSweep(int gen, int live)
{
    g_GCGens[gen].m_objectsCollected = 0;
    g_GCphase = GC_PHASE_SWEEP;
    g_GCsweepcursor = g_GCrangestart;
    s_sweepLive = live;
    s_sweepSeen = 0;
    s_sweepStopped = false;
    s_sweepKeptOlder = 0;
}

int GCSweepKeptOlder() { return s_sweepKeptOlder; }

bool GCSweepStep(int gen, int64_t deadline, bool unbudgeted)
{
    CGCGeneration& g = g_GCGens[gen];
    const int end = g_GCrangeend;
    if (g_GCsweepcursor >= end) return true;
    const int lastWord = (end - 1) >> 5;
    int i = g_GCsweepcursor;
    int sinceClock = 0;
    const bool plainFree = GCFreeThreadInUse();
    // Whole words first, counting what they hold, until every object of the
    // table has been seen: past that point the range holds nothing more.
    while (!s_sweepStopped && (i >> 5) < lastWord) {
        const int w = i >> 5;
        const uint32_t word = g_pGCMap[w];
        const int wordEnd = (w + 1) << 5;
        // The bits from i on: the marked ones are counted at once, the others looked at.
        const uint32_t from = ~0u << (i & 31);
        s_sweepSeen += __builtin_popcount(word & from);
        uint32_t unmarked = ~word & from;
        // A word costs a read, and each unmarked object a look at its entry; free indices cost
        // next to nothing.
        GCPaceAddWork(1);
        while (unmarked) {
            const int k = (w << 5) + __builtin_ctz(unmarked);
            unmarked &= unmarked - 1;
            // Swept objects lie anywhere in memory: fetch a little ahead the header of each one
            // the sweep will read; a marked or plain one is not read at all.
            PrefetchForSweep(k + 16, end, plainFree);
            // Each free may have grown the table; read it afresh.
            VXObjectBase* o = g_slotObjects.m_objects[k];
            if (!o) continue;
            ++s_sweepSeen;
            GCPaceAddWork(1);
            SweepOne(o, k, gen, plainFree, true, g);
        }
        i = wordEnd;
        if (s_sweepSeen >= s_sweepLive) s_sweepStopped = true;
        g_GCsweepcursor = i;
        sinceClock += 32;
        if (!unbudgeted && sinceClock >= kReclaimChunk) {
            sinceClock = 0;
            if (GCTimeNow() > deadline) return false;
        }
    }
    if (s_sweepStopped) {
        g_GCsweepcursor = end;
        return true;
    }
    GCPaceAddWork((end - i + 31) / 32);
    for (; i < end; ++i) {
        VXObjectBase* o = g_slotObjects.m_objects[i];
        if (o && !BitSet(g_pGCMap, i)) SweepOne(o, i, gen, plainFree, false, g);
    }
    g_GCsweepcursor = end;
    return true;
}

void GCNoteSweepBirth(VXObjectBase* obj)
{
    const int i = obj->m_tableIndex;
    if (i < g_GCsweepcursor || i >= g_GCrangeend || (i >> 5) >= g_GCMapSize) return;
    // Ahead of the sweep: marked, and counted among the objects it will see.
    g_pGCMap[i >> 5] |= 1u << (i & 31);
    ++s_sweepLive;
}

void GCFinishSweep()
{
    if (GCFreeThreadInUse()) KickOffGCThread();
    else GCProcessContext(s_sweepContext);
}

bool GCIsCondemned(const VXObjectBase* obj)
{
    if (g_GCstate != 1 || g_GCphase != GC_PHASE_SWEEP || obj == nullptr) return false;
    const int i = obj->m_tableIndex;
    return i >= g_GCsweepcursor && i < g_GCrangeend && i < g_GCMapSize * 32 && !BitSet(g_pGCMap, i) &&
           obj->m_generation <= g_GCcollectinggen;
}

// ---------------------------------------------------------------------------
// Promotion and compaction
// ---------------------------------------------------------------------------

void GCBeginCompaction(int gen)
{
    for (int g = gen - 2; g >= 0; --g) {
        auto* roots = g_GCGens[g].m_roots;
        for (int e = 0; e < roots->m_tableSize; ++e) {
            if (roots->m_table[e].hash <= 0) continue;
            VXObjectBase* r = roots->m_table[e].k;
            GCForgetRootMapEntry(r, g);
            g_GCGens[g + 1].AddRoot(r);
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
    if (hi >= g_slotObjects.m_size) hi = g_slotObjects.m_size - 1;
    g_GCphase = GC_PHASE_COMPACT;
    s_compactLast = lo - 1;
    s_compactCursor = lo;
    s_compactHi = hi;
    // Objects made while the compaction is open must not land where it places the ones it moves:
    // anywhere below its cursor. Ahead of it they are moved, and promoted, like the others; keeping
    // them out of the whole range instead put them above it, where the next range began, so that
    // the range and the table crept up at every compaction.
    g_GCreservedstart = lo <= hi ? lo : 0;
    g_GCreservedend = g_GCreservedstart;
}

bool GCCompactStep(int gen, int64_t deadline, bool unbudgeted)
{
    VXSlot<VXObjectBase>& t = g_slotObjects;
    int sinceClock = 0;
    for (; s_compactCursor <= s_compactHi; ++s_compactCursor) {
        if (++sinceClock >= kReclaimChunk) {
            sinceClock = 0;
            GCPaceAddWork(kReclaimChunk / 32);
            if (!unbudgeted && GCTimeNow() > deadline) {
                g_GCreservedend = s_compactCursor;
                return false;
            }
        }
        const int k = s_compactCursor;
        VXObjectBase* o = t.m_objects[k];
        if (!o) continue;
        // Each object is read and most are moved.
        GCPaceAddWork(1);
        if (o->m_generation < gen - 1) ++o->m_generation;
        // Every index between the last placed and k is free: objects below k
        // have been placed at or below it, and new objects keep out of what the cursor passed.
        const int l = s_compactLast + 1;
        const uint8_t info = t.m_info[k];
        if (l < k) {
            o->m_tableIndex = l;
            t.m_objects[l] = o;
            t.m_objects[k] = nullptr;
            t.m_info[k] = 0;
            s_compactLast = l;
        } else {
            s_compactLast = k;
        }
        if (info & kSlotPlain) t.NotePlain(o->m_tableIndex, o->m_generation);
        g_GCGens[o->m_generation].UpdateRange(o->m_tableIndex);
    }
    // The free-index stack names indices the move has reused. The search for free ones goes on
    // from just past the objects placed, not from where the last object made meanwhile landed:
    // new ones taken from higher up would lift the young generations' range, and the table, at
    // every compaction.
    t.m_freeCount = 0;
    if (s_compactLast + 1 < t.m_size) t.m_searchHint = s_compactLast + 1;
    return true;
}

int GCEffectiveGeneration(const VXObjectBase* obj)
{
    const int g = obj->m_generation;
    if (g_GCstate != 1 || g_GCphase != GC_PHASE_COMPACT) return g;
    const int i = obj->m_tableIndex;
    return (i >= s_compactCursor && i <= s_compactHi && g < g_GCcollectinggen - 1) ? g + 1 : g;
}
