/*
 * Starts a POSIX thread on a CThread, which carries the function, its argument and the running
 * flag. The object must outlive its thread, because threadEntry reads the function from it and
 * clears the flag in it at the end.
 */
#include "runner/core/threads.h"

#include <ctime>

namespace {
const pthread_t g_mainThread = pthread_self();

void* threadEntry(void* arg)
{
    CThread* t = static_cast<CThread*>(arg);
    int result = t->m_pFunction(t);
    t->m_running.store(false, std::memory_order_release);
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}
}  // namespace

bool Thread_IsMainThread() { return pthread_equal(pthread_self(), g_mainThread) != 0; }

bool CThread::Start(CThreadFunc function, void* argument, const char*, int)
{
    m_pArgument = argument;
    m_pFunction = function;
    m_flag.store(false, std::memory_order_relaxed);
    // Raised before the thread exists, since a short thread may clear the flag before
    // pthread_create returns; a failed creation lowers it again.
    m_running.store(true, std::memory_order_release);
    m_lastError = pthread_create(&m_handle, nullptr, threadEntry, this);
    if (m_lastError != 0) {
        m_running.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void CThread::WaitForExit() { pthread_join(m_handle, nullptr); }

void CThread::Sleep(int milliseconds)
{
    // A second or more would put the nanosecond count out of range: sleep whole seconds too.
    if (milliseconds < 0) return;
    timespec ts;
    // 2500 ms becomes 2 s and 500000000 ns.
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    nanosleep(&ts, nullptr);
}
