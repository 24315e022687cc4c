// labels: core debugger
// The profiler on a test clock: the call tree with its own cost taken out, frames, gaps and steps,
// the per-frame word stream, the debugger's binary form and the text report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/function_table.h"
#include "runner/core/little_endian.h"
#include "runner/core/profiler.h"

namespace {

// Every read of the clock costs `tick` µs, as the profiler's own reads do on a real clock; work
// is an explicit advance.
int64_t s_now = 0;
int64_t s_tick = 0;
int64_t TestClock()
{
    const int64_t t = s_now;
    s_now += s_tick;
    return t;
}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_now = 1000;
        s_tick = 0;
        p.m_pfnClock = TestClock;
        g_ProfilerHooks = {};
    }
    void TearDown() override
    {
        p.Clean();
        g_ProfilerHooks = {};
    }
    // Opened by a debugger: no dump file, the word stream kept.
    void StartForDebugger()
    {
        p.Init(nullptr, 0);
        p.Enable(true);
    }
    void Work(int64_t us) { s_now += us; }

    CProfiler p;
};

uint32_t Key(int kind, int id) { return uint32_t(kind) << 28 | uint32_t(id); }

// A reader of the binary form.
struct Reader {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    uint32_t U32()
    {
        EXPECT_LE(at + 4, b.size());
        if (at + 4 > b.size()) return 0;
        const uint32_t v = LE_U32(b.data() + at);
        at += 4;
        return v;
    }
    float F32()
    {
        const uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
};

std::string ReadReport(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One step holding two scripts (code 3 and 4) that both call built-in 5; script 3 also calls 7.
// Each call's own work is given; the profiler's reads cost s_tick each.
void OneFrame(CProfiler& p, int64_t work)
{
    p.BeginFrame();
    p.BeginStep();
    p.Push(kProfileKindCode, 3);
    s_now += work;
    p.Push(kProfileKindBuiltin, 5);
    s_now += work;
    p.Pop();
    p.Push(kProfileKindBuiltin, 7);
    s_now += work;
    p.Pop();
    p.Pop();
    p.Push(kProfileKindCode, 4);
    p.Push(kProfileKindBuiltin, 5);
    s_now += work;
    p.Pop();
    p.Pop();
    p.EndStep();
    p.EndFrame();
}

TEST_F(ProfilerTest, TreeIsBuiltOnceAndReusedFrameAfterFrame)
{
    StartForDebugger();
    OneFrame(p, 10);
    const std::vector<SProfileNode> first = p.Nodes();
    OneFrame(p, 10);
    const std::vector<SProfileNode>& n = p.Nodes();
    ASSERT_EQ(n.size(), 7u);  // root, step, code 3, built-in 5, built-in 7, code 4, built-in 5 again
    ASSERT_EQ(first.size(), n.size());
    struct Row {
        uint32_t key;
        int child, sibling;
        uint64_t calls, time;
    };
    // Times per node after two frames, each frame's work 10 µs per call, with a free clock.
    const Row rows[] = {
        {0, 1, -1, 0, 0},           {Key(6, 21), 2, -1, 2, 80}, {Key(1, 3), 3, 5, 2, 60},   {Key(0, 5), -1, 4, 2, 20},
        {Key(0, 7), -1, -1, 2, 20}, {Key(1, 4), 6, -1, 2, 20},  {Key(0, 5), -1, -1, 2, 20},
    };
    for (size_t i = 0; i < n.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(n[i].key, rows[i].key);
        EXPECT_EQ(n[i].child, rows[i].child);
        EXPECT_EQ(n[i].sibling, rows[i].sibling);
        EXPECT_EQ(n[i].calls, rows[i].calls);
        EXPECT_EQ(n[i].time, rows[i].time);
    }
    EXPECT_EQ(p.Frames(), 2);
}

TEST_F(ProfilerTest, OwnCostIsTakenOutOfEveryNodeAndTheFrame)
{
    StartForDebugger();
    // Each read of the clock costs 1 µs. A Push reads twice, a Pop once.
    s_tick = 1;
    p.BeginFrame();  // reads at 1000
    p.Push(kProfileKindCode, 1);  // 1001, 1002: overhead 1, start 1001
    Work(100);
    p.Push(kProfileKindBuiltin, 2);  // 1103, 1104: overhead 2, start 1102
    Work(50);
    p.Pop();  // 1155: 1155 - 2 - 1102 = 51 (the work and the Pop's own read)
    p.Pop();  // 1156: 1156 - 2 - 1001 = 153
    p.EndFrame();  // 1157: 157 - 2
    const std::vector<SProfileNode>& n = p.Nodes();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[2].time, 51u);
    EXPECT_EQ(n[1].time, 153u);
    EXPECT_EQ(p.Overhead(), 2);
    std::vector<uint8_t> out;
    p.WriteProfileData(out);
    Reader r{out};
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_FLOAT_EQ(r.F32(), 0.155f);
    // The next frame's wait gives back this frame's cost.
    p.BeginFrame();
    EXPECT_EQ(g_ProfileCodeTime, 2);
    EXPECT_EQ(p.Overhead(), 0);
}

TEST_F(ProfilerTest, StreamCarriesEachFrameAndTheBinaryFormResets)
{
    StartForDebugger();
    ASSERT_TRUE(p.Streaming());
    // A frame with nothing profiled: only the root.
    p.BeginFrame();
    Work(7);
    p.EndFrame();
    Work(3);  // gap to the next frame start: 10
    OneFrame(p, 10);
    std::vector<uint8_t> out;
    p.WriteProfileData(out);
    Reader r{out};
    EXPECT_EQ(r.U32(), 2u);  // frames
    EXPECT_FLOAT_EQ(r.F32(), 0.047f);  // 7 + 40 µs of frames
    EXPECT_FLOAT_EQ(r.F32(), 0.040f);  // the step
    EXPECT_FLOAT_EQ(r.F32(), 0.010f);  // the gap between the two starts
    ASSERT_EQ(r.U32(), 7u);
    const uint32_t wire[7][5] = {
        {0, 0, 0, 1, uint32_t(-1)},
        {600021, 1, 40, 2, uint32_t(-1)},
        {100003, 1, 30, 3, 5},
        {5, 1, 10, uint32_t(-1), 4},
        {7, 1, 10, uint32_t(-1), uint32_t(-1)},
        {100004, 1, 10, 6, uint32_t(-1)},
        {5, 1, 10, uint32_t(-1), uint32_t(-1)},
    };
    for (const auto& rec : wire)
        for (uint32_t w : rec) EXPECT_EQ(r.U32(), w);
    EXPECT_EQ(r.U32(), 1u);  // streaming
    // Frame 1: a, last step, one node. The root-only tree has no node words.
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 1u);
    // Frame 2: 40 µs, step 40, seven nodes of (wire id, frame time, sibling << 16 | child).
    EXPECT_EQ(r.U32(), 40u);
    EXPECT_EQ(r.U32(), 40u);
    EXPECT_EQ(r.U32(), 7u);
    const uint32_t words[7][3] = {
        {0, 0, 0xFFFF0001u},  {600021, 40, 0xFFFF0002u}, {100003, 30, 0x00050003u}, {5, 10, 0x0004FFFFu},
        {7, 10, 0xFFFFFFFFu}, {100004, 10, 0xFFFF0006u}, {5, 10, 0xFFFFFFFFu},
    };
    for (const auto& node : words)
        for (uint32_t w : node) EXPECT_EQ(r.U32(), w);
    EXPECT_EQ(r.at, out.size());
    // Taken: the next reply starts from an empty tree and an empty stream.
    EXPECT_EQ(p.Frames(), 0);
    EXPECT_EQ(p.Nodes().size(), 1u);
    EXPECT_TRUE(p.Stream().empty());
    std::vector<uint8_t> again;
    p.WriteProfileData(again);
    EXPECT_EQ(again, std::vector<uint8_t>(4, 0));
}

TEST_F(ProfilerTest, PingInsideAFrameAnswersZeroAndKeepsTheData)
{
    StartForDebugger();
    OneFrame(p, 5);
    p.BeginFrame();
    p.BeginStep();
    p.Push(kProfileKindCode, 3);  // stopped at a breakpoint in the step
    std::vector<uint8_t> out;
    p.WriteProfileData(out);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(p.Frames(), 1);
    EXPECT_EQ(p.Nodes().size(), 7u);  // the open calls found their nodes of the last frame
}

TEST_F(ProfilerTest, PauseAndDisableStopMeasuringAndResumingAddsNoGap)
{
    StartForDebugger();
    OneFrame(p, 5);  // frames start at 1000
    p.Pause(true);
    EXPECT_FALSE(g_bProfile);
    Work(5000);
    p.BeginFrame();
    EXPECT_FALSE(g_bProfile);
    p.EndFrame();
    p.Pause(false);
    Work(1000);
    OneFrame(p, 5);
    std::vector<uint8_t> out;
    p.WriteProfileData(out);
    Reader r{out};
    EXPECT_EQ(r.U32(), 2u);  // the paused frame is not counted
    r.F32();
    r.F32();
    EXPECT_EQ(r.F32(), 0.0f);  // the paused frame's start was 0: no gap over the pause
    p.Enable(false);
    p.BeginFrame();
    EXPECT_FALSE(g_bProfile);
}

TEST_F(ProfilerTest, UnbalancedPopsAndDeepTreesStaySound)
{
    StartForDebugger();
    p.BeginFrame();
    EXPECT_EQ(p.Pop(), 0);  // nothing open
    // More children than the first node store holds, and a stack deeper than its first size.
    for (int i = 0; i < 300; ++i) {
        p.Push(kProfileKindBuiltin, i);
        p.Pop();
    }
    for (int d = 0; d < 25; ++d) p.Push(kProfileKindCode, d);
    for (int d = 0; d < 25; ++d) p.Pop();
    EXPECT_EQ(p.Pop(), 0);
    p.EndFrame();
    const std::vector<SProfileNode>& n = p.Nodes();
    ASSERT_EQ(n.size(), 1u + 300 + 25);
    int count = 0;
    for (int at = n[0].child; at >= 0; at = n[size_t(at)].sibling) ++count;
    EXPECT_EQ(count, 301);
    for (const SProfileNode& node : n)
        if (node.key) {
            EXPECT_EQ(node.calls, 1u);
        }
}

TEST(ProfilerClock, OwnClockCountsMicroseconds)
{
    // The profiler's own clock, scaled against the system's: a sleep of 20 ms measures as about
    // that many microseconds, never as ticks or nanoseconds.
    CProfiler p;
    p.Init(nullptr, 0);
    p.Enable(true);
    p.BeginFrame();
    p.Push(kProfileKindBuiltin, 1);
    usleep(20000);
    p.Pop();
    p.EndFrame();
    ASSERT_EQ(p.Nodes().size(), 2u);
    EXPECT_GE(p.Nodes()[1].time, 19000u);
    EXPECT_LT(p.Nodes()[1].time, 2000000u);
    p.Clean();
}

class ProfilerReportTest : public ProfilerTest {
protected:
    void SetUp() override
    {
        ProfilerTest::SetUp();
        file = testing::TempDir() + "/profiler_report_test.txt";
        std::remove(file.c_str());
        g_ProfilerHooks.gameName = [] { return std::string("Report Game"); };
        g_ProfilerHooks.platform = [] { return 6; };
        for (int i = the_numb; i < 8; ++i) Function_Add(("builtin_" + std::to_string(i)).c_str(), nullptr, 0, false);
        code3 = new CCode(3, false);
        code3->m_name = "scr_three";
        code4 = new CCode(4, false);
        code4->m_name = "scr_four";
    }
    void TearDown() override
    {
        delete code3;
        delete code4;
        ProfilerTest::TearDown();
    }
    std::string file;
    CCode* code3 = nullptr;
    CCode* code4 = nullptr;
};

TEST_F(ProfilerReportTest, ReportMergesCallsAcrossTheTreeAndSortsByTime)
{
    p.Init(file.c_str(), 0);
    ASSERT_TRUE(p.Enabled());
    EXPECT_FALSE(p.Streaming());
    OneFrame(p, 10);
    OneFrame(p, 10);
    // A call no table names.
    p.BeginFrame();
    p.Push(kProfileKindPhase, 99);
    p.Pop();
    p.EndFrame();
    p.ProfileDump();
    const std::string expected =
        "Report Game (Linux)\n"
        "\n"
        "Frame Count:                   3\n"
        "Frame total ms:                0\n"
        "Average frame time(ms):        0.03\n"
        "Average step time(ms):         0.03\n"
        "\n"
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"
        "[DoAStep]                                          0.027        0.040        0.667\n"
        "scr_three                                          0.020        0.030        0.667\n"
        // built-in 5 from both scripts: one line of four calls.
        + std::string(the_functions[5].f_name) + std::string(50 - std::strlen(the_functions[5].f_name), ' ') +
        " 0.013        0.010        1.333\n" + std::string(the_functions[7].f_name) +
        std::string(50 - std::strlen(the_functions[7].f_name), ' ') +
        " 0.007        0.010        0.667\n"
        "scr_four                                           0.007        0.010        0.667\n"
        "<?>                                                0.000        0.000        0.333\n";
    EXPECT_EQ(ReadReport(file), expected);
    // The report leaves the data in place.
    EXPECT_EQ(p.Frames(), 3);
}

TEST_F(ProfilerReportTest, PeriodicReportsFollowTheInterval)
{
    p.Init(file.c_str(), 2);
    OneFrame(p, 10);  // the first frame end starts the interval at 1000
    EXPECT_TRUE(ReadReport(file).empty());
    Work(2000000 - 40);  // 2 s after the first frame end, not more
    OneFrame(p, 10);
    EXPECT_TRUE(ReadReport(file).empty());
    Work(1);
    OneFrame(p, 10);
    EXPECT_NE(ReadReport(file).find("Frame Count:                   3\n"), std::string::npos);
}

TEST_F(ProfilerReportTest, FileThatCannotBeOpenedSkipsTheReport)
{
    const std::string bad = testing::TempDir() + "/no_such_folder/report.txt";
    p.Init(bad.c_str(), 0);
    OneFrame(p, 10);
    testing::internal::CaptureStdout();
    p.ProfileDump();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "Dumping profile data to " + bad + "\n...FAILED to open file\n");
    EXPECT_EQ(p.Frames(), 1);
}

TEST_F(ProfilerReportTest, BareNameGoesToTheSaveArea)
{
    g_ProfilerHooks.saveFileName = [](const std::string& name) { return "/saves/" + name; };
    p.Init("profile.txt", 5);
    EXPECT_EQ(p.DumpFile(), "/saves/profile.txt");
    p.Init("/tmp/x/profile.txt", 5);
    EXPECT_EQ(p.DumpFile(), "/tmp/x/profile.txt");
}

}  // namespace
