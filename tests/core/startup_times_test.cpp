// labels: core
// The start-up's timeline: phases end in order, each timed from where the last one ended, a
// thread's phase keeps its own times, and the bench line names them all.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/startup_times.h"

namespace {

// CPU the test spends on purpose, so that a phase has something to count.
void Spin(double ms)
{
    const double until = StartupTimes_ThreadCpuMs() + ms;
    volatile double sink = 0;
    while (StartupTimes_ThreadCpuMs() < until) sink = sink + 1;
}

TEST(StartupTimes, PhasesAreTimedFromTheLastEndAndNamedInOrder)
{
    StartupTimes_End("before the start");  // no timeline yet: nothing is kept
    StartupTimes_Begin();
    ASSERT_EQ(StartupTimes_Count(), 1);
    EXPECT_STREQ(StartupTimes_Get(0).name, "before main");
    EXPECT_GT(StartupTimes_Get(0).cpuMs, 0.0);  // the test's own start-up came before
    Spin(5);
    StartupTimes_End("modules");
    StartupTimes_NoteThread("GL driver", 40.0, 30.0);
    StartupTimes_End("game file");
    ASSERT_EQ(StartupTimes_Count(), 4);
    const StartupPhase modules = StartupTimes_Get(1), driver = StartupTimes_Get(2), file = StartupTimes_Get(3);
    EXPECT_STREQ(modules.name, "modules");
    EXPECT_GE(modules.cpuMs, 5.0);
    EXPECT_GE(modules.wallMs, modules.cpuMs * 0.5);  // one thread's CPU is not counted twice
    EXPECT_FALSE(modules.onOwnThread);
    EXPECT_TRUE(driver.onOwnThread);
    EXPECT_EQ(driver.wallMs, 40.0);
    EXPECT_LT(file.cpuMs, modules.cpuMs);  // timed from the end of the last main-thread phase
    EXPECT_GE(StartupTimes_TotalWallMs(), modules.wallMs + file.wallMs - 0.01);
    // Out of range: an empty phase rather than a fault.
    EXPECT_STREQ(StartupTimes_Get(9).name, "");

    const std::string line = StartupTimes_Line();
    EXPECT_EQ(line.rfind("before_main=0.0/", 0), 0u) << line;
    for (const char* part : {" modules=", " GL_driver=40.0/30.0 ", " game_file="})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    // A new timeline forgets the old one.
    StartupTimes_Begin();
    EXPECT_EQ(StartupTimes_Count(), 1);
}

}  // namespace
