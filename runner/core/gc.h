// The generational collector: generations and their root sets, the write
// barrier, the grey list, the context stack, the driver and the free thread.
//
// Every store of an object or array reference into another script object must
// run DeterminePotentialRoot(container, stored); generic value copies take the
// container from the context stack, so code that writes values into an object
// pushes it first (see GCContextGuard). runner/core/README.md has the rules.
#pragma once

#include <cstdint>

struct RValue;
class VXObjectBase;
struct RefDynamicArrayOfRValue;
template <typename K, typename V, int N>
class CHashMap;

constexpr int GC_NUM_GENERATIONS = 5;
constexpr int GC_NUM_OBJECT_KINDS = 23;

// ---------------------------------------------------------------------------
// Generations
// ---------------------------------------------------------------------------

struct GCClassStat {
    char* name;
    uint32_t count;
};

class CGCGeneration {
public:
    CGCGeneration();
    ~CGCGeneration();
    CGCGeneration(const CGCGeneration&) = delete;
    CGCGeneration& operator=(const CGCGeneration&) = delete;

    void Reset();
    void ResetDynamicRoots() { m_dynamicRootCount = 0; }
    void AddRoot(VXObjectBase* obj);
    void RemoveRoot(VXObjectBase* obj);
    bool IsRoot(VXObjectBase* obj) const;
    void AddDynamicRoot(VXObjectBase* obj, bool force);
    void UpdateRange(int index)
    {
        if (index < m_minIndex) m_minIndex = index;
        if (index > m_maxIndex) m_maxIndex = index;
    }
    void AddClassStat(const char* name);
    void ResetClassStats();

    CHashMap<VXObjectBase*, VXObjectBase*, 4>* m_roots;
    VXObjectBase** m_dynamicRoots;
    int32_t m_dynamicRootCount;
    int32_t m_dynamicRootCapacity;
    int32_t m_genIndex;
    int32_t m_minIndex;
    int32_t m_maxIndex;
    int32_t m_lastFrame;
    int32_t m_baseTouched;
    int32_t m_baseCollected;
    int32_t m_objectsTouched;
    int32_t m_objectsCollected;
    float m_efficiency;
    int32_t m_prevMaxAge;
    int32_t m_maxAge;
    int32_t m_nextGenHint;
    int64_t m_traversalTime;
    GCClassStat* m_classStats;
    int32_t m_classStatCount;
    int32_t m_classStatCapacity;
};

extern CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

inline void GC_UpdateRange(int gen, int index) { g_GCGens[gen].UpdateRange(index); }

// ---------------------------------------------------------------------------
// Collector state shared with the object base
// ---------------------------------------------------------------------------

extern bool g_fGarbageCollection;  // false: no registration, no barrier, no collection
extern int g_NewObjGCgen;  // generation given to new objects
extern int g_GCstate;  // 1 while a collection is in progress
extern int g_GCcollectinggen;
extern int g_GCrangestart;  // examined object-table range (end exclusive)
extern int g_GCrangeend;
// The indices new objects must keep out of (end exclusive): the range an
// open compaction places objects in; empty otherwise. While marking or
// sweeping, new objects may take any free index: they are born marked.
extern int g_GCreservedstart;
extern int g_GCreservedend;
extern int g_MaxGen;  // objects above it are neither queued nor marked
extern bool g_IgnoreGen;  // one-shot: the next Mark4GC may mark above g_MaxGen
extern int g_objectstouched;
extern float g_GCinitialcollectionefficiency;

// What the collection in progress (g_GCstate 1) is doing. Marking includes the
// dispose pass; sweeping and, for generation 2 and older, promotion with
// compaction follow, each spread over steps within g_GCsweepbudget. Objects
// made meanwhile are born marked; unmarked objects of the collected
// generations in the part of the examined range an open sweep has not reached
// are unreachable and only waiting to be freed.
enum GCPhase { GC_PHASE_MARK = 0, GC_PHASE_SWEEP = 1, GC_PHASE_COMPACT = 2 };
extern int g_GCphase;
extern int g_GCsweepcursor;  // next object-table index the open sweep looks at

// Whether obj is unreachable and waiting in an open sweep. Whatever can hand
// an unreachable object back to scripts (weak references) asks first.
bool GCIsCondemned(const VXObjectBase* obj);
// obj's generation as the open promotion will leave it: objects it has not
// reached yet count one generation older already, so stores between them and
// those it has passed are remembered as after the promotion.
int GCEffectiveGeneration(const VXObjectBase* obj);

// The grey list.
struct GCRefEntry {
    VXObjectBase* obj;
    bool ignoreGeneration;
    // For a long array already marked: the element its queuing goes on from
    // (0 for an ordinary entry). Each entry queues a bounded slice, so one
    // array cannot hold a marking step past its budget.
    int32_t resumeAt;
};
// Kept in fixed chunks that stay allocated: growing one flat array would
// copy it, and touch its fresh pages, inside a marking step.
constexpr int GC_REF_CHUNK = 4096;
extern GCRefEntry** g_pGCRefChunks;
inline GCRefEntry& GCRefAt(int i) { return g_pGCRefChunks[i / GC_REF_CHUNK][i % GC_REF_CHUNK]; }
extern int g_numGCRefs;
extern int g_maxGCRefs;  // entries the chunks hold
extern int g_consideringGCRef;

// The context stack: the objects currently being written into.
extern VXObjectBase** g_ContextStack;
extern int g_ContextStackTop;
extern int g_ContextStackMax;

int GetNewObjGCGen();
// Gives a newly constructed object its object-table index and, with the
// collector on, its generation, birth stamp and place in the generation's
// index range. Constructors of classes derived from VXObjectBase call it.
void GCRegisterNewObject(VXObjectBase* obj);
// Marks an object made while a collection is marking or sweeping, so that it
// is neither traced nor swept by that collection. Every place that gives an object its
// table index calls it afterwards.
void GCNoteBirth(VXObjectBase* obj);
void DeterminePotentialRoot(VXObjectBase* container, VXObjectBase* stored);
// After values are moved in place within container (an array's tail shifted down over deleted
// elements): each move is a store. A long array is marked a slice at a time, so a value moved from
// a slice not yet marked into one already marked would otherwise never be found.
void GCNoteValuesMoved(VXObjectBase* container, const RValue* values, int count);
void RemoveGCRoot(VXObjectBase* obj);
void PushContextStack(VXObjectBase* obj);
int PopContextStack(int n);
VXObjectBase* GetContextStackTop();

void AddGCRefObj(VXObjectBase* obj, bool ignoreGeneration);
void AddGCRefRValue(RValue* v);
void ResetGCRefs();
void _GrowGCRefs();  // adds one chunk
void RVALUE_GC(RValue* v, uint32_t* bitmap, int bitCount);
void RVALUE_GC_THISONLY(RValue* v, uint32_t* bitmap, int bitCount);
void RVALUE_GC_ADDROOT(RValue* v, CGCGeneration* gen);

// Pushes an object on the context stack for one scope; pops it even when a
// script error unwinds through the scope. Pops only what it pushed.
class GCContextGuard {
public:
    explicit GCContextGuard(VXObjectBase* obj) : m_pushed(g_fGarbageCollection) { PushContextStack(obj); }
    ~GCContextGuard()
    {
        if (m_pushed) PopContextStack(1);
    }
    GCContextGuard(const GCContextGuard&) = delete;
    GCContextGuard& operator=(const GCContextGuard&) = delete;

private:
    bool m_pushed;
};

// ---------------------------------------------------------------------------
// The free thread's context: what it could not release itself
// ---------------------------------------------------------------------------

struct GCContext {
    RValue* m_freedCellsHead;  // value cells returned by the free thread
    RValue* m_freedCellsTail;
    RValue** m_releaseValues;  // strings and arrays the main thread drops
    bool* m_releaseCellFlags;  // the entry is a pool cell to return afterwards
    int32_t m_releaseCapacity;
    int32_t m_releaseCount;
    RefDynamicArrayOfRValue** m_deadArrays;  // arrays deleted on the main thread
    int32_t m_deadArrayCapacity;
    int32_t m_deadArrayCount;

    void AddReleaseValue(RValue* v, bool isCell);
    void AddArrayToFree(RefDynamicArrayOfRValue* array);
    // Links a released value cell into the context's chain (first pushed = tail).
    void AddFreedCell(RValue* cell);
};

extern GCContext g_GCContext;

// Free-function forms used by the object base's variable release.
inline void GCContext_AddRelease(GCContext* ctx, RValue* v, bool isCell) { ctx->AddReleaseValue(v, isCell); }
inline void GCContext_AddFreedCell(GCContext* ctx, RValue* cell) { ctx->AddFreedCell(cell); }

// Asked by VXObjectBase::Free where a plain struct's "dispose" would run;
// answers whether the free may go on. A dispose runs only in the collector's
// dispose pass, which keeps the object for one more collection so that a
// dispose that stores the object somewhere cannot leave a reference to a
// pooled object. So Free never calls one itself and always goes on.
bool GCDisposeBeforeFree(VXObjectBase* obj);

// Used by the base marking and release of the object base.
class CWeakRef;
void GC_MarkScriptRefChildren(VXObjectBase* scriptRef);  // queues scope, bound self, statics
void WeakRef_ClearTarget(CWeakRef* ref);  // the target is being freed

// Per-kind lists of pooled objects freed by the free thread, spliced in front
// of the object pools by ResetObjectGCList on the main thread.
extern VXObjectBase* g_pObjectGCFreeList[GC_NUM_OBJECT_KINDS];
extern VXObjectBase* g_pObjectGCFreeListTail[GC_NUM_OBJECT_KINDS];

// ---------------------------------------------------------------------------
// Tunables and driver
// ---------------------------------------------------------------------------

extern int64_t g_GC_opt_targetframeexectime;  // marking budget per step, microseconds
extern int64_t g_GCsweepbudget;  // sweep and compaction budget per step, microseconds
extern int g_GCrefchunksize;
extern float g_GCminrefstotestmul;
extern float g_GCrefstotestblend;
extern float g_GCminrefstotest;
extern int g_GClastnumslotobjects;
extern int g_GCobjectthresh;
extern int64_t g_GCexecutiontimethresh;
extern float g_GCgrowththresh;
extern float g_GCefficiencythresh;
extern float g_GCefficiencythreshscale;
extern float g_GCefficiencyupscale;
extern float g_GCtimescalethresh;
extern double g_GCThreadFuncWaitMargin;
extern double g_GCThreadFuncWaitBlend;
extern bool g_UseMultithreadedGC;
extern bool g_TargetMultithreadedGC;
extern bool g_fDoGC;
extern bool g_fForceSingleGC;

extern int g_GenToCollect;
extern int g_LastGenCollected;
extern int g_GCframe;
extern bool g_fDidGC;
extern uint32_t* g_pGCMap;
extern int g_GCMapSize;
extern int64_t g_GCThreadExecutionTime;

void DoGenerationalGC(int gen);
void DoFullGC();
void MarkAndSweepGen(int gen, int frame, bool unbudgeted);
void ResetGC();
void FreeAllObjects();

void AddObjectToGCFreeList(VXObjectBase* obj);
void ResetObjectGCList();
void AddObjectToDisposeList(VXObjectBase* obj);
void ProcessObjectDisposeList();

void StartGCThread();
void EndGCThread();
void KickOffGCThread();
bool IsGCThreadDone();
void WaitForGCThread();

// Objects swept for the free thread and waiting on it (read by statistics).
int GCPendingFreeCount();

// ---------------------------------------------------------------------------
// Seams filled by later modules. Each is optional: the collector works without
// them, it then has no dynamic roots and calls no dispose functions.
// ---------------------------------------------------------------------------

// Adds the running room's dynamic roots (layer manager's script instance,
// camera manager, debugger dummy instance) to gen with AddDynamicRoot(.., true).
// Called only while a room is running.
extern void (*g_pfnGCAddDynamicRoots)(CGCGeneration* gen);
// Whether a room is running (dynamic roots are gathered only then).
extern bool (*g_pfnGCRunning)();
// Adds the objects engine tables hold for as long as they hold them (the proxies of the script
// data structures) to gen with AddDynamicRoot(.., true), at every marking pass, room or not.
extern void (*g_pfnGCAddTableRoots)(CGCGeneration* gen);
// Calls fn (a method value) with obj as self, no other and no arguments.
extern void (*g_pfnGCCallDispose)(VXObjectBase* obj, RValue* fn);
// Clears the other modules' references to the global objects at shut-down.
extern void (*g_pfnGCForgetGlobals)();
