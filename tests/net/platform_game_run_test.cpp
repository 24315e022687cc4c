// labels: runner platform
// The runner process on the platform-service game, headless with the collector on: the digests,
// the system facts map and another platform's name answer from compiled code, a script address
// never reaches the opener, and a callback queued before the first step runs in that step's
// asynchronous pass, after its step events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(PlatformGameRun, ServicesAnswerAndAQueuedCallbackRuns)
{
    test_process::Result r = test_process::RunProcess("VX_TEST_COLLECT=1 VX_TEST_CALLBACK='0:from a service thread' " +
                                                      std::string(VX_PLATFORM_GAME_EXE) +
                                                      " -game \"" + VX_PLATFORM_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::vector<std::string> expected = {
        "md5 9efe7aa14cfab9aaf1ca4385bb9a71c6",
        "sha1 of the 16-bit form 9f04f41a848514162050e3d68c1a7abb441dc2b5",
        "info keys 5 is64bit 1 vendor is text 1",
        "switch mode -1",
        "callback 'from a service thread' after 1 steps",
        "paused 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("url_open: only http and https addresses are opened"), std::string::npos) << r.out;
}
