// Instances live in pooled slots, each on cache-line bounds, carved in runs from large blocks:
// instances made one after another (a room's placed instances above all) sit one after another
// in memory, so the step's walks over them read memory in order, and a destroyed instance's slot
// is taken by the next one made. Each block is one huge page, on its bounds and marked for the
// kernel to back it so: a walk over tens of thousands of instances then needs a handful of
// address translations instead of one per few instances, and filling a room faults in a page
// per few thousand instances instead of one per few. A fresh huge page costs its first touch
// dearly (zeroing it, and on a virtual machine the host's own faults), so once an eighth of a
// block is carved a helper thread makes the next one and touches its pages, and a room about to
// place thousands asks it for every block they take at once: the room finds each next block
// ready, or waits for the one the helper is at, and a game of a few hundred never starts the
// helper. A block needed while the helper makes none is made then, untouched and in small pages,
// so the making thread faults in only the pages it carves: a game's first few hundred instances
// would otherwise pay for a whole huge page's zeroing on the thread that starts the room. The
// collector's free thread may release
// instances, so the pool is guarded. The
// guard is the allocator's own lock: the free thread holds that lock while it releases
// instances, and the pool allocates under its guard, so a lock of its own would be taken in the
// opposite order by the two threads and could deadlock them. Freed slots are poisoned for the
// address checker, which still sees a use after free.
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/populate_ahead.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#include <sanitizer/lsan_interface.h>
#define VX_LEAK_ROOT(p, n) __lsan_register_root_region((p), (n))
#else
#define VX_LEAK_ROOT(p, n) ((void)(p), (void)(n))
#define VX_POISON(p, n) ((void)(p), (void)(n))
#define VX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kLine = 64;
constexpr size_t kSlot = (sizeof(CInstance) + kLine - 1) / kLine * kLine;
constexpr size_t kBlock = size_t(2) << 20;  // the huge page of the machines the runner is built for
constexpr size_t kSlotsPerBlock = kBlock / kSlot;

// Straight from the kernel: memory the allocator hands out may have been touched before, and a
// page already faulted in small pages stays so, while a fresh block advised before its first touch
// takes one huge page, zeroed once by the kernel. The leak checker is told to look inside the
// block, as it would inside allocated ones. Null when the kernel has none to give.
char* FreshBlock(bool touch, bool huge)
{
    void* map = mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(map);
    char* block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kBlock - 1) & ~(kBlock - 1));
    if (block > start) munmap(start, size_t(block - start));
    if (block + kBlock < start + 2 * kBlock) munmap(block + kBlock, size_t(start + 2 * kBlock - (block + kBlock)));
    if (huge) madvise(block, kBlock, MADV_HUGEPAGE);
    if (touch)
        for (size_t at = 0; at < kBlock; at += 4096) static_cast<volatile char*>(block)[at] = 0;
    VX_LEAK_ROOT(block, kBlock);
    return block;
}

// On the making thread, when the helper has none ready and is making none: untouched and in small
// pages, so each page is faulted in as the slots reach it and no further. The allocator is the last resort: it zeroes what it
// hands out, a second pass over memory the kernel zeroed already.
char* BlockNow()
{
    if (char* block = FreshBlock(false, false)) return block;
    return static_cast<char*>(::operator new(kBlock, std::align_val_t(kBlock)));
}

// Blocks made ahead by the helper, which a room about to place thousands of instances asks for all
// at once (Instance_ReserveSlots) and a growing game one at a time. Its lock is taken under the
// allocator's (by TakeSlot) and alone (by the helper, which allocates nothing: the queue is a
// fixed array), never the other way round.
constexpr int kAheadMost = 64;  // 128 MB of instances

struct SBlockAhead {
    std::mutex lock;
    std::condition_variable asked;
    std::condition_variable made;
    char* ready[kAheadMost] = {};
    int readyCount = 0;
    int wanted = 0;  // blocks still to make, the one being made among them
    bool started = false;
};

SBlockAhead& Ahead()
{
    static SBlockAhead* ahead = new SBlockAhead;  // never destroyed, like the pool
    return *ahead;
}

void MakeBlocksAhead()
{
    SBlockAhead& a = Ahead();
    std::unique_lock<std::mutex> guard(a.lock);
    for (;;) {
        a.asked.wait(guard, [&] { return a.wanted > 0; });
        guard.unlock();
        char* block = FreshBlock(true, true);
        guard.lock();
        if (block) a.ready[a.readyCount++] = block;
        // Out of memory: what is still wanted is made when it is needed, as it can be.
        a.wanted = block ? a.wanted - 1 : 0;
        a.made.notify_all();
    }
}

// Asks the helper for blocks until `blocks` are ready or being made, up to the queue's bound; the
// helper starts the first time. Answers false when there is no helper.
bool AskAhead(int blocks)
{
    SBlockAhead& a = Ahead();
    std::lock_guard<std::mutex> guard(a.lock);
    const int more = std::min(blocks, kAheadMost) - a.readyCount - a.wanted;
    if (more <= 0) return true;
    if (!a.started) {
        try {
            std::thread(MakeBlocksAhead).detach();  // waits for the next ask for the life of the process
        } catch (const std::system_error&) {
            return false;  // no helper: every block is made when it is needed
        }
        a.started = true;
    }
    a.wanted += more;
    a.asked.notify_one();
    return true;
}

// A block the helper made, waiting for the one it is making (which is further on than a block
// begun now would be), or one made now when the helper has nothing under way.
char* TakeBlock()
{
    SBlockAhead& a = Ahead();
    {
        std::unique_lock<std::mutex> guard(a.lock);
        a.made.wait(guard, [&] { return a.readyCount > 0 || a.wanted == 0; });
        if (a.readyCount > 0) {
            char* block = a.ready[0];
            --a.readyCount;
            for (int i = 0; i < a.readyCount; ++i) a.ready[i] = a.ready[i + 1];
            return block;
        }
    }
    return BlockNow();
}

struct SInstancePool {
    std::vector<void*> freeSlots;  // taken last freed first
    char* block = nullptr;
    size_t carved = kSlotsPerBlock;  // slots of the current block handed out
    std::vector<void*> blocks;  // kept for the life of the process
};

// Never destroyed: the free thread may still release instances while the process exits.
SInstancePool& Pool()
{
    static SInstancePool* pool = new SInstancePool;
    return *pool;
}

// Under the guard. The slot stays poisoned until it is handed out.
void* NextSlot(SInstancePool& pool)
{
    if (!pool.freeSlots.empty()) {
        void* slot = pool.freeSlots.back();
        pool.freeSlots.pop_back();
        return slot;
    }
    if (pool.carved == kSlotsPerBlock) {
        pool.block = TakeBlock();
        VX_POISON(pool.block, kSlot * kSlotsPerBlock);
        pool.blocks.push_back(pool.block);
        pool.carved = 0;
    }
    void* slot = pool.block + kSlot * pool.carved++;
    if (pool.carved == kSlotsPerBlock / 8) AskAhead(1);
    return slot;
}

// Slots a thread placing many instances took in one pass through the guard: the lock is the
// allocator's, and taking it for each of thirty thousand instances cost a room's start more than
// anything else the pool does. Handed out in the order they were taken, so a run's instances sit
// in memory in the order they are made, as one at a time.
constexpr int kBatch = 64;

struct SSlotBatch {
    void* slots[kBatch];
    int next = 0;
    int count = 0;
    int wanted = 0;  // slots the open run may still take into the batch
    bool open = false;
};

thread_local SSlotBatch t_batch;

void* TakeSlot(size_t size)
{
    if (size > kSlot) return ::operator new(size, std::align_val_t(kLine));
    SSlotBatch& batch = t_batch;
    void* slot;
    if (batch.next < batch.count) {
        slot = batch.slots[batch.next++];
    } else if (batch.wanted > 0) {
        SInstancePool& pool = Pool();
        MemoryBatchLock guard;
        const int n = std::min(batch.wanted, kBatch);
        for (int i = 0; i < n; ++i) batch.slots[i] = NextSlot(pool);
        batch.wanted -= n;
        batch.count = n;
        batch.next = 1;
        slot = batch.slots[0];
    } else {
        SInstancePool& pool = Pool();
        MemoryBatchLock guard;
        slot = NextSlot(pool);
    }
    VX_UNPOISON(slot, kSlot);
    return slot;
}

// Slots of a run that ends before it takes them go back as freed ones, the first of them to be
// taken first.
void ReturnBatch(SSlotBatch& batch)
{
    if (batch.next < batch.count) {
        SInstancePool& pool = Pool();
        MemoryBatchLock guard;
        for (int i = batch.count; i-- > batch.next;) pool.freeSlots.push_back(batch.slots[i]);
    }
    batch.next = batch.count = batch.wanted = 0;
}

void GiveSlot(void* p, size_t size)
{
    if (!p) return;
    if (size > kSlot) {
        ::operator delete(p, std::align_val_t(kLine));
        return;
    }
    SInstancePool& pool = Pool();
    MemoryBatchLock guard;
    VX_POISON(p, kSlot);
    pool.freeSlots.push_back(p);
}

}  // namespace

void* CInstance::operator new(size_t size) { return TakeSlot(size); }
void CInstance::operator delete(void* p, size_t size) { GiveSlot(p, size); }

void Instance_ReserveSlots(int count)
{
    // Fewer than the growth of one block asks for anyway: a small room never starts the helper.
    if (count <= int(kSlotsPerBlock / 8)) return;
    SInstancePool& pool = Pool();
    MemoryBatchLock guard;
    const size_t uncarved = kSlotsPerBlock - pool.carved;
    // The current block may have come untouched (BlockNow): what of it is still to be carved is
    // backed on the helper too.
    if (uncarved > 0) Memory_PopulateAhead(pool.block + kSlot * pool.carved, kSlot * uncarved);
    const size_t have = pool.freeSlots.size() + uncarved;
    if (size_t(count) <= have) return;
    const size_t blocks = (size_t(count) - have + kSlotsPerBlock - 1) / kSlotsPerBlock;
    AskAhead(int(std::min(blocks, size_t(kAheadMost))));
}

InstanceSlotRun::InstanceSlotRun(int count) : m_outer(t_batch.open)
{
    t_batch.open = true;
    if (count > 0) t_batch.wanted += count;
}

InstanceSlotRun::~InstanceSlotRun()
{
    if (m_outer) return;
    ReturnBatch(t_batch);
    t_batch.open = false;
}
