// Generations, root sets, the write barrier, the grey list and the context stack.
#include "runner/core/gc.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "runner/core/gc_internal.h"
#include "runner/core/gc_let_go.h"
#include "runner/core/hash_map.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"

using RootMap = CHashMap<VXObjectBase*, VXObjectBase*, 4>;

bool g_fGarbageCollection = true;
int g_NewObjGCgen = 0;
int g_GCstate = 0;
int g_GCcollectinggen = 0;
int g_GCrangestart = 0;
int g_GCrangeend = 0;
int g_GCreservedstart = 0;
int g_GCreservedend = 0;
int g_MaxGen = GC_NUM_GENERATIONS;
bool g_IgnoreGen = true;
int g_objectstouched = 0;
float g_GCinitialcollectionefficiency = 4096.0f;

GCRefEntry** g_pGCRefChunks = nullptr;
static int s_refChunkSlots = 0;
int g_numGCRefs = 0;
int g_maxGCRefs = 0;
int g_consideringGCRef = 0;

VXObjectBase** g_ContextStack = nullptr;
int g_ContextStackTop = 0;
int g_ContextStackMax = 0;

CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

// ---------------------------------------------------------------------------

CGCGeneration::CGCGeneration()
    : m_roots(new RootMap()),
      m_dynamicRoots(nullptr),
      m_dynamicRootCount(0),
      m_dynamicRootCapacity(0),
      m_genIndex(0),
      m_minIndex(INT32_MAX),
      m_maxIndex(-1),
      m_lastFrame(-1),
      m_baseTouched(0),
      m_baseCollected(0),
      m_objectsTouched(0),
      m_objectsCollected(0),
      m_efficiency(g_GCinitialcollectionefficiency),
      m_prevMaxAge(0),
      m_maxAge(0),
      m_nextGenHint(0),
      m_traversalTime(0),
      m_classStats(nullptr),
      m_classStatCount(0),
      m_classStatCapacity(0)
{
}

// Puts container into the root maps of generations g to cg - 1. Stores of young objects into old
// containers (a room adding its thousands of instances to the global object container, instances
// replacing what they hold every step) find their container there already nearly every time:
// its flags say so without a probe of each map.
static void Remember(VXObjectBase* container, int g, int cg)
{
    const uint32_t bits = GCRootMapBits(g, cg);
    if ((container->m_objFlags & bits) == bits) return;
    for (int i = g; i < cg; ++i) g_GCGens[i].AddRoot(container);
}

// The generation whose root map this is, for the map bits of its members (gc_internal.h); -1 for a
// generation object outside the collector's own, which keeps no bits.
static int MapGeneration(const CGCGeneration* g)
{
    const ptrdiff_t i = g - g_GCGens;
    return i >= 0 && i < GC_NUM_GENERATIONS ? static_cast<int>(i) : -1;
}

CGCGeneration::~CGCGeneration()
{
    delete m_roots;
    m_roots = nullptr;
    VXFree(m_dynamicRoots);
    m_dynamicRoots = nullptr;
    ResetClassStats();
}

void CGCGeneration::Reset()
{
    m_dynamicRootCount = 0;
    if (const int gen = MapGeneration(this); gen >= 0)
        for (int e = 0; e < m_roots->m_tableSize; ++e)
            if (m_roots->m_table[e].hash > 0) GCForgetRootMapEntry(m_roots->m_table[e].k, gen);
    m_roots->Clear();
    m_minIndex = INT32_MAX;
    m_maxIndex = -1;
    m_lastFrame = -1;
    m_baseTouched = 0;
    m_baseCollected = 0;
    m_objectsTouched = 0;
    m_objectsCollected = 0;
    m_efficiency = g_GCinitialcollectionefficiency;
    m_prevMaxAge = 0;
    m_maxAge = 0;
    m_nextGenHint = 0;
}

void CGCGeneration::AddRoot(VXObjectBase* obj)
{
    if (!obj) return;
    obj->m_objFlags |= OBJF_GC_ROOT_ENTRY;
    // The sweep that frees it must take it out of the root maps.
    g_slotObjects.ForgetPlain(obj->m_tableIndex);
    m_roots->Insert(obj, obj);
    if (const int gen = MapGeneration(this); gen >= 0) obj->m_objFlags |= GCRootMapBits(gen, gen + 1);
}

void CGCGeneration::RemoveRoot(VXObjectBase* obj)
{
    // Where it was in no entry, its bit is clear already.
    if (!m_roots->Delete(obj)) return;
    if (const int gen = MapGeneration(this); gen >= 0) GCForgetRootMapEntry(obj, gen);
}

bool CGCGeneration::IsRoot(VXObjectBase* obj) const { return m_roots->FindPosition(obj) >= 0; }

void CGCGeneration::AddDynamicRoot(VXObjectBase* obj, bool force)
{
    if (!obj) return;
    if (!force && obj->m_generation != m_genIndex) return;
    if (m_dynamicRootCount >= m_dynamicRootCapacity) {
        m_dynamicRootCapacity = m_dynamicRootCapacity ? m_dynamicRootCapacity * 2 : 1;
        m_dynamicRoots =
            static_cast<VXObjectBase**>(VXRealloc(m_dynamicRoots, sizeof(VXObjectBase*) * m_dynamicRootCapacity));
    }
    m_dynamicRoots[m_dynamicRootCount++] = obj;
}

void CGCGeneration::AddClassStat(const char* name)
{
    for (int i = 0; i < m_classStatCount; ++i) {
        const char* n = m_classStats[i].name;
        if ((n == nullptr && name == nullptr) || (n && name && strcmp(n, name) == 0)) {
            ++m_classStats[i].count;
            return;
        }
    }
    if (m_classStatCount >= m_classStatCapacity) {
        m_classStatCapacity = m_classStatCapacity ? m_classStatCapacity * 2 : 1;
        m_classStats = static_cast<GCClassStat*>(VXRealloc(m_classStats, sizeof(GCClassStat) * m_classStatCapacity));
    }
    m_classStats[m_classStatCount].name = name ? VXStrDup(name) : nullptr;
    m_classStats[m_classStatCount].count = 1;
    ++m_classStatCount;
}

void CGCGeneration::ResetClassStats()
{
    for (int i = 0; i < m_classStatCount; ++i) VXStrFree(m_classStats[i].name);
    VXFree(m_classStats);
    m_classStats = nullptr;
    m_classStatCount = 0;
    m_classStatCapacity = 0;
}

// ---------------------------------------------------------------------------

int GetNewObjGCGen() { return g_NewObjGCgen; }

void GCRegisterNewObject(VXObjectBase* obj)
{
    obj->m_tableIndex = g_slotObjects.allocSlot(obj);
    if (g_fGarbageCollection) {
        obj->m_generation = GetNewObjGCGen();
        obj->m_birthStamp = VXObjectBase::ms_currentCounter;
        g_GCGens[obj->m_generation].UpdateRange(obj->m_tableIndex);
        GCNoteBirth(obj);
    }
}

void GCNoteBirth(VXObjectBase* obj)
{
    if (g_GCstate != 1) return;
    if (g_GCphase == GC_PHASE_SWEEP) {
        GCNoteSweepBirth(obj);
        return;
    }
    if (g_GCphase != GC_PHASE_MARK) return;
    // Everything it will hold arrives through the barrier, which queues what
    // a marked container receives.
    obj->m_markStamp = VXObjectBase::ms_currentCounter;
    const int i = obj->m_tableIndex;
    if (i >= 0 && (i >> 5) < g_GCMapSize) g_pGCMap[i >> 5] |= 1u << (i & 31);
}

static inline bool InExaminedRange(const VXObjectBase* obj)
{
    return obj->m_tableIndex >= g_GCrangestart && obj->m_tableIndex < g_GCrangeend;
}

static inline bool MarkedThisEpoch(const VXObjectBase* obj)
{
    return static_cast<uint32_t>(obj->m_markStamp) >= static_cast<uint32_t>(VXObjectBase::ms_currentCounter);
}

// After marking every reachable object is marked and nothing unreachable can
// be stored, so there is nothing left to queue: only the root sets change,
// with the generations an open promotion is about to give.
static void RememberDuringReclaim(VXObjectBase* container, VXObjectBase* stored)
{
    const int g = GCEffectiveGeneration(stored);
    const int cg = GCEffectiveGeneration(container);
    if (g < cg) Remember(container, g, cg);
}

void DeterminePotentialRoot(VXObjectBase* container, VXObjectBase* stored)
{
    if (container == nullptr || stored == nullptr || !g_fGarbageCollection) return;
    if (g_GCstate == 1 && g_GCphase != GC_PHASE_MARK) {
        RememberDuringReclaim(container, stored);
        return;
    }

    bool queued = false;
    if (g_GCstate == 1 && InExaminedRange(stored) && !MarkedThisEpoch(stored) &&
        stored->m_generation <= g_GCcollectinggen) {
        // A container that is in range and still unmarked reaches stored when it is marked.
        if (MarkedThisEpoch(container) || !InExaminedRange(container)) {
            AddGCRefObj(stored, false);
            queued = true;
        }
    }

    const int g = stored->m_generation;
    const int cg = container->m_generation;
    if (cg <= g) return;

    // The older container is remembered, not the stored object: a collection
    // then keeps only what the container still holds when it is marked, so a
    // young object that was overwritten dies with its generation instead of
    // staying a root until a promotion.
    if (g_GCstate == 1 && !queued && InExaminedRange(stored) && !MarkedThisEpoch(stored) && g <= g_GCcollectinggen)
        AddGCRefObj(stored, false);
    Remember(container, g, cg);
}

void GCNoteValuesMoved(VXObjectBase* container, const RValue* values, int count)
{
    if (!container || !g_fGarbageCollection) return;
    for (int i = 0; i < count; ++i)
        if (GCHoldsCollectable(&values[i])) DeterminePotentialRoot(container, static_cast<VXObjectBase*>(values[i].ptr));
}

void RemoveGCRoot(VXObjectBase* obj)
{
    if (!obj) return;
    // An open promotion may already have moved the object's entries one map up.
    const int gen = GCEffectiveGeneration(obj);
    const int top = gen < GC_NUM_GENERATIONS ? gen : GC_NUM_GENERATIONS - 1;
    for (int g = 0; g <= top; ++g) g_GCGens[g].RemoveRoot(obj);
}

// The entries below the object's own generation are not only the root it was: the barrier made
// them when it was given younger objects, and they are all that keeps those alive while the object
// waits, unreachable or not, for a collection of its own generation. Dropping them would let a
// young collection free what it holds, and the collection that frees it would then read that
// freed memory as it releases its variables. They go as every remembered entry goes: found stale
// by a collection of the object's generation, or removed by the sweep that frees it.
void GCLetGoRoot(VXObjectBase* obj)
{
    if (!obj) return;
    for (int g = GCEffectiveGeneration(obj); g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].RemoveRoot(obj);
}

void PushContextStack(VXObjectBase* obj)
{
    if (!g_fGarbageCollection) return;
    if (g_ContextStackTop >= g_ContextStackMax) {
        g_ContextStackMax = g_ContextStackMax ? g_ContextStackMax * 2 : 1;
        g_ContextStack =
            static_cast<VXObjectBase**>(VXRealloc(g_ContextStack, sizeof(VXObjectBase*) * g_ContextStackMax));
    }
    g_ContextStack[g_ContextStackTop++] = obj;
}

int PopContextStack(int n)
{
    g_ContextStackTop = n >= g_ContextStackTop ? 0 : g_ContextStackTop - n;
    return g_ContextStackTop;
}

VXObjectBase* GetContextStackTop() { return g_ContextStackTop > 0 ? g_ContextStack[g_ContextStackTop - 1] : nullptr; }

// ---------------------------------------------------------------------------

void _GrowGCRefs()
{
    const int chunks = g_maxGCRefs / GC_REF_CHUNK;
    if (chunks >= s_refChunkSlots) {
        s_refChunkSlots = s_refChunkSlots ? s_refChunkSlots * 2 : 8;
        g_pGCRefChunks = static_cast<GCRefEntry**>(VXRealloc(g_pGCRefChunks, sizeof(GCRefEntry*) * s_refChunkSlots));
    }
    g_pGCRefChunks[chunks] = static_cast<GCRefEntry*>(VXAlloc(sizeof(GCRefEntry) * GC_REF_CHUNK));
    g_maxGCRefs += GC_REF_CHUNK;
}

static void PushGCRef(VXObjectBase* obj, bool ignoreGeneration, int resumeAt)
{
    if (g_numGCRefs >= g_maxGCRefs) _GrowGCRefs();
    GCRefEntry& e = GCRefAt(g_numGCRefs++);
    e.obj = obj;
    e.ignoreGeneration = ignoreGeneration;
    e.resumeAt = resumeAt;
}

void AddGCRefObj(VXObjectBase* obj, bool ignoreGeneration)
{
    if ((obj->m_objFlags & OBJF_MARK_QUEUED) || MarkedThisEpoch(obj)) return;
    if (!ignoreGeneration && obj->m_generation > g_MaxGen) return;
    obj->m_objFlags |= OBJF_MARK_QUEUED;
    PushGCRef(obj, ignoreGeneration, 0);
}

void AddGCRefRValue(RValue* v)
{
    if (GCHoldsCollectable(v)) AddGCRefObj(static_cast<VXObjectBase*>(v->ptr), false);
}

void GCQueueArrayRest(VXObjectBase* array, int resumeAt) { PushGCRef(array, false, resumeAt); }

void GCQueueValues(RValue* values, int count, int readable, bool fresh)
{
    // Queuing reads each value's object: fetch those a little ahead, past the
    // end of this run when more values follow it, so that the next run of a
    // long array finds its first values on their way.
    constexpr int kAhead = 32;
    if (fresh)
        for (int i = 0; i < kAhead && i < readable; ++i) GCPrefetchHeld(&values[i]);
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < readable) GCPrefetchHeld(&values[i + kAhead]);
        AddGCRefRValue(&values[i]);
    }
}

void ResetGCRefs()
{
    for (int i = g_consideringGCRef; i < g_numGCRefs; ++i) GCRefAt(i).obj->m_objFlags &= ~OBJF_MARK_QUEUED;
    g_numGCRefs = 0;
}

void RVALUE_GC(RValue* v, uint32_t*, int)
{
    if (GCHoldsCollectable(v)) AddGCRefObj(static_cast<VXObjectBase*>(v->ptr), false);
}

void RVALUE_GC_THISONLY(RValue* v, uint32_t* bitmap, int bitCount)
{
    const uint32_t k = KIND_RValue(v);
    if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->ptr)
        static_cast<VXObjectBase*>(v->ptr)->MarkThisOnly4GC(bitmap, bitCount);
}

void RVALUE_GC_ADDROOT(RValue* v, CGCGeneration* gen)
{
    const uint32_t k = KIND_RValue(v);
    if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->ptr)
        gen->AddDynamicRoot(static_cast<VXObjectBase*>(v->ptr), true);
}
