// labels: vm e2e
// The writer-made game whose one object computes on reals, 64-bit and 32-bit integers and
// strings in bytecode and the other the same in compiled code, run by the runner process as a
// player starts it (collector on, sanitizers of the build): the two traces agree in every one of
// 300 steps. With -trace the runner names each bytecode run; without it, none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

test_process::Result RunGame(const char* extra)
{
    const std::string command =
        std::string(VX_VALUE_OPS_GAME_EXE) + " -game \"" + VX_VALUE_OPS_GAME_FILE + "\" " + extra + " 2>&1";
    return test_process::RunProcess(command);
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ValueOpsGame, InterpretedAndCompiledOperatorsTraceAlikeFor300Frames)
{
    test_process::Result r = RunGame("");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> compiled, interpreted;
    for (const std::string& line : test_process::TraceLines(r.out)) {
        const size_t at = line.find(' ');
        if (line.rfind("compiled ", 0) == 0) compiled.push_back(line.substr(at));
        else if (line.rfind("bytecode ", 0) == 0) interpreted.push_back(line.substr(at));
    }
    ASSERT_EQ(compiled.size(), 300u) << r.out;
    EXPECT_EQ(interpreted, compiled);
    // Every kind went through: the last step's values, worked out by hand.
    const std::string& last = compiled.back();
    EXPECT_NE(last.find("frames real 300 "), std::string::npos) << last;
    EXPECT_NE(last.find("label string '' joined string '|' history 1200 "), std::string::npos) << last;
    EXPECT_NE(last.find("tick int32 900 "), std::string::npos) << last;
    EXPECT_NE(last.find("hits real 60 empties real 75"), std::string::npos) << last;
    EXPECT_NE(last.find("big int64 "), std::string::npos) << last;
    EXPECT_NE(last.find("wrapped int32 "), std::string::npos) << last;
    EXPECT_EQ(Count(r.out, "script = "), 0) << "no trace without -trace";
}

TEST(ValueOpsGame, TheTraceSwitchNamesEveryBytecodeRun)
{
    // The lines the switch adds are what is checked here, not the frames' pace: no 60 a second.
    test_process::Result r = RunGame("-trace -unpaced");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Count(r.out, "script = kvl_Object_obj_bytecode_Step_0\n"), 300) << r.out.substr(0, 2000);
}

}  // namespace
