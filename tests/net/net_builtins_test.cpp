// labels: net
// links: vx_data
// The network built-ins as scripts call them: the 64-entry table and its reuse, the fatal
// argument and configuration errors, the quiet results of bad ids and buffers, sizes past a
// buffer cut to it, fewer arguments than a built-in reads, and a server that takes its clients'
// entries with it.
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runner/net/net_builtins.h"
#include "tests/builtins/builtin_call.h"
#include "tests/net/net_fixture.h"

namespace {

// Gives each test an empty socket table, a captured console and known network settings. Tests may
// therefore count on indices starting at 0 and may change settings freely.
class NetBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // The flag outlives the suite, so a repeated run within one process does not register the
        // built-ins twice.
        static bool registered = false;
        if (!registered) InitNetworkingFunctions();
        registered = true;
    }
    // The sink goes in before the network starts, so whatever that prints is captured too. The
    // three settings are globals that tests change through network_set_config, hence the reset
    // here.
    void SetUp() override
    {
        BuiltinCall::SetUp();
        g_pConsoleSink = net_test::ConsoleSink;
        InitNetworking();
        g_network_async_connect = false;
        g_network_connect_timeout = 5000;
        g_network_server_bind_any = false;
    }
    // Order matters: shutting the network down comes first, then the queued events are drained,
    // and only then are the buffers freed, because draining looks up each event's buffer to copy
    // its payload.
    void TearDown() override
    {
        QuitNetworking();
        net_test::TakeEvents();
        g_pConsoleSink = nullptr;
        FreeAllBuffers();
        BuiltinCall::TearDown();
    }
    // Makes a buffer exactly as long as the text, with no terminator, so a test knows where it
    // ends: "twelve bytes" gives 12. Returns the handle that the built-ins take.
    static int Buffer(const std::string& bytes)
    {
        int b = CreateBuffer((int)bytes.size(), 0, 1);
        std::memcpy(GetIBuffer(b)->data, bytes.data(), bytes.size());
        return b;
    }
};

TEST_F(NetBuiltins, TheTableHoldsSixtyFourAndReusesTheLowestFreedIndex)
{
    for (int i = 0; i < kSocketTableSize; ++i) ASSERT_EQ(Num("network_create_socket", {1}), i);
    // The two built-ins word the full table differently, "any more" and "anymore", so each text is
    // matched as printed.
    EXPECT_NE(ErrorOf("network_create_socket", {1}).find("Cannot allocate any more sockets"), std::string::npos);
    EXPECT_NE(ErrorOf("network_create_server", {0, 0, 4}).find("Cannot allocate anymore sockets"), std::string::npos);
    Call("network_destroy", {5});
    Call("network_destroy", {9});
    // With 5 and 9 the only free entries, the next two creations must land there, lower index
    // first.
    EXPECT_EQ(Num("network_create_socket", {0}), 5);
    EXPECT_EQ(Num("network_create_socket", {0}), 9);
}

TEST_F(NetBuiltins, FatalArgumentAndConfigurationErrors)
{
    // 1014 clients is the largest count accepted; the 1015 case below is the first one refused.
    // The server also serves as an entry that is in use but cannot connect.
    const int server = (int)Num("network_create_server", {0, 0, 1014});
    ASSERT_GE(server, 0);
    const int buffer = Buffer("abc");
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        const char* error;
    };
    // A plain array, not a vector: the argument lists refer to temporaries that live as long as
    // this array, while elements copied into a vector would outlast theirs. The socket indices
    // cover below the table (-1), one past its end (64), a free entry (40) and an entry of the
    // wrong kind (the server).
    const Case cases[] = {
        {"network_create_socket", {2}, "Bluetooth not yet implemented"},
        {"network_create_server", {0, 0, 1015}, "must be less than 1015 on this platform"},
        {"network_create_server", {0, 0, 0}, "cannot be less than 1"},
        {"network_create_server_raw", {2, 0, 4}, "Bluetooth not yet implemented"},
        {"network_connect", {server, "127.0.0.1"}, "Illegal argument count"},
        {"network_connect_async", {server, "127.0.0.1", 1, 4}, "Illegal argument count"},
        {"network_connect", {-1, "127.0.0.1", 1}, "Illegal socket index"},
        {"network_connect_raw", {64, "127.0.0.1", 1}, "Illegal socket index"},
        {"network_connect_raw_async", {40, "127.0.0.1", 1}, "Illegal socket index"},  // a free entry
        {"network_connect", {server, "127.0.0.1", 1}, "Illegal socket index"},  // a server
        {"network_send_broadcast", {server, 9, buffer + 50, 3}, "Illegal Buffer ID"},
        {"network_set_config", {9, 0}, "network_set_config : unknown parameter"},
        {"network_set_config", {2, server}, "unable to enable reliable UDP on a server it must be a socket"},
        {"network_set_config", {3, server}, "unable to disable reliable UDP on a server it must be a socket"},
        {"network_set_config", {0}, "Illegal argument count"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.name, c.args).find(c.error), std::string::npos) << c.name << ": " << c.error;
}

TEST_F(NetBuiltins, BadIdsAndBuffersAnswerQuietly)
{
    // The table was empty, so this socket takes entry 0 and the ids 30 and 40 used below are free
    // entries.
    const int udp = (int)Num("network_create_socket", {1});
    const int buffer = Buffer("hello");
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        double result;
    };
    // Failed sends answer -1, while the settings calls answer 0 whether or not they had anything
    // to act on.
    const Case cases[] = {
        {"network_send_packet", {30, buffer, 5}, -1},
        {"network_send_raw", {udp, buffer + 7, 5}, -1},
        {"network_send_udp", {30, "127.0.0.1", 9, buffer, 5}, -1},
        {"network_send_udp_raw", {udp, "127.0.0.1", 9, buffer, -3}, -1},
        {"network_send_udp", {udp, "127.0.0.1", 9, buffer}, -1},  // fewer than read
        // Registered with three: the size is the whole buffer and nothing past them is read.
        {"network_send_broadcast", {30, 9, buffer}, -1},
        {"network_set_timeout", {30, 10, 10}, 0},
        {"network_set_config", {2, 40}, 0},  // a free entry: nothing
        {"network_set_config", {4, udp}, 0},
        {"network_set_config", {0, 1234}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Num(c.name, c.args), c.result) << c.name;
    // Left by the last case above: parameter 0 of network_set_config is the connect time-out.
    EXPECT_EQ(g_network_connect_timeout, 1234);
    EXPECT_EQ(Str("network_resolve", {"localhost"}), "127.0.0.1");
    // A resolver that fails at once keeps the test independent of real name lookups. The pointer
    // is a global that SetUp does not reset, so it is put back below.
    g_pfnNetResolve = [](const char*, in_addr*) { return -2; };
    EXPECT_EQ(Str("network_resolve", {"nowhere.invalid"}), "");
    g_pfnNetResolve = NetResolve_GetAddrInfo;
}

TEST_F(NetBuiltins, DatagramsGoOutCutToTheirBuffer)
{
    // Port 0 lets the system pick a free port, which is then read back from the socket.
    const int a = (int)Num("network_create_socket_ext", {1, 0});
    ASSERT_GE(a, 0);
    const int port = Net_Socket(a)->LocalPort();
    // A second bind of the same port fails and leaves the entry free for the next creation.
    EXPECT_EQ(Num("network_create_socket_ext", {1, port}), -1);
    EXPECT_EQ(Num("network_create_socket", {1}), a + 1);
    const int buffer = Buffer("twelve bytes");
    // 4000 is cut to the buffer's 12 bytes, and the raw form adds nothing to them.
    EXPECT_EQ(Num("network_send_udp_raw", {a + 1, "127.0.0.1", port, buffer, 4000}), 12);
    // The framed form answers the bytes sent with the 12-byte header included, 6 + 12 = 18, yet
    // the event below carries only the 6 bytes of payload.
    EXPECT_EQ(Num("network_send_udp", {a + 1, "127.0.0.1", port, buffer, 6}), 6 + 12);
    std::vector<net_test::Event> events;
    ASSERT_TRUE(net_test::Pump(events, [&] { return events.size() >= 2; }));
    EXPECT_EQ(events[0].payload, "twelve bytes");
    EXPECT_EQ(events[1].payload, "twelve");
    // The event names the receiving socket, not the sender.
    EXPECT_EQ(events[1].id, a);
    EXPECT_EQ(events[1].ip, "127.0.0.1");
}

TEST_F(NetBuiltins, DestroyingAServerFreesItsClientsEntries)
{
    const int server = (int)Num("network_create_server", {0, 0, 4});
    const int client = (int)Num("network_create_socket", {0});
    ASSERT_EQ(Num("network_connect", {client, "127.0.0.1", Net_Server(server)->Port()}), 0);
    std::vector<net_test::Event> events;
    ASSERT_TRUE(net_test::Pump(events, [&] { return net_test::CountType(events, kNetConnect) == 1; }));
    // The connect event carries the entry the server took for its peer, a third one beside the
    // server's own and the connecting socket's.
    const int accepted = events[0].socket;
    ASSERT_TRUE(g_SocketPool[accepted].inUse);
    Call("network_destroy", {server});
    EXPECT_FALSE(g_SocketPool[accepted].inUse);
    EXPECT_FALSE(g_SocketPool[server].inUse);
    // The connecting socket was created by the test, not by the server, so it must survive the
    // server's end.
    EXPECT_TRUE(g_SocketPool[client].inUse);
}

}  // namespace

namespace {

// The asynchronous forms answer the socket's id; in asynchronous mode the connect and its
// handshake finish in later passes with a type 4 event, and a refused port fails there too.
TEST_F(NetBuiltins, AsynchronousConnectsFinishInALaterPass)
{
    // Parameter 1 switches asynchronous connects on for the whole runner; SetUp switches them off
    // again for the next test.
    Call("network_set_config", {1, 1});
    const int server = (int)Num("network_create_server", {0, 0, 4});
    const int good = (int)Num("network_create_socket", {0});
    const int raw = (int)Num("network_create_socket", {0});
    EXPECT_EQ(Num("network_connect_async", {good, "127.0.0.1", Net_Server(server)->Port()}), good);
    EXPECT_EQ(Num("network_connect_raw_async", {raw, "127.0.0.1", Net_Server(server)->Port()}), raw);
    std::vector<net_test::Event> events;
    ASSERT_TRUE(net_test::Pump(events, [&] { return net_test::CountType(events, kNetNonBlockingConnect) == 2; }));
    for (const net_test::Event& e : events) {
        // The server's own events for the same two peers may arrive in this list as well, so other
        // types are passed over.
        if (e.type != kNetNonBlockingConnect) continue;
        EXPECT_EQ(e.succeeded, 1) << e.socket;
        // Both keys name the connecting socket here, so a script can read either one.
        EXPECT_EQ(e.id, e.socket);
        EXPECT_EQ(e.ip, "127.0.0.1");
        EXPECT_EQ(e.port, Net_Server(server)->Port());
    }
}

}  // namespace
