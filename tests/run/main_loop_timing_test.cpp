// labels: runner
// Frame pacing of the main loop against a fake clock: the budget, the swap-interval rule, the
// sleep and the frame count.
#include <vector>

#include <gtest/gtest.h>

#include "runner/gfx/gl/context.h"
#include "runner/run/rooms/main_loop.h"

namespace {

int64_t g_now = 0;
std::vector<int64_t> g_waits;
int64_t FakeClock() { return g_now; }
void FakeWait(int64_t us)
{
    g_waits.push_back(us);
    g_now += us;
}
int g_speed = 60;
int FakeSpeed() { return g_speed; }

class Timing : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 5'000'000;
        g_waits.clear();
        g_pfnMainLoopClock = FakeClock;
        g_pfnMainLoopWait = FakeWait;
        g_pfnRoomSpeed = FakeSpeed;
        g_DisplayRefresh = 60.0f;
        g_Sync = 1;
        g_bRoomSpeedSync = true;
        g_bFramesPresented = true;
        Run_Running = true;
        MainLoop_Init();
    }
};

struct SwapCase {
    float refresh;
    int speed;
    int multiple;
};

TEST(MainLoopRules, SwapMultipleTable)
{
    const SwapCase cases[] = {
        {60, 60, 1},  {60, 30, 2},     {60, 50, -1},  {60, 1000, 0}, {60, 15, 4},
        {60, 12, -1}, {59.94f, 60, 1}, {144, 60, -1}, {120, 59, 2},
    };
    for (const SwapCase& c : cases)
        EXPECT_EQ(MainLoop_SwapMultiple(c.refresh, c.speed), c.multiple) << c.refresh << " Hz at " << c.speed;
}

TEST(MainLoopRules, BudgetIsClampedToTheFrame)
{
    EXPECT_EQ(MainLoop_Budget(50, 1000, 1000), 20000);
    EXPECT_EQ(MainLoop_Budget(50, 16000, 1000), 5000);
    EXPECT_EQ(MainLoop_Budget(50, 100000, 1000), 0);  // late frame: no wait
    EXPECT_EQ(MainLoop_Budget(1, 0, 0), 1000000);
}

TEST_F(Timing, SpeedOnAWholeMultipleOfTheRefreshDoesNotSleep)
{
    g_speed = 30;
    MainLoop_Process();
    EXPECT_TRUE(g_waits.empty());
    EXPECT_EQ(g_SyncInterval, 2);
    EXPECT_EQ(g_RoomSpeed, 30);
}

TEST_F(Timing, OtherSpeedsSleepOutTheRestOfTheFrame)
{
    g_speed = 50;
    g_now += 4000;  // 4 ms of work since the last frame
    MainLoop_Process();
    ASSERT_EQ(g_waits.size(), 1u);
    EXPECT_EQ(g_waits[0], 16000);
    EXPECT_EQ(g_SyncInterval, 1);
}

TEST_F(Timing, HeadlessFramesSleepEvenOnAWholeMultipleOfTheRefresh)
{
    // Nothing presents a headless frame, so the swap interval cannot pace it.
    g_bFramesPresented = false;
    for (int speed : {60, 30, 15}) {
        g_waits.clear();
        g_speed = speed;
        MainLoop_Process();
        ASSERT_EQ(g_waits.size(), 1u) << speed;
        EXPECT_EQ(g_waits[0], 1000000 / speed) << speed;
    }
}

TEST_F(Timing, SleepTimingSkipsTheSwapIntervalRule)
{
    g_speed = 30;
    g_UseSleepTiming = true;
    MainLoop_Process();
    g_UseSleepTiming = false;
    ASSERT_EQ(g_waits.size(), 1u);
    EXPECT_EQ(g_waits[0], 33333);
}

TEST_F(Timing, ClockGoingBackDoesNotMakeALongWait)
{
    g_speed = 50;
    g_now -= 3'000'000;
    MainLoop_Process();
    ASSERT_EQ(g_waits.size(), 1u);
    EXPECT_EQ(g_waits[0], 20000);
}

TEST_F(Timing, FramesAreCountedPerWholeSecond)
{
    g_speed = 50;
    g_now = 7'000'000;
    MainLoop_Init();
    // Frames of 20 ms: the frame that reaches a new whole second is the first one counted in it.
    for (int i = 0; i < 100; ++i) MainLoop_Process();
    EXPECT_EQ(Fps, 50);
    EXPECT_EQ(g_newfps, 1);
}

TEST_F(Timing, SpeedFarAboveTheRefreshNeitherSleepsNorRaisesTheInterval)
{
    g_speed = 1000;
    g_Sync = 1;
    MainLoop_Process();
    EXPECT_TRUE(g_waits.empty());
    EXPECT_EQ(g_SyncInterval, 1);
}

TEST_F(Timing, NoSyncNeverWaits)
{
    g_speed = 50;
    g_bRoomSpeedSync = false;
    MainLoop_Process();
    EXPECT_TRUE(g_waits.empty());
}

}  // namespace
