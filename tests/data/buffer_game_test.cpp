// labels: buffers runner
// The runner process on a writer-made game that works its buffers through the buffer
// built-ins: real start-up, the collector on, the game's trace lines checked in order.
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

TEST(BufferGame, WritesReadsAndChecksItsBuffersInTheRunningGame)
{
    ProcessRun r = RunProcess("timeout 120 " + std::string(VX_BUFFER_GAME_EXE) +
                              " -game \"" + VX_BUFFER_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "handle 0",         "size 32",
        "tell 28",          "u32 4294967295",
        "f64 0.25",         "string hello",
        "f16 inf",          "u64 -2",
        "base64 /////w==",  "crc32 same 1",
        "packed exists 0",  "fixed write 0",
        "fixed full -2",    "md5 cb9a77b2e762d44b23d19db403b68869",
        "later peek hello", "past the end undefined",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

}  // namespace
