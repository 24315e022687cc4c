// labels: vm e2e
// The writer-made games whose one object steps in bytecode and the other in compiled code, run
// by the runner process as a player starts it (collector on, sanitizers of the build): the two
// traces agree in every step, for one instance of each and for a row of several.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

// A game's run to its end: its compiled objects' trace lines and its bytecode objects', each
// without its first word, and the whole output.
struct Traces {
    std::vector<std::string> compiled, interpreted;
    std::string out;
    int code = -1;
};
Traces RunTraced(const char* exe, const char* file)
{
    test_process::Result r = test_process::RunProcess(std::string(exe) + " -game \"" + file + "\" 2>&1");
    Traces t;
    t.out = r.out;
    t.code = r.code;
    for (const std::string& line : test_process::TraceLines(r.out)) {
        const size_t at = line.find(' ');
        if (line.rfind("compiled ", 0) == 0) t.compiled.push_back(line.substr(at));
        else if (line.rfind("bytecode ", 0) == 0) t.interpreted.push_back(line.substr(at));
    }
    return t;
}

TEST(BytecodeGame, InterpretedAndCompiledStepsTraceAlikeFor300Frames)
{
    const Traces t = RunTraced(VX_BYTECODE_GAME_EXE, VX_BYTECODE_GAME_FILE);
    ASSERT_EQ(t.code, 0) << t.out;
    const std::vector<std::string>& compiled = t.compiled;
    const std::vector<std::string>& interpreted = t.interpreted;
    ASSERT_EQ(compiled.size(), 300u) << t.out;
    EXPECT_EQ(interpreted, compiled);
    // The update went both ways across the bounds on the way.
    EXPECT_NE(compiled.back().find("count 300"), std::string::npos) << compiled.back();
    EXPECT_EQ(compiled.back().find("hits 0 "), std::string::npos) << compiled.back();
    // The second axis turned round at both ends.
    bool down = false, up = false;
    for (const std::string& line : compiled) {
        down |= line.find("vy -2.") != std::string::npos;
        up |= line.find("vy 2.") != std::string::npos;
    }
    EXPECT_TRUE(down && up) << compiled.back();
}

// Four pairs, one taken out at frame 40 and one made at frame 60: every bytecode twin in the row
// makes its compiled twin's update in every one of the 120 steps it lives; and a row whose runs
// grow their stack.
TEST(BytecodeGame, RowOfInterpretedInstancesTracesAsItsCompiledTwins)
{
    const Traces t = RunTraced(VX_BYTECODE_ROW_GAME_EXE, VX_BYTECODE_ROW_GAME_FILE);
    ASSERT_EQ(t.code, 0) << t.out;
    const std::vector<std::string>& compiled = t.compiled;
    // Pairs 0, 2 and 3 trace all 120 frames, pair 1 the first 40, pair 4 the last 60.
    ASSERT_EQ(compiled.size(), 3u * 120 + 40 + 60) << t.out;
    EXPECT_EQ(t.interpreted, compiled);
    // The last pair made was stepped from the frame after its making: 60 steps by frame 120.
    EXPECT_NE(compiled.back().find("frame 120 pair 4: "), std::string::npos) << compiled.back();
    EXPECT_NE(compiled.back().find(" count 60 "), std::string::npos) << compiled.back();
    // The row whose every run grows its stack ran each of its instances in every step.
    for (int id = 100010; id <= 100012; ++id)
        EXPECT_NE(t.out.find("deep " + std::to_string(id) + ": count 120"), std::string::npos) << t.out;
}

}  // namespace
