// labels: net runner
// The runner process on the network echo game, headless and with the collector on: a server and
// a client instance in one room shake hands over loopback and exchange 1,000 framed messages
// through the per-step network pass and the network events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

TEST(NetEchoGameRun, ServerAndClientExchangeAThousandMessages)
{
    test_process::Result r = test_process::RunProcess(std::string("VX_TEST_COLLECT=1 ") + VX_NET_ECHO_GAME_EXE +
                                                      " -game \"" VX_NET_ECHO_GAME_FILE "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "server listening",
        "client: connect 0",
        "server: a client connected from 127.0.0.1",
        "client: 1000 echoes, 0 out of order, last \"message 999\"",
        "server: the client left after 1000 messages",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
