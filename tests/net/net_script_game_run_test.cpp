// labels: net runner
// The runner process on the network script game, headless with the collector on: a server, a
// client and two reliable UDP sockets made, connected and fed by the network built-ins, and the
// network events' maps as the scripts read them; once more with the first port the server tries
// already taken, as another program on the machine may hold it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

// The game's first server port (kFirstPort in its code).
constexpr int kGameFirstPort = 47310;

// Runs the game and checks its traces: the same whichever port the server took.
void RunAndCheck()
{
    test_process::Result r =
        test_process::RunProcess(std::string("VX_TEST_COLLECT=1 timeout 180 ") + VX_NET_SCRIPT_GAME_EXE +
                                 " -game \"" + VX_NET_SCRIPT_GAME_FILE + "\" -headless 2>&1");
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

TEST(NetScriptGameRun, BuiltInsDeliverConnectDataAndDisconnectEvents) { RunAndCheck(); }

TEST(NetScriptGameRun, TheServerClimbsPastATakenPort)
{
    // Held on every address, as the game's server binds: its first try must fail.
    const int held = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    at.sin_port = htons(kGameFirstPort);
    // A port someone else holds already does the same.
    if (bind(held, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) ASSERT_EQ(listen(held, 1), 0);
    RunAndCheck();
    close(held);
}

}  // namespace
