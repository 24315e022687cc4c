#pragma once
// The runner's named recursive lock. Constant-initialised so that locks living at namespace
// scope (the memory manager's among them) work before and during static initialisation.
//
// Its own lock word rather than a recursive pthread mutex: the memory manager takes it at every
// block allocated and freed (over a thousand times in a menu frame), where the library's lock
// and unlock cost about 75 instructions a pair through their type dispatch; this fast path is one
// compare-and-swap and one exchange with a few plain loads. Contention sleeps on the word's futex.
#include <atomic>
#include <cstdint>

class Mutex {
public:
    constexpr Mutex() noexcept = default;
    explicit constexpr Mutex(const char* name) noexcept : m_name(name) {}
    ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Init(const char* name) noexcept { m_name = name; }
    void Lock() noexcept
    {
        if (TryLock()) return;
        Wait();
        m_owner.store(Self(), std::memory_order_relaxed);
        m_depth = 1;
    }
    // An unlock by a thread that does not hold the lock changes nothing, as the pthread form's did
    // (it answered an error nobody read): an unpaired unlock must not free another thread's hold.
    void Unlock() noexcept
    {
        if (m_owner.load(std::memory_order_relaxed) != Self()) return;
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kWaited) Wake();
    }
    bool TryLock() noexcept
    {
        const uintptr_t me = Self();
        // Only this thread ever stores its own mark, so reading it here means this thread holds
        // the lock; any other value (a stale one included) means it does not.
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        int free = kFree;
        if (!m_state.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
        return true;
    }
    const char* GetName() const noexcept { return m_name; }

private:
    static constexpr int kFree = 0, kHeld = 1, kWaited = 2;  // kWaited: held, and a thread may sleep on it

    // A mark of the calling thread, never 0: the thread pointer is one load and is distinct for
    // every thread alive at once.
    static uintptr_t Self() noexcept
    {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
        return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
#else
        return SelfSlow();
#endif
    }
    static uintptr_t SelfSlow() noexcept;
    void Wait() noexcept;  // until this thread holds the word
    void Wake() noexcept;  // one sleeper, after the word was freed

    std::atomic<int> m_state{kFree};
    std::atomic<uintptr_t> m_owner{0};
    int m_depth = 0;  // read and written by the holder only
    const char* m_name = nullptr;
};

// Holds a Mutex for one scope, so that an exception raised while it is held releases it.
class MutexGuard {
public:
    explicit MutexGuard(Mutex& m) noexcept : m_m(m) { m_m.Lock(); }
    ~MutexGuard() { m_m.Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex& m_m;
};
