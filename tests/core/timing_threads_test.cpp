// labels: core tsan
#include <gtest/gtest.h>

#include <atomic>

#include "runner/core/threads.h"
#include "runner/core/timing.h"

namespace {

// With a rate set, each Update adds a whole number of microseconds: 1000000 / 60 cut to 16666, so
// five updates total 83330. GetFPS still gives exactly 60, which 1000000 / 16666 would not.
TEST(TimingSource, FixedRateStepsIgnoreTheRealClock)
{
    Timing_Init();
    CTimingSource t;
    t.SetFrameRate(60);
    int64_t start = t.m_lastTime;
    for (int i = 1; i <= 5; ++i) {
        t.Update();
        EXPECT_EQ(t.m_lastFrameTime, 16666);
        EXPECT_EQ(t.m_lastTime, start + 16666 * i);
    }
    EXPECT_EQ(t.m_totalTime, 5 * 16666);
    EXPECT_DOUBLE_EQ(t.GetFPS(), 60.0);
    // A paused source ignores Update, and Reset clears the pause along with the total.
    t.Pause();
    t.Update();
    EXPECT_EQ(t.m_totalTime, 5 * 16666);
    t.Reset();
    EXPECT_EQ(t.m_totalTime, 0);
    EXPECT_FALSE(t.m_paused);
}

TEST(TimingSource, FreeRunningRate)
{
    CTimingSource t;
    t.SetFrameRate(0);
    // With no set rate and no frame measured yet, GetFPS falls back to 30; after a 20000
    // microsecond frame it is 1000000 / 20000 = 50.
    EXPECT_DOUBLE_EQ(t.GetFPS(), 30.0);
    EXPECT_EQ(t.m_lastTime, 0);
    t.m_lastFrameTime = 20000;
    EXPECT_DOUBLE_EQ(t.GetFPS(), 50.0);
}

TEST(Timing, ClockMovesForwardAndSleepsReturn)
{
    Timing_Init();
    int64_t a = Timing_Time();
    Timing_Sleep(2000, true);  // within the margin: all of it is the busy wait
    int64_t b = Timing_Time();
    EXPECT_GE(b - a, 2000);
    Timing_Sleep(0, false);
    Timing_Sleep(-5, true);
    EXPECT_GE(g_TimingStart, 0);
}

int ReturnAtOnce(CThread*) { return 7; }

int RunUntilStopped(CThread* t)
{
    // The counter lives on the test's stack, so the test must wait for this thread before it
    // returns.
    auto* loops = static_cast<std::atomic<int>*>(t->m_pArgument);
    while (!t->StopRequested()) {
        loops->fetch_add(1);
        CThread::Sleep(1);
    }
    return 0;
}

TEST(Threads, RunningFlagClearsWhenTheFunctionReturns)
{
    CThread t;
    ASSERT_TRUE(t.Start(ReturnAtOnce, nullptr, "test", 0));
    t.WaitForExit();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.m_lastError, 0);
}

TEST(Threads, StopRequestIsSeenByThePollingThread)
{
    std::atomic<int> loops{0};
    CThread t;
    ASSERT_TRUE(t.Start(RunUntilStopped, &loops, "poller", 0));
    while (loops.load() < 3) CThread::Sleep(1);
    // Three loops prove the thread is inside its function, and it cannot leave before the stop
    // request.
    EXPECT_TRUE(t.IsRunning());
    t.RequestStop();
    t.WaitForExit();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(Thread_IsMainThread());
}

}  // namespace
