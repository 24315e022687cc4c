// labels: shell
// The shell's state machine on the fake host with a fake runner: the timeline from start-up
// through the splash to the frames and the end, the ways into the end, and what stops it.
#include <gtest/gtest.h>

#include "runner/platform/main_window.h"
#include "tests/platform/shell_fixture.h"

namespace {

using Names = std::vector<std::string>;

struct ShellCase : ::testing::Test {
    FakeShellHost host;
    FakeRunner runner{host};
    void SetUp() override { MainWindow_ResetState(); }
};

// Ticks until the shell is done, with a bound so a shell that never ends fails instead of hanging.
int RunTicks(RunnerShell& shell, int bound = 100000)
{
    shell.StartGame();
    int ticks = 0;
    while (!shell.Finished() && ticks < bound) {
        shell.Tick();
        ++ticks;
    }
    return ticks;
}

TEST_F(ShellCase, WindowedTimelineHoldsTheSplashBeforeTheSecondPhase)
{
    RunnerShell shell(host, runner, false);
    RunTicks(shell);
    EXPECT_EQ(runner.Names(), (Names{"startup", "begin", "frame", "frame", "frame", "end"}));
    EXPECT_EQ(shell.ExitCode(), 0);
    // 0.2 s before the first splash frame, 0.2 s more, then 3 s of splash.
    EXPECT_GE(runner.At("begin") - runner.At("startup"), 3400000);
    EXPECT_LT(runner.At("begin") - runner.At("startup"), 3500000);
    EXPECT_TRUE(host.windowMade);
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.title, "Blocks");  // quotes around the name dropped
    EXPECT_GE(host.swaps, 3);  // every running frame is presented
}

// The first splash frame is drawn once inside the pause before it, so that the driver builds
// its programs there: unswapped, so nothing is presented before the pause has passed, and the
// first swap is the splash's, before the window is shown.
TEST_F(ShellCase, NothingIsPresentedBeforeTheFirstPausePasses)
{
    struct SwapClock : FakeShellHost {
        int64_t firstSwap = -1;
        bool shownAtFirstSwap = true;
        void Swap() override
        {
            if (firstSwap < 0) firstSwap = now, shownAtFirstSwap = shown;
            FakeShellHost::Swap();
        }
    } h;
    FakeRunner r(h);
    RunnerShell shell(h, r, false);
    shell.StartGame();
    for (int ticks = 0; ticks < 100000 && r.At("begin") < 0; ++ticks) shell.Tick();
    ASSERT_GE(r.At("begin"), 0);
    EXPECT_GE(h.firstSwap - r.At("startup"), 200000);
    EXPECT_LT(h.firstSwap - r.At("startup"), 210000);
    EXPECT_FALSE(h.shownAtFirstSwap);
}

// Under -runTest or headless nobody watches the splash: each of its states takes one tick. A
// window under -runTest still shows its three splash frames and the black frame after them; off
// screen none of them is drawn.
TEST_F(ShellCase, TestAndHeadlessRunsPassTheSplashAtOnce)
{
    struct Row {
        bool runTest, headless;
        int swaps;
    } rows[] = {{true, false, 0}, {false, true, 0}};
    for (Row& row : rows) {
        FakeShellHost h;
        h.headless = row.headless;
        FakeRunner r(h);
        RunnerShell shell(h, r, row.runTest);
        shell.StartGame();
        int ticksToSecondPhase = 0;
        while (r.At("begin") < 0 && ticksToSecondPhase < 100) {
            shell.Tick();
            ++ticksToSecondPhase;
        }
        // Start-up, three splash states and the second phase.
        EXPECT_EQ(ticksToSecondPhase, 5) << row.runTest << row.headless;
        row.swaps = h.swaps;
    }
    EXPECT_EQ(rows[0].swaps - rows[1].swaps, 4);
    EXPECT_GE(rows[1].swaps, 1);  // the second phase's tick still ends with a swap
}

TEST_F(ShellCase, CloseEventEndsTheLoopOnceAndQuitCannotMoveItBack)
{
    runner.framesToRun = -1;
    RunnerShell shell(host, runner, true);
    runner.onFrame = [&] {
        if (runner.frames == 4) {
            host.events.push_back({ShellEventKind::Close});
            host.events.push_back({ShellEventKind::Quit});
        }
    };
    int ticks = RunTicks(shell, 1000);
    ASSERT_TRUE(shell.Finished()) << "the close event did not end the loop";
    EXPECT_LT(ticks, 1000);
    Names names = runner.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "end"), 1);
    EXPECT_EQ(names.back(), "end");
    EXPECT_EQ(std::count(names.begin(), names.end(), "frame"), 5);
    EXPECT_FALSE(runner.running);
    // A late quit request finds the terminated state and leaves it.
    shell.HandleEvent({ShellEventKind::Quit});
    EXPECT_EQ(shell.State(), kShellTerminated);
}

TEST_F(ShellCase, StartWithoutGameSaysSoAndExitsWithoutStarting)
{
    runner.hasGame = false;
    RunnerShell shell(host, runner, true);
    RunTicks(shell);
    EXPECT_EQ(shell.ExitCode(), 1);
    EXPECT_TRUE(runner.calls.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("No game file to run"), std::string::npos);
}

// A start-up that fails hands its exit code on; the shell runs no frame and no end for it.
TEST_F(ShellCase, FailedStartPhasesEndWithTheirCode)
{
    struct Row {
        int first, second;
        Names calls;
    } rows[] = {{3, 0, {"startup"}}, {0, 2, {"startup", "begin"}}};
    for (const Row& row : rows) {
        FakeShellHost h;
        FakeRunner r(h);
        r.startupFails = row.first;
        r.secondPhaseFails = row.second;
        RunnerShell shell(h, r, true);
        RunTicks(shell);
        EXPECT_EQ(shell.ExitCode(), row.first + row.second);
        EXPECT_EQ(r.Names(), row.calls);
    }
}

TEST_F(ShellCase, MinimisedWindowRunsNoFramesUntilRestored)
{
    runner.framesToRun = -1;
    RunnerShell shell(host, runner, true);
    shell.StartGame();
    for (int i = 0; i < 8; ++i) shell.Tick();
    size_t before = runner.calls.size();
    host.events.push_back({ShellEventKind::Minimised});
    for (int i = 0; i < 10; ++i) shell.Tick();
    // The frame that was under way reads the event; after it nothing runs.
    EXPECT_LE(runner.calls.size(), before + 1);
    size_t held = runner.calls.size();
    for (int i = 0; i < 5; ++i) shell.Tick();
    EXPECT_EQ(runner.calls.size(), held);
    host.events.push_back({ShellEventKind::Restored});
    for (int i = 0; i < 3; ++i) shell.Tick();
    EXPECT_GT(runner.calls.size(), held);
}

TEST_F(ShellCase, SingleStepRunsOneFrameOfAPausedGame)
{
    runner.framesToRun = -1;
    RunnerShell shell(host, runner, true);
    shell.StartGame();
    while (shell.State() != kShellRunning) shell.Tick();
    std::vector<bool> pausedInFrame;
    runner.onFrame = [&] { pausedInFrame.push_back(runner.paused); };
    // The fake runner runs a frame whatever the pause says; the real one steps only unpaused.
    runner.paused = true;
    shell.Tick();
    shell.RequestSingleStep();
    shell.Tick();
    shell.Tick();
    EXPECT_EQ(pausedInFrame, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(runner.paused);
}

TEST_F(ShellCase, FocusRaisesAndClearsThePauseEvent)
{
    RunnerShell shell(host, runner, true);
    g_OSPauseEventRaised = false;
    shell.HandleEvent({ShellEventKind::FocusLost});
    EXPECT_TRUE(g_OSPauseEventRaised);
    shell.HandleEvent({ShellEventKind::FocusGained});
    EXPECT_FALSE(g_OSPauseEventRaised);
}

// The view asks for the full frame buffer, falls back to one without depth and stencil, and
// with neither frames nothing and presents nothing.
TEST_F(ShellCase, ContextFallsBackThenGivesUp)
{
    struct Row {
        bool refuseFull, refuseAny;
        size_t asked;
        bool made;
    } rows[] = {{false, false, 1, true}, {true, false, 2, true}, {true, true, 2, false}};
    for (const Row& row : rows) {
        FakeShellHost h;
        h.refuseFullContext = row.refuseFull;
        h.refuseAnyContext = row.refuseAny;
        FakeRunner r(h);
        RunnerShell shell(h, r, true);
        RunTicks(shell);
        ASSERT_EQ(h.contextsAsked.size(), row.asked);
        EXPECT_EQ(h.contextsAsked.back().depthBits, row.asked == 1 ? 24 : 0);
        EXPECT_EQ(shell.View().ContextCreated(), row.made);
        EXPECT_EQ(h.swaps > 0, row.made);
        EXPECT_EQ(shell.ExitCode(), 0);  // a game without a picture still runs
    }
}

// A context lost before a running frame is made anew and the frames go on; where none can be
// made the game still runs to its end without a picture.
TEST_F(ShellCase, ALostContextIsMadeAnewOrTheGameGoesOnWithoutOne)
{
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "made");
        FakeShellHost h;
        FakeRunner r(h);
        r.framesToRun = 5;
        r.onFrame = [&] {
            if (r.frames == 1) h.refuseAnyContext = refuse;
        };
        Shell_LoseContextBeforeFrame(3);
        RunnerShell shell(h, r, true);
        RunTicks(shell);
        Shell_LoseContextBeforeFrame(0);
        // The first context, then the full one again, or the full and the plain one refused.
        EXPECT_EQ(h.contextsAsked.size(), refuse ? 3u : 2u);
        EXPECT_EQ(shell.View().ContextCreated(), !refuse);
        EXPECT_EQ(h.contextMade, !refuse);
        EXPECT_EQ(r.frames, 5);
        EXPECT_EQ(shell.ExitCode(), 0);
    }
}

// Without a display that counts its blanks, the wait once ran for 100 s; it is now held to two
// frame periods whatever is asked, and a wait for the next blank ends on it.
TEST_F(ShellCase, VBlankWaitIsBoundedByTwoFramePeriods)
{
    RunnerShell shell(host, runner, true);
    shell.StartGame();  // reads the 60 Hz display
    const int64_t period = 16666;
    const int64_t step = 200;  // the wait looks at the clock this often
    struct Row {
        int n;
        int64_t atMost;
    } rows[] = {{1, period + step}, {2, 2 * period + 1}, {1000, 2 * period + 1}, {1 << 30, 2 * period + 1}};
    for (const Row& row : rows) {
        shell.WaitForVBlank(0);  // settle on the current blank
        int64_t t0 = host.now;
        int64_t blank0 = shell.CurrentVSync();
        shell.WaitForVBlank(row.n);
        EXPECT_LE(host.now - t0, row.atMost) << row.n;
        EXPECT_GE(shell.CurrentVSync(), blank0 + std::min(row.n, 1)) << row.n;
    }
}

}  // namespace

namespace {

// The debug window's buttons, chosen in the box the desktop shortcut opens, and the about box's
// text, on a shell that shows its windows.
TEST_F(ShellCase, DebugWindowButtonsRunPauseStepAndStopTheGame)
{
    runner.framesToRun = -1;
    RunnerShell shell(host, runner, true);
    shell.StartGame();
    while (shell.State() != kShellRunning) shell.Tick();
    host.headless = false;
    struct Row {
        bool pausedBefore;
        int button;  // Run, Pause, Step, Stop, Close; -1 the box closed
        bool pausedAfter, ends;
        int framesUnpaused;  // of the next two ticks
    } rows[] = {
        {true, 0, false, false, 2}, {false, 1, true, false, 0},   {false, 2, true, false, 1},
        {true, 4, true, false, 0},  {false, -1, false, false, 2}, {false, 3, false, true, 0},
    };
    for (const Row& row : rows) {
        runner.paused = row.pausedBefore;
        host.messages.clear();
        if (row.button >= 0) host.choiceAnswers.push_back(row.button);
        host.events.push_back({ShellEventKind::DebugWindow});
        int unpaused = 0;
        runner.onFrame = [&] { unpaused += !runner.paused; };
        shell.Tick();
        EXPECT_EQ(runner.paused, row.pausedAfter) << row.button;
        EXPECT_EQ(shell.State() >= kShellEnding, row.ends) << row.button;
        if (row.ends) break;
        // The box was opened in the frame's event pump, so the tick's own frame came after it.
        shell.Tick();
        EXPECT_EQ(unpaused, row.framesUnpaused) << row.button;
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], std::string("Debug: The game is ") + (row.pausedBefore ? "paused." : "running.") +
                                        " [Run|Pause|Step|Stop|Close]");
    }
    EXPECT_TRUE(host.choiceAnswers.empty());
}

TEST_F(ShellCase, AboutWindowShowsTheGameAndNoWindowOpensHeadless)
{
    runner.framesToRun = -1;
    RunnerShell shell(host, runner, true);
    shell.StartGame();
    while (shell.State() != kShellRunning) shell.Tick();
    g_pfnAboutText = [] { return std::string("Blocks\nVersion 1.2.3\nMade with Korvane"); };
    host.headless = true;
    shell.HandleEvent({ShellEventKind::AboutWindow});
    shell.HandleEvent({ShellEventKind::DebugWindow});
    EXPECT_TRUE(host.messages.empty());
    host.headless = false;
    shell.HandleEvent({ShellEventKind::AboutWindow});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "About Blocks: Blocks\nVersion 1.2.3\nMade with Korvane [OK]");
    g_pfnAboutText = nullptr;
    host.messages.clear();
    shell.HandleEvent({ShellEventKind::AboutWindow});
    EXPECT_EQ(host.messages[0], "About Blocks: Korvane [OK]");
}

}  // namespace
