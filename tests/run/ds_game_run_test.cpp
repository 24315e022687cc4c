// labels: runner grids
// The runner process on the data-structure test game, headless and with the collector on: the
// trace its board object prints shows grids, stacks and queues working through the built-ins
// and the compiled-code grid entries, and their text forms read back a frame later.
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
using test_process::TraceLines;

}  // namespace

TEST(DsGameRun, GridStackAndQueueFromCompiledCode)
{
    ProcessRun r = RunProcess(std::string(VX_DS_GAME_EXE) + " -game \"" + VX_DS_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "grid sum 62 max 11 disk mean 11",
        "value 11 first at x 0",
        "grid corner corner",
        "stack pop 3 2",
        "stack text 670000000100000000000000000000000000F03F",
        "queue last dequeued 20 size 19",
        "read grid corner corner sum of row 0 13",
        "read queue size 19 head 21",
        "after hostile text corner corner",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    // The checked forms are on in a debug run: stray cells are reported, not written.
    EXPECT_NE(r.out.find("Grid 0, index out of bounds writing [-1,0] - size is [4,3]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Grid 0, index out of bounds writing [4,0] - size is [4,3]"), std::string::npos) << r.out;
}
