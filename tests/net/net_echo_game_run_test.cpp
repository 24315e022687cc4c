// labels: net runner
// The runner process on the network echo game, headless and with the collector on: a server and
// a client instance in one room shake hands over loopback, plainly and inside WebSocket messages,
// and exchange 1,000 framed messages over each connection through the per-step network pass and
// the network events.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(NetEchoGameRun, ServerAndClientExchangeAThousandMessages)
{
    test_process::Result r = test_process::RunProcess(std::string("VX_TEST_COLLECT=1 ") + VX_NET_ECHO_GAME_EXE +
                                                      " -game \"" + VX_NET_ECHO_GAME_FILE + "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    // The two connections run side by side: which finishes first is the scheduler's choice.
    const std::vector<std::string> opening = {
        "tcp server listening",
        "websocket server listening",
        "tcp client: connect 0",
        "websocket client: connect 0",
        "tcp server: a client connected from 127.0.0.1",
        "websocket server: a client connected from 127.0.0.1",
    };
    const std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), opening.size() + 4) << r.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), opening) << r.out;
    for (const char* pair : {"tcp", "websocket"}) {
        const std::string done = std::string(pair) + " client: 1000 echoes, 0 out of order, last \"message 999\"";
        const std::string left = std::string(pair) + " server: the client left after 1000 messages";
        auto d = std::find(lines.begin() + 6, lines.end(), done);
        auto l = std::find(lines.begin() + 6, lines.end(), left);
        EXPECT_TRUE(d != lines.end() && l != lines.end() && d < l) << pair << "\n" << r.out;
    }
}
