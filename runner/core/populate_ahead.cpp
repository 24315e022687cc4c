#include "runner/core/populate_ahead.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

constexpr size_t kPage = 4096;
constexpr int kQueued = 64;

struct SRange {
    uintptr_t from;
    uintptr_t to;
};

struct SPopulate {
    std::mutex lock;
    std::condition_variable asked;
    SRange queue[kQueued] = {};
    int head = 0;
    int count = 0;
    bool started = false;
    bool waiting = false;  // the helper sleeps on `asked`: only then is it woken
    bool refused = false;  // the kernel has no populate: nothing more is queued
};

SPopulate& State()
{
    static SPopulate* s = new SPopulate;  // never destroyed: the helper runs for the life of the process
    return *s;
}

std::atomic<size_t> g_requests{0};
std::atomic<size_t> g_done{0};

void* Populate(void*)
{
    SPopulate& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.waiting = true;
        s.asked.wait(guard, [&] { return s.count > 0; });
        s.waiting = false;
        const SRange r = s.queue[s.head];
        s.head = (s.head + 1) % kQueued;
        --s.count;
        guard.unlock();
        const bool ok = madvise(reinterpret_cast<void*>(r.from), r.to - r.from, MADV_POPULATE_WRITE) == 0 ||
                        (errno != EINVAL && errno != ENOSYS);
        g_done.fetch_add(1, std::memory_order_release);
        guard.lock();
        if (!ok) {
            s.refused = true;
            g_done.fetch_add(size_t(s.count), std::memory_order_release);
            s.count = 0;
        }
    }
}

}  // namespace

void Memory_PopulateAhead(void* from, size_t bytes)
{
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + kPage - 1) & ~uintptr_t(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~uintptr_t(kPage - 1);
    if (end <= start) return;
    SPopulate& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.refused || s.count == kQueued) return;
    if (!s.started) {
        // Started without the memory manager, which std::thread would call for its state: this
        // runs under the manager's lock on one thread and may be reached under this lock on
        // another.
        pthread_t helper;
        if (pthread_create(&helper, nullptr, Populate, nullptr) != 0) {
            s.refused = true;
            return;
        }
        pthread_detach(helper);
        s.started = true;
    }
    s.queue[(s.head + s.count) % kQueued] = {start, end};
    ++s.count;
    g_requests.fetch_add(1, std::memory_order_relaxed);
    // A busy helper finds the request when it looks for its next one: a wake is a system call.
    if (s.waiting) s.asked.notify_one();
}

size_t Memory_PopulateRequests() { return g_requests.load(std::memory_order_relaxed); }
size_t Memory_PopulatesDone() { return g_done.load(std::memory_order_acquire); }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
void* Memory_AllocFresh(size_t bytes) { return std::calloc(1, bytes); }
void* Memory_AllocFreshBacked(size_t bytes) { return std::calloc(1, bytes); }
void Memory_FreeFreshBacked(void* p, size_t) { std::free(p); }
void Memory_FreeFresh(void* p, size_t) { std::free(p); }
#else
void* Memory_AllocFresh(size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    Memory_PopulateAhead(p, bytes);
    return p;
}
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t WholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* Memory_AllocFreshBacked(size_t bytes)
{
    // Whole huge pages on a huge page's boundary: one fault each, instead of one or two for every
    // small page of it.
    const size_t whole = WholeHugePages(bytes);
    void* m = mmap(nullptr, whole + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(m);
    const uintptr_t from = (at + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (from > at) munmap(m, from - at);
    munmap(reinterpret_cast<void*>(from + whole), at + kHugePage - from);
    void* p = reinterpret_cast<void*>(from);
    // A kernel that refuses the advice backs the small pages now instead, for the same reason.
    if (madvise(p, whole, MADV_HUGEPAGE) != 0) madvise(p, bytes, MADV_POPULATE_WRITE);
    return p;
}
void Memory_FreeFreshBacked(void* p, size_t bytes)
{
    if (p) munmap(p, WholeHugePages(bytes));
}
void Memory_FreeFresh(void* p, size_t bytes)
{
    if (p) munmap(p, bytes);
}
#endif
