#include "runner/core/populate_ahead.h"

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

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
    bool refused = false;  // the kernel has no populate: nothing more is queued
};

SPopulate& State()
{
    static SPopulate* s = new SPopulate;  // never destroyed: the helper runs for the life of the process
    return *s;
}

std::atomic<size_t> g_requests{0};
std::atomic<size_t> g_done{0};

void Populate()
{
    SPopulate& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.asked.wait(guard, [&] { return s.count > 0; });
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
        try {
            std::thread(Populate).detach();
        } catch (const std::system_error&) {
            s.refused = true;
            return;
        }
        s.started = true;
    }
    s.queue[(s.head + s.count) % kQueued] = {start, end};
    ++s.count;
    g_requests.fetch_add(1, std::memory_order_relaxed);
    s.asked.notify_one();
}

size_t Memory_PopulateRequests() { return g_requests.load(std::memory_order_relaxed); }
size_t Memory_PopulatesDone() { return g_done.load(std::memory_order_acquire); }
