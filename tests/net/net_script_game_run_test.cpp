// labels: net runner
// The runner process on the network script game, headless with the collector on: a server, a
// client and two reliable UDP sockets made, connected and fed by the network built-ins, and the
// network events' maps as the scripts read them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

TEST(NetScriptGameRun, BuiltInsDeliverConnectDataAndDisconnectEvents)
{
    test_process::Result r =
        test_process::RunProcess(std::string("VX_TEST_COLLECT=1 timeout 180 ") + VX_NET_SCRIPT_GAME_EXE +
                                 " -game \"" VX_NET_SCRIPT_GAME_FILE "\" -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> lines = test_process::TraceLines(r.out);
    const std::vector<std::string> expected = {
        "server 0 listening",
        "client: connect 0",
        "udp: reliable send took the size",
        "udp: reliable send took the size",
        "server: connect event socket 2, port the server's, other port set, ip 127.0.0.1",
        "server: greeting sent 25",
        "udp: data event size 15, ip 127.0.0.1: \"first reliable\"",
        "udp: data event size 16, ip 127.0.0.1: \"second reliable\"",
        "client: data event size 13, ip 127.0.0.1, port the server's: \"hello client\"",
        "server: data event size 12, ip 127.0.0.1: \"thanks, bye\"",
        "server: disconnect event socket the client's, ip 127.0.0.1",
    };
    EXPECT_EQ(lines, expected) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
}
