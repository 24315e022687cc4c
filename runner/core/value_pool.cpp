/*
 * Hands out value cells and takes them back, reusing freed cells before drawing new ones from a
 * bucket that is set up on the first draw. A freed cell goes on the global free list or on the
 * chain at the start of a collector context. GetRValue and FreeRValue do not take the value lock
 * themselves.
 */
#include "runner/core/value_pool.h"

#include <atomic>

#include "runner/core/bucket.h"
#include "runner/core/mutex.h"
#include "runner/core/value.h"

namespace {
constinit CBucket<16, 1048576, false> _rvalue;
bool g_rvalueBucketReady = false;
bool g_rvalueMutexCreated = false;

// The collector's context begins with its freed-cell chain (head, then tail); only these two
// fields are touched here.
struct FreedCellChain {
    RValue* m_freedCellsHead;
    RValue* m_freedCellsTail;
};

// The link lies over the cell's own first bytes, so linking a cell overwrites what it held there.
RValue*& link(RValue* cell) { return *reinterpret_cast<RValue**>(cell); }
}  // namespace

RValue* g_pRValueFreeList = nullptr;
int64_t numRValueFreeList = 0;
constinit Mutex g_rvalueMutex("MemoryManagerMutex");

static void countFree(int64_t delta)
{
    std::atomic_ref<int64_t>(numRValueFreeList).fetch_add(delta, std::memory_order_relaxed);
}

RValue* GetRValue()
{
    if (g_pRValueFreeList) {
        RValue* cell = g_pRValueFreeList;
        g_pRValueFreeList = link(cell);
        countFree(-1);
        return cell;
    }
    if (!g_rvalueBucketReady) {
        _rvalue.Init();
        g_rvalueBucketReady = true;
    }
    return static_cast<RValue*>(_rvalue.AllocCell(false));
}

void FreeRValue(RValue* cell, GCContext* ctx)
{
    if (!cell) return;
    if (ctx) {
        FreedCellChain* chain = reinterpret_cast<FreedCellChain*>(ctx);
        link(cell) = chain->m_freedCellsHead;
        // The first cell on an empty chain is also its tail; later ones go in front, so the tail
        // stays right.
        if (!chain->m_freedCellsHead) chain->m_freedCellsTail = cell;
        chain->m_freedCellsHead = cell;
    } else {
        link(cell) = g_pRValueFreeList;
        g_pRValueFreeList = cell;
    }
    // Cells on a collector's chain count too, though GetRValue takes only from the global list.
    countFree(1);
}

int64_t GetRValueFreeSize()
{
    // With 3 cells free in the bucket and 2 freed ones, the answer is 5 * 16 = 80 bytes.
    int64_t cells = _rvalue.m_cellsFree + std::atomic_ref<int64_t>(numRValueFreeList).load(std::memory_order_relaxed);
    return cells * 16;
}

void CREATE_RVALUE_MUTEX()
{
    if (!g_rvalueMutexCreated) {
        g_rvalueMutex.Init("MemoryManagerMutex");
        g_rvalueMutexCreated = true;
    }
}

void LOCK_RVALUE_MUTEX()
{
    CREATE_RVALUE_MUTEX();
    g_rvalueMutex.Lock();
}

void UNLOCK_RVALUE_MUTEX() { g_rvalueMutex.Unlock(); }
