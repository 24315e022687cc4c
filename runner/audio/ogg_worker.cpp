// What the decoder threads and the sync groups share: the error text the main thread prints,
// and a thread of passes paced 16 ms apart that a quit wakes at once.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_ogg.h"
#include "runner/core/console.h"
#include "runner/core/timing.h"

// Each pass copies this into its worker's m_suspended, which is what Suspend waits for.
std::atomic<bool> g_bOggSuspendRequest{false};

namespace {
constexpr size_t kErrorTextMax = 2047;
constexpr int kPassMs = 16;
}  // namespace

void COggWorker::LogError(const char* format, ...)
{
    char message[256];
    va_list args;
    va_start(args, format);
    // Formatted before the lock is taken; longer messages are cut to 255 characters.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    MutexGuard guard(m_lock);
    // The text grows to 2047 characters at most: with 2000 stored, a message of 100 adds its first
    // 47. The inner min keeps the subtraction from wrapping below zero.
    m_errorText.append(message, std::min(std::char_traits<char>::length(message),
                                         kErrorTextMax - std::min(kErrorTextMax, m_errorText.size())));
    m_errorPending = true;
}

void COggWorker::PrintErrors(int index)
{
    std::string text;
    {
        MutexGuard guard(m_lock);
        if (!m_errorPending) return;
        // Swapped out under the lock and printed after it, so a worker logging an error does not
        // wait for the console.
        text.swap(m_errorText);
        m_errorPending = false;
    }
    dbg_csol->Output("ThreadIndex:(%d): ", index);
    dbg_csol->Output("%s", text.c_str());
}

std::string COggWorker::TakeErrors()
{
    MutexGuard guard(m_lock);
    std::string text;
    text.swap(m_errorText);
    m_errorPending = false;
    return text;
}

int COggWorker::ThreadFunc(CThread* thread)
{
    auto* self = static_cast<COggWorker*>(thread->m_pArgument);
    for (;;) {
        const int64_t t0 = Timing_Time();
        if (!self->Pass()) {
            self->m_ended = true;
            break;
        }
        self->SleepRest(t0);
    }
    return 0;
}

bool COggWorker::StartThread(const char* label)
{
    // On the pull device the audio step runs every pass, so the mix depends on the frames alone.
    if (Audio_PullDevice() != nullptr) {
        m_manual = true;
        m_started = true;
        m_ended = false;
        return true;
    }
    m_manual = false;
    m_ended = false;
    // Reset before the thread starts: a wake left from an earlier run would make each SleepRest
    // return at once.
    m_wakeRequest = false;
    m_thread = std::make_unique<CThread>();
    m_thread->m_pMutex = &m_termMutex;
    if (!m_thread->Start(ThreadFunc, this, label, 0)) {
        dbg_csol->Output("Error %d creating ogg thread\n", int(m_thread->m_lastError));
        m_thread.reset();
        return false;
    }
    m_started = true;
    return true;
}

void COggWorker::Wake()
{
    std::lock_guard<std::mutex> guard(m_wakeMutex);
    // Set under the mutex the sleeper tests it with, so a wake just before the wait is not lost.
    // It stays set until the next StartThread.
    m_wakeRequest = true;
    m_wakeCondition.notify_all();
}

// The quit must be requested first: waking only cuts the sleep short, and the thread exits when a
// pass returns false.
void COggWorker::JoinThread()
{
    if (m_thread) {
        Wake();
        m_thread->WaitForExit();
        m_thread.reset();
    }
    m_started = false;
    m_manual = false;
}

void COggWorker::SleepRest(int64_t t0)
{
    // Microseconds to whole milliseconds: a pass of 5300 counts as 5 and leaves 11 to wait, while
    // 16 or more leaves none.
    const int64_t elapsed = (Timing_Time() - t0) / 1000;
    if (elapsed > kPassMs - 1) return;
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    m_wakeCondition.wait_for(lock, std::chrono::milliseconds(kPassMs - elapsed), [this] { return m_wakeRequest; });
}
