// labels: wiring runner tsan
// The runner process on the writer-made wiring game, with the collector on (-headless would turn
// the step collections off): its trace shows variables, with, struct text and dispose working in
// the running runner. In the thread-sanitizer tree the same run checks the free thread against
// the main loop.
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using ProcessRun = test_process::Result;
using test_process::RunProcess;

std::vector<std::string> TraceLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace: ", 0) == 0 || line.rfind("point ", 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(WiringRun, VariablesWithStructTextAndDisposeInTheRunningRunner)
{
    ProcessRun r = RunProcess(std::string(VX_WIRING_GAME_EXE) + " -game \"" + VX_WIRING_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "trace: x 5",  // a built-in variable row, written in create
        "trace: global total 0",  // the global object holds the game's globals
        "trace: with all: 2 passes, total 30",  // 10 + 20, through global writes in the body
        "trace: with obj_b: 1 pass, total 20",
        "trace: with id: 1 pass, total 25",  // written through the instance id first
        "point 1",  // the struct prints through its own toString
        "trace: dispose of point 2",  // only the unreachable struct is disposed
        // The game's end collects what the ended game held: the kept point, whose instance has
        // gone with the room, while the modules its dispose calls are still there.
        "trace: dispose of point 1",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    // Once, at the game's end, and not again at shut-down.
    const size_t ended = r.out.find("###game_end###");
    ASSERT_NE(ended, std::string::npos) << r.out;
    EXPECT_GT(r.out.find("dispose of point 1"), ended) << r.out;
}
