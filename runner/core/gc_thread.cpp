// The free thread ("GC Thread") and the handover of swept objects.
//
// The main thread hands over a batch by publishing g_ObjectGCbuildframe + 1;
// the free thread answers with g_ObjectGCcleanframe + 1 once the batch is
// released. Each counter is written by one side only (a plain load and store,
// never a read-modify-write), published with release and read with acquire, so
// everything written before an increment is visible to the side that sees it.
// While a batch is out, the main thread touches neither the batch, the context
// nor the free-thread lists.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/memory.h"
#include "runner/core/mutex.h"
#include "runner/core/object_base.h"
#include "runner/core/threads.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/core/value_pool.h"

double g_GCThreadFuncWaitMargin = 0.7;
double g_GCThreadFuncWaitBlend = 0.02;
bool g_UseMultithreadedGC = true;
bool g_TargetMultithreadedGC = true;
int64_t g_GCThreadExecutionTime = 0;

GCContext g_GCContext = {};
VXObjectBase* g_pObjectGCFreeList[GC_NUM_OBJECT_KINDS] = {};
VXObjectBase* g_pObjectGCFreeListTail[GC_NUM_OBJECT_KINDS] = {};

// The batch of swept objects, in fixed chunks that are kept for the next
// batch: one growing array would be copied, and its fresh pages touched, in
// whichever sweep step happened to outgrow it.
constexpr int kBatchChunk = 4096;
static VXObjectBase*** g_pObjectsToGC = nullptr;
static int g_ObjectsToGCChunks = 0;
static int g_ObjectsToGCChunkCapacity = 0;
static int g_ObjectsToGCSize = 0;
static int g_ObjectsToGCSizeSnapshot = 0;
static std::atomic<int32_t> g_ObjectGCbuildframe{0};
static std::atomic<int32_t> g_ObjectGCcleanframe{0};

static VXObjectBase** g_pObjectsToDispose = nullptr;
static int g_ObjectsToDisposeSize = 0;
static int g_ObjectsToDisposeCapacity = 0;

static CThread* g_pGCThread = nullptr;

// The free thread sleeps here between batches: woken by a handover or a stop, never by polling.
// Its paced waits are real time whatever the game's clock, since a fixed clock never advances
// while the main thread is idle and a wait on it would spin a whole core.
// Never destroyed: a program may end with the thread still waiting on them.
static std::mutex& s_wakeLock = *new std::mutex;
static std::condition_variable& s_wake = *new std::condition_variable;
static bool s_wakeStop = false;

static bool BatchPending()
{
    return g_ObjectGCcleanframe.load(std::memory_order_relaxed) < g_ObjectGCbuildframe.load(std::memory_order_acquire);
}

// Waits up to `us` of real time (none when 0), then, if no batch has come, until one does or
// the thread is asked to stop.
static void SleepUntilBatch(int64_t us)
{
    std::unique_lock<std::mutex> lock(s_wakeLock);
    if (us > 0) s_wake.wait_for(lock, std::chrono::microseconds(us), [] { return s_wakeStop; });
    s_wake.wait(lock, [] { return s_wakeStop || BatchPending(); });
}

// A moment's pause in a spin, without giving up the processor.
static inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
// The free thread's own copy of the execution time; published by the main
// thread's reads of g_GCThreadExecutionTime only through the clean counter.
static std::atomic<int64_t> s_threadExecTime{0};

int64_t GCTimeNow() { return Timing_Time(); }

bool GCFreeThreadInUse() { return g_UseMultithreadedGC && g_pGCThread != nullptr; }

// The game timer belongs to the main thread; the free thread paces itself by the rate the main
// thread last handed over here.
static std::atomic<int> s_threadFrameRate{30};

void GCNoteFrameRate(double fps)
{
    s_threadFrameRate.store(fps < 2.0 ? 1 : static_cast<int>(fps), std::memory_order_relaxed);
}

int GCPendingFreeCount() { return g_ObjectsToGCSize; }

// ---------------------------------------------------------------------------

template <typename T>
static void GrowArray(T*& items, int& capacity)
{
    capacity = capacity ? capacity * 2 : 1;
    items = static_cast<T*>(VXRealloc(items, sizeof(T) * capacity));
}

void GCContext::AddReleaseValue(RValue* v, bool isCell)
{
    if (m_releaseCount >= m_releaseCapacity) {
        int cap = m_releaseCapacity;
        GrowArray(m_releaseValues, cap);
        int cap2 = m_releaseCapacity;
        GrowArray(m_releaseCellFlags, cap2);
        m_releaseCapacity = cap;
    }
    m_releaseValues[m_releaseCount] = v;
    m_releaseCellFlags[m_releaseCount] = isCell;
    ++m_releaseCount;
}

void GCContext::AddArrayToFree(RefDynamicArrayOfRValue* array)
{
    if (m_deadArrayCount >= m_deadArrayCapacity) GrowArray(m_deadArrays, m_deadArrayCapacity);
    m_deadArrays[m_deadArrayCount++] = array;
}

void GCContext::AddFreedCell(RValue* cell)
{
    *reinterpret_cast<RValue**>(cell) = m_freedCellsHead;
    if (m_freedCellsHead == nullptr) m_freedCellsTail = cell;
    m_freedCellsHead = cell;
}

bool GCDisposeBeforeFree(VXObjectBase*) { return true; }

// ---------------------------------------------------------------------------

void AddObjectToGCFreeList(VXObjectBase* obj)
{
    if (!obj) return;
    const int chunk = g_ObjectsToGCSize / kBatchChunk;
    if (chunk >= g_ObjectsToGCChunks) {
        if (g_ObjectsToGCChunks >= g_ObjectsToGCChunkCapacity) GrowArray(g_pObjectsToGC, g_ObjectsToGCChunkCapacity);
        g_pObjectsToGC[g_ObjectsToGCChunks++] =
            static_cast<VXObjectBase**>(VXAlloc(sizeof(VXObjectBase*) * kBatchChunk));
    }
    g_pObjectsToGC[chunk][g_ObjectsToGCSize % kBatchChunk] = obj;
    ++g_ObjectsToGCSize;
}

void AddObjectToDisposeList(VXObjectBase* obj)
{
    if (!obj) return;
    if (g_ObjectsToDisposeSize >= g_ObjectsToDisposeCapacity)
        GrowArray(g_pObjectsToDispose, g_ObjectsToDisposeCapacity);
    g_pObjectsToDispose[g_ObjectsToDisposeSize++] = obj;
}

void ProcessObjectDisposeList()
{
    // A dispose function may queue further objects; take the list as it stands.
    for (int i = 0; i < g_ObjectsToDisposeSize; ++i) {
        VXObjectBase* obj = g_pObjectsToDispose[i];
        if (!(obj->m_objFlags & OBJF_DISPOSED)) GCRunDispose(obj);
    }
    g_ObjectsToDisposeSize = 0;
}

void GCProcessContext(GCContext& ctx)
{
    for (int i = ctx.m_releaseCount - 1; i >= 0; --i) {
        RValue* v = ctx.m_releaseValues[i];
        const uint32_t kind = KIND_RValue(v);
        if (kind == VALUE_STRING) {
            FREE_RValue(v);
        } else if (kind == VALUE_ARRAY) {
            if (v->pRefArray) Array_DecRef(v->pRefArray);
        } else {
            std::printf("Invalid rval found in decref list\n");
        }
        *v = MakeUnset();
        if (ctx.m_releaseCellFlags[i]) FreeRValue(v, &ctx);
    }
    ctx.m_releaseCount = 0;

    for (int i = ctx.m_deadArrayCount - 1; i >= 0; --i) {
        RefDynamicArrayOfRValue* a = ctx.m_deadArrays[i];
        if (a) delete a;
        else std::printf("NULL array found in free list\n");
    }
    ctx.m_deadArrayCount = 0;

    if (ctx.m_freedCellsHead) {
        *reinterpret_cast<RValue**>(ctx.m_freedCellsTail) = g_pRValueFreeList;
        g_pRValueFreeList = ctx.m_freedCellsHead;
        ctx.m_freedCellsHead = nullptr;
        ctx.m_freedCellsTail = nullptr;
    }
}

void ResetObjectGCList()
{
    for (int k = 0; k < GC_NUM_OBJECT_KINDS; ++k) {
        VXObjectBase* head = g_pObjectGCFreeList[k];
        if (!head) continue;
        VXObjectBase* tail = g_pObjectGCFreeListTail[k];
        VXObjectBase* pool = VXObjectBase::ms_pFreeList[k];
        tail->m_poolNext = pool;
        if (pool) pool->m_poolPrev = tail;
        VXObjectBase::ms_pFreeList[k] = head;
        g_pObjectGCFreeList[k] = nullptr;
        g_pObjectGCFreeListTail[k] = nullptr;
    }

    GCProcessContext(g_GCContext);
    g_ObjectsToGCSize = 0;
}

// ---------------------------------------------------------------------------

void KickOffGCThread()
{
    if (g_ObjectsToGCSize != 0) {
        g_ObjectsToGCSizeSnapshot = g_ObjectsToGCSize;
        {
            std::lock_guard<std::mutex> lock(s_wakeLock);
            g_ObjectGCbuildframe.store(g_ObjectGCbuildframe.load(std::memory_order_relaxed) + 1,
                                       std::memory_order_release);
        }
        s_wake.notify_one();
    } else {
        g_GCThreadExecutionTime = 0;
    }
}

bool IsGCThreadDone()
{
    const bool done =
        g_ObjectGCcleanframe.load(std::memory_order_acquire) >= g_ObjectGCbuildframe.load(std::memory_order_relaxed);
    if (done) g_GCThreadExecutionTime = s_threadExecTime.load(std::memory_order_relaxed);
    return done;
}

void WaitForGCThread()
{
    // The free thread may need the memory lock and a core for a while yet (all the room's
    // instances at the game's end): the spin eases off the core it shares.
    while (!IsGCThreadDone()) CpuRelax();
}

static int GCThreadFunc(CThread* self)
{
    bool first = true;
    int64_t prevStart = 0;
    int64_t wait = 0;
    while (!self->StopRequested()) {
        const int64_t now = GCTimeNow();
        const int32_t built = g_ObjectGCbuildframe.load(std::memory_order_acquire);
        const bool pending = g_ObjectGCcleanframe.load(std::memory_order_relaxed) < built;
        int64_t deadline = now;
        if (!first) {
            const int fps = s_threadFrameRate.load(std::memory_order_relaxed);
            const int64_t frame = 1000000 / fps;
            int64_t budget = pending ? now - prevStart : frame;
            if (budget > frame) budget = frame;
            if (budget > 40000) budget = 40000;
            deadline = now + budget;
        }
        if (pending) {
            // A run at a time under the memory lock, so the main thread waits
            // at most one run for an allocation. The lock is not fair: after
            // each run the thread stays off it for a moment, long enough for
            // a waiting thread to take it.
            constexpr int kLockedRun = 64;
            for (int i = 0; i < g_ObjectsToGCSizeSnapshot;) {
                {
                    MemoryBatchLock lock;
                    const int end =
                        i + kLockedRun < g_ObjectsToGCSizeSnapshot ? i + kLockedRun : g_ObjectsToGCSizeSnapshot;
                    for (; i < end; ++i) {
                        VXObjectBase* o = g_pObjectsToGC[i / kBatchChunk][i % kBatchChunk];
                        // The sweep gave a plain object's index back without touching the object.
                        if (o->m_tableIndex != -1) o->m_tableIndex = -1;
                        VXObjectBase::ThreadFree(o, false, &g_GCContext);
                    }
                }
                for (int k = 0; k < 64; ++k) CpuRelax();
            }
            g_ObjectGCcleanframe.store(built, std::memory_order_release);
        }
        if (!first) {
            const int64_t after = GCTimeNow();
            s_threadExecTime.store(after - now, std::memory_order_relaxed);
            const int64_t left = deadline - after;
            const double margin = g_GCThreadFuncWaitMargin * static_cast<double>(left);
            if (static_cast<double>(wait) > margin) wait = static_cast<int64_t>(margin);
            else
                wait = static_cast<int64_t>(static_cast<double>(wait) +
                                            static_cast<double>(left - wait) * g_GCThreadFuncWaitBlend);
            if (wait < 0 || Timing_Fixed()) wait = 0;
        }
        SleepUntilBatch(first ? 0 : wait);
        first = false;
        prevStart = now;
    }
    return 0;
}

void StartGCThread()
{
    if (g_pGCThread) return;
    CThread* t = new CThread();
    t->m_pMutex = new Mutex("GC Thread");
    if (!t->Start(GCThreadFunc, nullptr, "GC Thread", 0)) {
        delete t->m_pMutex;
        delete t;
        return;
    }
    g_pGCThread = t;
}

void EndGCThread()
{
    CThread* t = g_pGCThread;
    if (!t) return;
    t->m_pMutex->Lock();
    t->RequestStop();
    t->m_pMutex->Unlock();
    {
        std::lock_guard<std::mutex> lock(s_wakeLock);
        s_wakeStop = true;
    }
    s_wake.notify_one();
    t->WaitForExit();
    s_wakeStop = false;
    g_pGCThread = nullptr;
    delete t->m_pMutex;
    delete t;
}
