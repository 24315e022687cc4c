#pragma once
// The thin wrapper over POSIX threads through which the runner starts its worker threads.
#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "runner/core/mutex.h"

class CThread;
typedef int (*CThreadFunc)(CThread* thread);

class CThread {
public:
    pthread_t m_handle{};
    int32_t m_lastError = 0;
    // Written by one thread and polled by the other, hence atomic.
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_flag{false};
    void* m_pArgument = nullptr;
    CThreadFunc m_pFunction = nullptr;
    Mutex* m_pMutex = nullptr;  // made by the owner when the thread needs one

    // The name and priority are not used on this platform.
    bool Start(CThreadFunc function, void* argument, const char* name, int priority);
    void WaitForExit();
    static void Sleep(int milliseconds);

    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    bool StopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    void RequestStop() { m_stopRequested.store(true, std::memory_order_release); }
};

// True on the thread that ran the program's static initialisation (the main thread).
bool Thread_IsMainThread();
