#pragma once
// The runner's named recursive lock. Constant-initialised so that locks living at namespace
// scope (the memory manager's among them) work before and during static initialisation.
#include <pthread.h>

class Mutex {
public:
    constexpr Mutex() noexcept = default;
    explicit constexpr Mutex(const char* name) noexcept : m_name(name) {}
    ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Init(const char* name) noexcept { m_name = name; }
    void Lock() noexcept { pthread_mutex_lock(&m_mutex); }
    void Unlock() noexcept { pthread_mutex_unlock(&m_mutex); }
    bool TryLock() noexcept { return pthread_mutex_trylock(&m_mutex) == 0; }
    const char* GetName() const noexcept { return m_name; }

private:
    pthread_mutex_t m_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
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
