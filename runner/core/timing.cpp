/*
 * Supplies the time in microseconds, either from gettimeofday or from a counter that moves only
 * when Timing_AdvanceFixedFrame is called. Sleeps and the wall clock check the same setting, while
 * CTimingSource measures frames with this time or steps by its own rate. Timing_Init sets the zero
 * that real readings are taken from, so it belongs before the first of them.
 */
#include "runner/core/timing.h"

#include <sys/time.h>
#include <unistd.h>

#include <ctime>

int64_t g_TimingStart = 0;
int32_t g_SleepMargin = 10;
CTimingSource g_GameTimer;

namespace {
int64_t g_clockZero = 0;
int64_t g_fixedFrame = 0;  // microseconds a fixed frame lasts; 0 for the real clock
int64_t g_fixedNow = 0;
bool g_fixedDateSet = false;
int64_t g_fixedDate = 0;  // the date at g_fixedDateAt, in seconds since the epoch
int64_t g_fixedDateAt = 0;

int64_t timeOfDayUs()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}
}  // namespace

void Timing_Init()
{
    g_clockZero = timeOfDayUs();
    g_TimingStart = g_clockZero;
}

int64_t Timing_Time() { return g_fixedFrame ? g_fixedNow : timeOfDayUs() - g_clockZero; }

void Timing_SetFixedFrame(int64_t frameUs)
{
    // The counter restarts only on the change from the real clock; a new frame length under a
    // fixed clock keeps the time reached.
    if (frameUs > 0 && !g_fixedFrame) g_fixedNow = 0;
    g_fixedFrame = frameUs > 0 ? frameUs : 0;
}

bool Timing_Fixed() { return g_fixedFrame != 0; }

void Timing_AdvanceFixedFrame()
{
    if (g_fixedFrame) g_fixedNow += g_fixedFrame;
}

void Timing_SetFixedDate(int64_t epochSeconds)
{
    g_fixedDateSet = true;
    g_fixedDate = epochSeconds;
    g_fixedDateAt = g_fixedNow;
}

int64_t Timing_WallClock()
{
    // With the date set at counter 500000, a counter of 2500000 reads two seconds later.
    if (g_fixedFrame && g_fixedDateSet) return g_fixedDate + (g_fixedNow - g_fixedDateAt) / 1000000;
    return static_cast<int64_t>(std::time(nullptr));
}

void Timing_Sleep(int64_t us, bool precise)
{
    // A fixed clock never reaches the end of a wait.
    if (us <= 0 || g_fixedFrame) return;
    if (us > 3000000) us = 3000000;
    if (!precise) {
        usleep(static_cast<useconds_t>(us));
        return;
    }
    int64_t t0 = Timing_Time();
    int64_t margin = static_cast<int64_t>(g_SleepMargin) * 1000;
    // A 16000 us wait with a margin of 10 ms sleeps 6000 us and spins for the rest; a wait within
    // the margin only spins.
    if (margin < us) usleep(static_cast<useconds_t>(us - margin));
    for (;;) {
        int64_t now = Timing_Time();
        // A clock set back below the start ends the wait, which would otherwise last until the
        // clock caught up.
        if (now >= t0 + us || now < t0) break;
    }
}

void Timing_Wait(int64_t us, bool precise) { Timing_Sleep(us, precise); }

void CTimingSource::SetFrameRate(double rate)
{
    m_frameRate = rate;
    Reset();
}

void CTimingSource::Reset()
{
    m_totalTime = 0;
    m_lastTime = m_frameRate > 0.0 ? Timing_Time() : 0;
    m_lastFrameTime = 0;
    m_paused = false;
}

void CTimingSource::Update()
{
    // At a rate of 60 each update steps 16666 us, whatever the real time was.
    int64_t now = m_frameRate > 0.0 ? m_lastTime + static_cast<int64_t>(1000000.0 / m_frameRate) : Timing_Time();
    m_lastFrameTime = now - m_lastTime;
    if (!m_paused) m_totalTime += m_lastFrameTime;
    m_lastTime = now;
}

double CTimingSource::GetFPS() const
{
    if (m_frameRate > 0.0) return m_frameRate;
    if (m_lastFrameTime < 1) return 30.0;
    return 1000000.0 / static_cast<double>(m_lastFrameTime);
}
