// labels: net
// links: vx_data
// Clients and servers of every kind in one process over loopback: the engine handshake (plain
// and inside WebSocket messages), datagrams, framed messages both ways and the network events
// with their maps; peers that answer wrongly or leave are freed safely; a full server refuses;
// the synchronous and asynchronous connects report their failures.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/net_fixture.h"

namespace {

using net_test::CountType;
using net_test::Event;
using net_test::Frame;
using net_test::NetTest;
using net_test::Printed;
using net_test::Pump;
using net_test::RawConnect;
using net_test::ReadSome;
using net_test::SendAll;
using net_test::TakeEvents;
using net_test::Words;

// Returns the first match in arrival order, or null. The pointer goes into the vector, so a later
// Pump that adds events can leave it dangling. The tests use type 1 for a connect, 2 for a
// disconnect, 3 for data and 4 for the result of an asynchronous connect. The id is the server's
// index for types 1 and 2, and the receiving socket's for type 3.
const Event* Find(const std::vector<Event>& events, int type, int id)
{
    for (const Event& e : events)
        if (e.type == type && e.id == id) return &e;
    return nullptr;
}

// Servers, accepted connections and clients opened through the pool count alike: a server with one
// raw peer connected gives 2, and 1 once that connection is freed. Peers made with RawConnect are
// plain descriptors and take no entry.
int InUse()
{
    int n = 0;
    for (const SSocketEntry& e : g_SocketPool) n += e.inUse;
    return n;
}

// Picks the send call by the socket's kind, so one test body can drive TCP and WebSocket pairs.
// The callers take a result above zero as success.
int SendFramed(vxSocket* s, const std::string& text)
{
    return s->m_kind == eSocketType_WebSocket ? s->SendWSPacket(text.data(), (int)text.size(), true)
                                              : s->SendPacket(text.data(), (int)text.size());
}

// A plain listener on loopback that a thread serves with chosen bytes.
struct FakeServer {
    // Belongs to the object: the thread polls and accepts on it, and the destructor closes it
    // after the thread has ended.
    int fd = -1;
    int port = 0;
    std::thread thread;
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns. The thread captures this, so the object must stay at its
    // address; the reply is captured by copy because the parameter is gone by the time it is sent.
    explicit FakeServer(std::string reply)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the system choose a free one;
        // getsockname then tells which it was.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        listen(fd, 4);
        thread = std::thread([this, reply] {
            // The wait is bounded so that the thread ends, and the destructor's join returns, even
            // if no client ever connects.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 3000) <= 0) return;
            int c = accept(fd, nullptr, nullptr);
            if (c < 0) return;
            // An empty reply makes a server that accepts and then stays silent.
            SendAll(c, reply);
            char buf[256];
            pollfd q{c, POLLIN, 0};
            // Keeps the connection open and takes in what the client sends, until the client
            // closes or 600 ms pass without a byte. Closing with unread bytes could reset the
            // connection and cost the client the reply it has yet to read.
            while (poll(&q, 1, 600) > 0 && recv(c, buf, sizeof buf, 0) > 0) {}
            close(c);
        });
    }
    ~FakeServer()
    {
        // The join comes first because the thread may still be using the listening descriptor.
        thread.join();
        close(fd);
    }
};

// Each case runs a connection's whole life: open, connect, one message each way, the client's
// leaving, and an empty socket pool at the end. The events gather in one vector for the whole
// case, so the counts near the end cover all of it.
TEST_F(NetTest, ClientsMeetServersOfEachKind)
{
    struct Case {
        const char* name;
        eSocketType kind;
        // Raw means no engine handshake: the server is opened raw, and the client passes the
        // opposite value to ConnectWrap to ask for none.
        bool raw;
    };
    const std::vector<Case> cases = {{"engine handshake over TCP", eSocketType_TCP, false},
                                     {"raw TCP", eSocketType_TCP, true},
                                     {"engine handshake inside WebSocket", eSocketType_WebSocket, false},
                                     {"raw WebSocket", eSocketType_WebSocket, true}};
    for (const Case& c : cases) {
        // Port 0 leaves the choice to the system, so cases cannot collide on a fixed port; the
        // port taken is read back from the server.
        int server = Net_OpenServer(c.kind, 0, 8, c.raw);
        ASSERT_GE(server, 0) << c.name;
        const int port = Net_Server(server)->Port();
        int client = Net_OpenSocket(c.kind);
        ASSERT_EQ(Net_Socket(client)->ConnectWrap("127.0.0.1", port, !c.raw), 0) << c.name << "\n"
                                                                                 << net_test::Console();
        std::vector<Event> events;
        ASSERT_TRUE(Pump(events, [&] { return Find(events, 1, server) != nullptr; })) << c.name;
        // A copy, not a pointer, because the Pump calls below add to the vector.
        const Event connect = *Find(events, 1, server);
        EXPECT_EQ(connect.port, port) << c.name;
        EXPECT_EQ(connect.ip, "127.0.0.1") << c.name;
        // The event's id names the server, while its socket field names the new connection. Data
        // from this client then arrives under the connection's index.
        const int conn = connect.socket;
        ASSERT_NE(Net_Socket(conn), nullptr) << c.name;
        EXPECT_EQ(connect.otherPort, Net_Socket(client)->LocalPort()) << c.name;

        EXPECT_GT(SendFramed(Net_Socket(client), "from the client"), 0) << c.name;
        ASSERT_TRUE(Pump(events, [&] { return Find(events, 3, conn) != nullptr; })) << c.name;
        EXPECT_EQ(Find(events, 3, conn)->payload, "from the client") << c.name;
        EXPECT_GT(SendFramed(Net_Socket(conn), "from the server"), 0) << c.name;
        ASSERT_TRUE(Pump(events, [&] { return Find(events, 3, client) != nullptr; })) << c.name;
        const Event* reply = Find(events, 3, client);
        EXPECT_EQ(reply->payload, "from the server") << c.name;
        // The 15 characters of the text alone: the size leaves out the frame header.
        EXPECT_EQ(reply->size, 15) << c.name;
        EXPECT_EQ(reply->ip, "127.0.0.1") << c.name;
        EXPECT_EQ(reply->port, port) << c.name;

        // The client leaves: its connection goes with a disconnect event naming the index it had.
        FreeSocket(client);
        ASSERT_TRUE(Pump(events, [&] { return Find(events, 2, server) != nullptr; })) << c.name;
        EXPECT_EQ(Find(events, 2, server)->socket, conn) << c.name;
        // The events were never cleared during the case, so a second connect event raised at any
        // point would show here.
        EXPECT_EQ(CountType(events, 1), 1) << c.name;
        EXPECT_EQ(Net_Server(server)->m_clientCount, 0) << c.name;
        FreeSocket(server);
        // Client, connection and server have all given back their entries, so the next case starts
        // with an empty pool.
        EXPECT_EQ(InUse(), 0) << c.name;
    }
}

// A UDP server has no connection per client: each datagram is a data event under the server's own
// index, with the sender's address and port.
TEST_F(NetTest, DatagramsReachAUdpServerAndBack)
{
    int server = Net_OpenServer(eSocketType_UDP, 0, 8, false);
    ASSERT_GE(server, 0);
    const int port = Net_Server(server)->Port();
    int client = Net_OpenSocket(eSocketType_UDP);
    vxSocket* c = Net_Socket(client);
    // The result counts the frame header too: three words of 4 bytes and 6 bytes of text make 18.
    // The unframed send below returns just its 8.
    EXPECT_EQ(c->SendUDPPacket("localhost", port, "framed", 6, true), 18);
    EXPECT_EQ(c->SendUDPPacket("127.0.0.1", port, "unframed", 8, false), 8);
    std::vector<Event> events;
    ASSERT_TRUE(Pump(events, [&] { return CountType(events, 3) == 2; }));
    const int clientPort = c->LocalPort();
    for (const Event& e : events) {
        EXPECT_EQ(e.id, server);
        EXPECT_EQ(e.ip, "127.0.0.1");
        EXPECT_EQ(e.port, clientPort);
    }
    // Both arrive as bare text: the header is taken off the first, and the second, which has none,
    // is passed on as it came.
    EXPECT_EQ(events[0].payload, "framed");
    EXPECT_EQ(events[1].payload, "unframed");
    // The server answers the last sender from its main socket.
    vxSocket* main = Net_Socket(server);
    // The address and port are those the socket kept from the datagram it received last, so this
    // must follow the receives above. 12 bytes of header and 4 of text make 16.
    EXPECT_EQ(main->SendUDPPacket(main->m_addressText, main->m_port, "back", 4, true), 16);
    events.clear();
    ASSERT_TRUE(Pump(events, [&] { return CountType(events, 3) == 1; }));
    EXPECT_EQ(events[0].id, client);
    EXPECT_EQ(events[0].payload, "back");
    EXPECT_EQ(events[0].port, port);
    // A datagram that claims more payload than it carries delivers only what it carries.
    std::string lying = Words({kFrameMagic, kFrameHeaderSize, 1000}) + "abc";
    // Sent unframed so that the handmade header goes out unchanged: 12 bytes of header and 3 of
    // text make 15, though the header claims a payload of 1000.
    EXPECT_EQ(c->SendUDPPacket("127.0.0.1", port, lying.data(), (int)lying.size(), false), 15);
    events.clear();
    ASSERT_TRUE(Pump(events, [&] { return CountType(events, 3) == 1; }));
    EXPECT_EQ(events[0].payload, "abc");
}

// Each case has a raw peer write chosen bytes to a fresh server, then checks what was printed, how
// many events of each type came, and whether the connection is still in the pool.
TEST_F(NetTest, PeersThatAnswerWronglyOrLeaveAreFreed)
{
    // Four words of 4 bytes; the third, 16, equals the answer's own length. The first case differs
    // from this in that word alone and is refused.
    const std::string good = Words({kHandshakeAnswer1, kHandshakeAnswer2, 16, 0});
    const std::string upgrade =
        "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    struct Case {
        const char* name;
        eSocketType kind;
        std::string sent;  // in one write
        std::string then;  // once the peer has read the confirmation
        bool leaves;  // the peer closes after writing
        // Text the console must contain, or null where none is looked for.
        const char* printed;
        // Expected numbers of events of types 1, 3 and 2, in that order.
        int connects, data, disconnects;
        bool stays;  // the connection is still there afterwards
    };
    // Bytes behind a bad answer or a bad upgrade come in the same write, so the server may already
    // hold them when it drops the peer; no data event may come of them. A WebSocket peer that
    // leaves before its upgrade raises a disconnect with no connect before it, while a TCP peer
    // that leaves before its answer raises neither.
    const std::vector<Case> cases = {
        {"a third word other than 16", eSocketType_TCP, Words({kHandshakeAnswer1, kHandshakeAnswer2, 15, 0}), "", false,
         "ERROR: login failed", 0, 0, 0, false},
        {"an answer too short", eSocketType_TCP, "xyz", "", false, "ERROR: login failed", 0, 0, 0, false},
        {"a wrong answer with frames behind it", eSocketType_TCP,
         Words({1, 2, 16, 0}) + Frame("one") + Frame("two") + Frame("three"), "", false, "ERROR: login failed", 0, 0, 0,
         false},
        {"a good answer, then frames", eSocketType_TCP, good, Frame("one") + Frame("two"), false, nullptr, 1, 2, 0,
         true},
        {"leaving before the answer", eSocketType_TCP, "", "", true, "Disconnected", 0, 0, 0, false},
        {"a bad upgrade with bytes behind it", eSocketType_WebSocket,
         "GET / HTTP/1.1\r\n\r\n" + std::string(64, '\x82'), "", false,
         "WS handshake failed ('Sec-WebSocket-Key' was not sent)", 0, 0, 0, false},
        {"not a request at all", eSocketType_WebSocket, std::string("\x82\x05hello", 7), "", false,
         "first packet isn't a HTTP request", 0, 0, 0, false},
        {"leaving before the upgrade", eSocketType_WebSocket, "", "", true, "Disconnected", 0, 0, 1, false},
        {"a wrong answer after a good upgrade", eSocketType_WebSocket, upgrade, "", false, "ERROR: login failed", 0, 0,
         0, false},
        {"a debugger header too short for itself", eSocketType_TCP, good,
         Words({kDebugFrameMagic, kDebugFrameHeaderSize, 3}) + Frame("lost"), false, "shorter than its header", 1, 0, 1,
         false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or text printed by an earlier one could satisfy the check.
        net_test::Console().clear();
        int server = Net_OpenServer(c.kind, 0, 8, false);
        ASSERT_GE(server, 0) << c.name;
        int peer = RawConnect(Net_Server(server)->Port());
        ASSERT_GE(peer, 0) << c.name;
        std::vector<Event> events;
        // A client counts from the moment it is accepted, before any handshake, so the wait can
        // end while the peer has sent nothing.
        ASSERT_TRUE(Pump(events, [&] { return Net_Server(server)->m_clientCount == 1; })) << c.name;
        // A TCP peer is greeted at once; a WebSocket peer must upgrade first, so no greeting is
        // read for it here.
        if (c.kind == eSocketType_TCP) EXPECT_EQ(ReadSome(peer, 18), std::string(kHandshakeGreeting, 18)) << c.name;
        SendAll(peer, c.sent);
        if (c.kind == eSocketType_WebSocket && c.sent == upgrade) {
            ReadSome(peer, 200, 300);  // the upgrade answer and the greeting
            // A client masks its frames: this one carries a wrong answer.
            std::string bad = Words({1, 2, 3, 4});
            // 0x82 is a final binary frame; 0x90 is the mask bit plus a length of 16, the four
            // words of the wrong answer. The mask key is four zero bytes, and XOR with zero leaves
            // the payload as it is. The explicit lengths keep the zero bytes in the string.
            std::string frame = std::string("\x82\x90", 2) + std::string(4, '\0') + bad;
            SendAll(peer, frame);
        }
        if (!c.then.empty()) {
            // Waiting for the confirmation puts the frames after a finished handshake and in a
            // write of their own.
            EXPECT_EQ(ReadSome(peer, 12), Words({kHandshakeConfirm1, kHandshakeConfirm2, 12})) << c.name;
            SendAll(peer, c.then);
        }
        // Closes the sending half alone: the server sees the end of the stream, while the peer can
        // still read and so observe the server's close below.
        if (c.leaves) shutdown(peer, SHUT_WR);
        // The peer is let go: its end sees the connection close.
        Pump(
            events, [&] { return Net_Server(server)->m_clientCount == 0 && InUse() == 1; }, c.stays ? 300 : 3000);
        // Two entries are the server and the surviving connection. For such a case the condition
        // above does not come true, so Pump runs out its 300 ms, which gives the frames time to
        // arrive.
        if (c.stays) {
            EXPECT_EQ(InUse(), 2) << c.name;
        } else {
            EXPECT_EQ(InUse(), 1) << c.name;
            EXPECT_EQ(Net_Server(server)->m_clientCount, 0) << c.name;
            char b;
            // Zero is an orderly end of stream; a reset would give -1 and a leftover byte 1.
            EXPECT_EQ(recv(peer, &b, 1, 0), 0) << c.name;
        }
        if (c.printed) EXPECT_TRUE(Printed(c.printed)) << c.name << "\n" << net_test::Console();
        EXPECT_EQ(CountType(events, 1), c.connects) << c.name;
        EXPECT_EQ(CountType(events, 3), c.data) << c.name;
        EXPECT_EQ(CountType(events, 2), c.disconnects) << c.name;
        close(peer);
        FreeSocket(server);
        // Drops the events left over from closing this case, so that the next one counts its own.
        TakeEvents();
    }
}

TEST_F(NetTest, AFullServerRefusesAndKeepsItsClient)
{
    // The third argument is the client limit, here one.
    int server = Net_OpenServer(eSocketType_TCP, 0, 1, false);
    const int port = Net_Server(server)->Port();
    int first = RawConnect(port);
    std::vector<Event> events;
    ASSERT_TRUE(Pump(events, [&] { return Net_Server(server)->m_clientCount == 1; }));
    // The first peer has been greeted but has not answered, and it already fills the server's
    // single place.
    EXPECT_EQ(ReadSome(first, 18), std::string(kHandshakeGreeting, 18));
    int second = RawConnect(port);
    // A refused peer gets these six bytes in place of a greeting, and then the end of the stream.
    EXPECT_EQ(ReadSome(second, 100), "KV:BYE");
    char b;
    EXPECT_EQ(recv(second, &b, 1, 0), 0);
    EXPECT_TRUE(Printed("Client Refused: 127.0.0.1"));
    EXPECT_EQ(Net_Server(server)->m_clientCount, 1);
    // The first client still completes its handshake and is confirmed.
    SendAll(first, Words({kHandshakeAnswer1, kHandshakeAnswer2, 16, 0}));
    EXPECT_EQ(ReadSome(first, 12), Words({kHandshakeConfirm1, kHandshakeConfirm2, 12}));
    ASSERT_TRUE(Pump(events, [&] { return CountType(events, 1) == 1; }));
    close(first);
    close(second);
}

TEST_F(NetTest, ConnectsReportTheirFailures)
{
    const std::string greeting(kHandshakeGreeting, 18);
    // A case with no printed text is one whose connect must succeed.
    struct Case {
        const char* name;
        std::string reply;  // what a fake server writes at once
        const char* printed;
    };
    // The client checks two things in turn: the 18-byte greeting, then a confirmation of three
    // words. The fake server writes both at once, so the confirmation may already be waiting when
    // the client has yet to send its answer.
    const std::vector<Case> cases = {
        {"a wrong greeting", "KV:Someone-Else!!", "synchronous handshake step 1 failed"},
        {"no greeting", "", "synchronous handshake step 1 failed"},
        {"a wrong confirmation", greeting + Words({kHandshakeConfirm1, 99, 12}), "synchronous handshake step 2 failed"},
        {"a confirmation of the wrong size", greeting + Words({kHandshakeConfirm1, kHandshakeConfirm2, 13}),
         "ProcessKVSHandshakeData2 failed size 12 expected 12"},
        {"the right words", greeting + Words({kHandshakeConfirm1, kHandshakeConfirm2, 12}), nullptr},
    };
    for (const Case& c : cases) {
        net_test::Console().clear();
        FakeServer fake(c.reply);
        int client = Net_OpenSocket(eSocketType_TCP);
        vxSocket* s = Net_Socket(client);
        // The sync steps wait up to five seconds each: a silent peer is given less here.
        const int rc = s->ConnectWrap("127.0.0.1", fake.port, true);
        EXPECT_EQ(rc, c.printed ? -1 : 0) << c.name << "\n" << net_test::Console();
        if (c.printed) {
            EXPECT_TRUE(Printed(c.printed)) << c.name << "\n" << net_test::Console();
            // A failed connect gives up its descriptor but keeps its pool entry, so the socket can
            // still be examined here and has to be freed below.
            EXPECT_EQ(s->m_descriptor, -1) << c.name;
        }
        // Freed before the fake server goes out of scope: the closed connection ends the server's
        // draining loop, so its destructor need not wait out the silence.
        FreeSocket(client);
    }
    // Nothing listens: the connect is refused at once.
    int unbound = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding without listening holds the port: no other process can take it, and a connect to it
    // is refused.
    bind(unbound, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(unbound, reinterpret_cast<sockaddr*>(&a), &len);
    int client = Net_OpenSocket(eSocketType_TCP);
    EXPECT_EQ(Net_Socket(client)->ConnectWrap("127.0.0.1", ntohs(a.sin_port), true), -1);
    close(unbound);
    EXPECT_TRUE(Printed("Socket ConnectWrap failed error:-1"));
}

// Stands in for a failed lookup; the test expects this same code in the printed message and in
// m_LastError.
int FailResolve(const char*, in_addr*) { return -2; }
int FixedResolve(const char*, in_addr* out)
{
    out->s_addr = htonl(0x0A000001);
    return 0;
}

TEST_F(NetTest, NamesResolve)
{
    struct Case {
        const char* host;
        PFN_NetResolve resolver;
        const char* expected;  // null: not resolved
    };
    // The first two cases succeed with a resolver that fails, so loopback's name and a dotted
    // address do not depend on it. An empty name does, and fails with its code.
    const std::vector<Case> cases = {{"localhost", FailResolve, "127.0.0.1"},
                                     {"192.168.10.200", FailResolve, "192.168.10.200"},
                                     {"game.example", FixedResolve, "10.0.0.1"},
                                     {"game.example", FailResolve, nullptr},
                                     {"", FailResolve, nullptr}};
    for (const Case& c : cases) {
        net_test::Console().clear();
        g_pfnNetResolve = c.resolver;
        // The text is a heap array that the caller releases with delete[]; null, the answer for a
        // failed lookup, may be passed to it too.
        char* text = vxSocket::ResolveToString(c.host);
        if (c.expected) {
            ASSERT_NE(text, nullptr) << c.host;
            EXPECT_STREQ(text, c.expected);
        } else {
            EXPECT_EQ(text, nullptr) << c.host;
            EXPECT_TRUE(Printed("getaddrinfo (ipv6) - failed with error -2")) << c.host;
            EXPECT_EQ(vxSocket::m_LastError, -2);
        }
        delete[] text;
    }
    // A host that does not resolve cannot be sent to or connected to.
    int udp = Net_OpenSocket(eSocketType_UDP);
    // The failing resolver of the last case is still installed, and both calls below rely on that.
    EXPECT_EQ(Net_Socket(udp)->SendTo("game.example", 9, "x", 1), -1);
    int tcp = Net_OpenSocket(eSocketType_TCP);
    EXPECT_EQ(Net_Socket(tcp)->Connect("game.example", 9), -1);
    // The resolver is a global, so the default is put back for whatever runs next.
    g_pfnNetResolve = NetResolve_GetAddrInfo;
}

TEST_F(NetTest, AsynchronousConnectsRaiseOneEvent)
{
    // With this set, ConnectWrap returns before the outcome is known, and success or failure comes
    // later as one event of type 4.
    g_network_async_connect = true;
    struct Case {
        const char* name;
        eSocketType kind;
        int server;  // 0 ours, 1 a silent fake server, 2 nothing listening
        // The silent cases use 300 ms, less than the 600 ms for which the fake server holds a
        // quiet connection, so the client's own timeout ends the attempt and not the server's
        // close.
        int timeoutMs;
        int succeeded;
    };
    const std::vector<Case> cases = {{"engine handshake over TCP", eSocketType_TCP, 0, 5000, 1},
                                     {"engine handshake inside WebSocket", eSocketType_WebSocket, 0, 5000, 1},
                                     {"a server that never greets", eSocketType_TCP, 1, 300, 0},
                                     {"a server that never upgrades", eSocketType_WebSocket, 1, 300, 0},
                                     {"nothing listening", eSocketType_TCP, 2, 5000, 0}};
    for (const Case& c : cases) {
        g_network_connect_timeout = c.timeoutMs;
        std::unique_ptr<FakeServer> fake;
        int server = -1, port;
        int unbound = -1;
        if (c.server == 1) {
            // Made just for the silent cases, and on the heap, so the address its thread captured
            // stays valid until the end of the loop body.
            fake = std::make_unique<FakeServer>("");
            port = fake->port;
        } else if (c.server == 2) {
            unbound = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(unbound, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t len = sizeof a;
            getsockname(unbound, reinterpret_cast<sockaddr*>(&a), &len);
            port = ntohs(a.sin_port);
        } else {
            server = Net_OpenServer(c.kind, 0, 8, false);
            port = Net_Server(server)->Port();
        }
        int client = Net_OpenSocket(c.kind);
        // Zero says that the attempt has begun; even the case with nothing listening returns it.
        ASSERT_EQ(Net_Socket(client)->ConnectWrap("127.0.0.1", port, true), 0) << c.name;
        std::vector<Event> events;
        ASSERT_TRUE(Pump(events, [&] { return CountType(events, 4) >= 1; })) << c.name << "\n" << net_test::Console();
        // Nothing further comes for it.
        Pump(
            events, [] { return false; }, 100);
        // The extra 100 ms of pumping, with a condition that is never met, gives a wrongly
        // repeated event the chance to appear before this count.
        ASSERT_EQ(CountType(events, 4), 1) << c.name;
        const Event* e = Find(events, 4, client);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->socket, client) << c.name;
        EXPECT_EQ(e->succeeded, c.succeeded) << c.name << "\n" << net_test::Console();
        EXPECT_EQ(e->ip, "127.0.0.1") << c.name;
        EXPECT_EQ(e->port, port) << c.name;
        // With a real server the accepting side must also report its connection once.
        if (c.server == 0) EXPECT_EQ(CountType(events, 1), 1) << c.name;
        FreeSocket(client);
        // Held until now so that nothing could begin listening on the port during the attempt.
        if (unbound >= 0) close(unbound);
        if (server >= 0) FreeSocket(server);
    }
}

}  // namespace

namespace {

TEST_F(NetTest, ServersListenOnLoopbackUnlessAskedForMore)
{
    struct Case {
        bool any;
        const char* address;
    };
    for (const Case& c : {Case{false, "127.0.0.1"}, Case{true, "0.0.0.0"}}) {
        // Set before the servers open, because the address is chosen when the socket is bound.
        g_network_server_bind_any = c.any;
        for (eSocketType kind : {eSocketType_TCP, eSocketType_UDP, eSocketType_WebSocket}) {
            int server = Net_OpenServer(kind, 0, 4, false);
            ASSERT_GE(server, 0);
            sockaddr_in a{};
            socklen_t len = sizeof a;
            // Asks the system which address the descriptor is bound to, so the check does not rest
            // on what the server object says of itself.
            getsockname(Net_Socket(server)->m_descriptor, reinterpret_cast<sockaddr*>(&a), &len);
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
            EXPECT_STREQ(text, c.address) << kind;
            FreeSocket(server);
        }
    }
    // Puts the global back to loopback for later tests.
    g_network_server_bind_any = false;
}

}  // namespace
