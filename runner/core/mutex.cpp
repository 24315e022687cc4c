#include "runner/core/mutex.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

namespace {

// The word is the futex itself: std::atomic<int> is a plain int in memory.
int* Word(std::atomic<int>& state) { return reinterpret_cast<int*>(&state); }

}  // namespace

uintptr_t Mutex::SelfSlow() noexcept { return static_cast<uintptr_t>(pthread_self()); }

void Mutex::Wait() noexcept
{
    // Marked waited before sleeping, so the holder's unlock knows to wake; a thread taking the word
    // this way keeps the mark, which costs at most one needless wake.
    int seen = m_state.exchange(kWaited, std::memory_order_acquire);
    while (seen != kFree) {
        syscall(SYS_futex, Word(m_state), FUTEX_WAIT_PRIVATE, kWaited, nullptr, nullptr, 0);
        seen = m_state.exchange(kWaited, std::memory_order_acquire);
    }
}

void Mutex::Wake() noexcept { syscall(SYS_futex, Word(m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }
