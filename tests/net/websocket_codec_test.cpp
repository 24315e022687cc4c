// labels: net
// links: vx_data
// The WebSocket layer on one end of a socket pair: the accept value, the headers and masking of
// sent frames, the unpacking of received ones (fragments, ping, close, unknown opcodes, frames
// split anywhere, lengths no message may have) and the server's judgement of upgrade requests.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/net_fixture.h"

namespace {

using net_test::NetTest;
using net_test::Printed;

std::string WsFrame(bool fin, int op, const std::string& payload, bool mask, uint8_t keyByte = 0x5A)
{
    std::string f;
    f += (char)((fin ? 0x80 : 0) | op);
    const uint64_t n = payload.size();
    const char m = mask ? (char)0x80 : 0;
    if (n <= 125) {
        f += (char)(m | (char)n);
    } else if (n <= 65535) {
        f += (char)(m | 126);
        f += (char)(n >> 8);
        f += (char)n;
    } else {
        f += (char)(m | 127);
        for (int i = 7; i >= 0; --i) f += (char)(n >> (i * 8));
    }
    const uint8_t key[4] = {keyByte, 0x13, 0xC7, 0x01};
    if (mask) f.append(reinterpret_cast<const char*>(key), 4);
    for (size_t i = 0; i < payload.size(); ++i) f += mask ? (char)(payload[i] ^ key[i & 3]) : payload[i];
    return f;
}

// One end of a socket pair as a WebSocket; the test holds the other end.
struct Pair {
    int peer = -1;
    vxServer server{true};
    vxSocket* socket = nullptr;
    explicit Pair(bool serverSide)
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        socket = new vxSocket(fds[0], eSocketType_WebSocket, true);
        peer = fds[1];
        if (serverSide) socket->m_server = &server;
        socket->m_id = 7;
    }
    ~Pair()
    {
        delete socket;
        close(peer);
    }
    std::string Received()
    {
        std::string got;
        char buf[8192];
        ssize_t n;
        while ((n = recv(peer, buf, sizeof buf, MSG_DONTWAIT)) > 0) got.append(buf, (size_t)n);
        return got;
    }
};

std::vector<std::string> Unpack(vxSocket& socket, const std::vector<std::string>& reads)
{
    std::vector<std::string> out;
    for (const std::string& read : reads) {
        std::vector<uint8_t> bytes(read.begin(), read.end());
        uint8_t* cursor = bytes.data();
        uint8_t* end = cursor + bytes.size();
        uint8_t* message;
        int length;
        while (socket.UnpackWS(cursor, end, message, length))
            out.emplace_back(reinterpret_cast<const char*>(message), (size_t)length);
    }
    return out;
}

TEST(WebSocketCodec, AcceptValueOfTheSampleKey)
{
    char accept[32];
    const char key[] = "dGhlIHNhbXBsZSBub25jZQ==";
    WebSocket_AcceptValue(key, sizeof key - 1, accept);
    EXPECT_STREQ(accept, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketCodec, SentFramesHaveTheirHeadersAndMasks)
{
    struct Case {
        int length;
        bool serverSide;
        size_t header;
    };
    const std::vector<Case> cases = {{125, true, 2},  {126, true, 4},  {65536, true, 10},
                                     {125, false, 6}, {126, false, 8}, {65536, false, 14}};
    for (const Case& c : cases) {
        Pair pair(c.serverSide);
        std::string data((size_t)c.length, '\0');
        for (size_t i = 0; i < data.size(); ++i) data[i] = (char)(i * 7);
        ASSERT_EQ(pair.socket->SendWSPacket(data.data(), c.length, false), (int)(c.header + data.size()));
        std::string got = pair.Received();
        ASSERT_EQ(got.size(), c.header + data.size()) << c.length;
        EXPECT_EQ((uint8_t)got[0], 0x82) << c.length;
        EXPECT_EQ(((uint8_t)got[1] & 0x80) != 0, !c.serverSide) << c.length;
        // What the peer unpacks is what was sent.
        Pair reader(!c.serverSide);
        EXPECT_EQ(Unpack(*reader.socket, {got}), std::vector<std::string>{data}) << c.length;
    }
    // A client picks a new key for every frame; a framed send carries the engine header inside.
    Pair client(false);
    client.socket->SendWSPacket("same", 4, false);
    const std::string one = client.Received();
    client.socket->SendWSPacket("same", 4, false);
    const std::string two = client.Received();
    EXPECT_NE(one.substr(2, 4), two.substr(2, 4));
    client.socket->SendWSPacket("abc", 3, true);
    Pair reader(true);
    EXPECT_EQ(Unpack(*reader.socket, {client.Received()}), std::vector<std::string>{net_test::Frame("abc")});
}

TEST_F(NetTest, ReceivedFramesBecomeMessages)
{
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> messages;
        const char* printed;
        bool refused;
    };
    const std::string big(300, 'b');
    const std::vector<Case> cases = {
        {"one masked binary frame", {WsFrame(true, 2, "hello", true)}, {"hello"}, nullptr, false},
        {"a text frame like a binary one", {WsFrame(true, 1, "text", false)}, {"text"}, nullptr, false},
        {"two frames in one read",
         {WsFrame(true, 2, "a", true) + WsFrame(true, 2, "bc", true)},
         {"a", "bc"},
         nullptr,
         false},
        {"three fragments with a ping between",
         {WsFrame(false, 2, "abc", true) + WsFrame(false, 0, "def", true) + WsFrame(true, 9, "pp", true) +
          WsFrame(true, 0, "ghi", true)},
         {"abcdefghi"},
         nullptr,
         false},
        {"fragments over two reads",
         {WsFrame(false, 1, "12", true), WsFrame(true, 0, "34", true)},
         {"1234"},
         nullptr,
         false},
        {"a pong is skipped",
         {WsFrame(true, 10, "x", true) + WsFrame(true, 2, "after", true)},
         {"after"},
         nullptr,
         false},
        {"a close frame with a status",
         {WsFrame(true, 8, std::string("\x03\xE8", 2), true) + WsFrame(true, 2, "lost", true)},
         {},
         "Socket(7): Connection closed, error code 1000.",
         false},
        {"a close frame without a status",
         {WsFrame(true, 8, "", true)},
         {},
         "Socket(7): Connection closed, no error.",
         false},
        {"an unknown opcode", {WsFrame(true, 3, "zz", true)}, {}, "Socket(7): Unknown WebSocket opcode 3", false},
        {"a 64-bit length no message may have",
         {std::string("\x82\xFF\x40\x00\x00\x00\x00\x00\x00\x00", 10)},
         {},
         "over the limit",
         true},
        {"fragments that grow past the cap",
         {WsFrame(false, 2, big, true) + WsFrame(false, 0, big, true) + WsFrame(false, 0, big, true)},
         {},
         "over the limit",
         true},
    };
    for (const Case& c : cases) {
        net_test::Console().clear();
        g_network_max_message = 500;
        Pair pair(true);
        EXPECT_EQ(Unpack(*pair.socket, c.reads), c.messages) << c.name;
        EXPECT_EQ(pair.socket->m_refused, c.refused) << c.name;
        if (c.printed) EXPECT_TRUE(Printed(c.printed)) << c.name << ": " << net_test::Console();
    }
    // The ping of the fragmented message was answered with a pong carrying its payload.
    Pair pair(true);
    Unpack(*pair.socket, {WsFrame(true, 9, "pp", true)});
    EXPECT_EQ(pair.Received(), std::string("\x8A\x02pp", 4));
}

TEST(WebSocketCodec, AFrameSplitAtEveryOffsetArrivesOnce)
{
    const std::string payload(200, 'q');
    const std::string frame = WsFrame(true, 2, payload, true) + WsFrame(true, 2, "tail", true);
    for (size_t at = 1; at < frame.size(); ++at) {
        Pair pair(true);
        EXPECT_EQ(Unpack(*pair.socket, {frame.substr(0, at), frame.substr(at)}),
                  (std::vector<std::string>{payload, "tail"}))
            << "split at " << at;
    }
}

TEST_F(NetTest, UpgradeRequestsAreJudged)
{
    const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    const std::string get = "GET /chat HTTP/1.1\r\nHost: server.example\r\n";
    struct Case {
        const char* name;
        std::string request;
        std::vector<const char*> printed;  // empty: upgraded
    };
    const std::vector<Case> cases = {
        {"the sample request", get + "Upgrade: websocket\r\nConnection: Upgrade\r\n" + key + "\r\n", {}},
        {"lines ended by a lone LF", "GET / HTTP/1.1\nUpgrade: websocket\nConnection: keep-alive, Upgrade\n" + key, {}},
        {"a lower-case header name",
         get + "Upgrade: websocket\r\nconnection: Upgrade\r\n" + key + "\r\n",
         {"WS handshake failed ('Connection' was not sent)"}},
        {"no upgrade in Connection",
         get + "Upgrade: websocket\r\nConnection: keep-alive\r\n" + key + "\r\n",
         {"WS handshake failed ('Connection' does not contain 'Upgrade')"}},
        {"another protocol",
         get + "Upgrade: h2c\r\nConnection: Upgrade\r\n" + key + "\r\n",
         {"WS handshake failed ('Upgrade' is not 'websocket')"}},
        {"no key",
         get + "Upgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         {"WS handshake failed ('Sec-WebSocket-Key' was not sent)"}},
        {"neither header",
         get + key + "\r\n",
         {"WS handshake failed ('Connection' was not sent)", "WS handshake failed ('Upgrade' was not sent)"}},
        {"not a request",
         "POST / HTTP/1.1\r\n\r\n",
         {"WS handshake failed (first packet isn't a HTTP request)", "Request data: P O S T"}},
        {"too short", "GE", {"first packet isn't a HTTP request"}},
        {"a value that ends at its colon",
         "GET / HTTP/1.1\r\nConnection:\r\nUpgrade: websocket\r\nSec-WebSocket-Key:",
         {"WS handshake failed ('Connection' does not contain 'Upgrade')"}},
        {"a key that ends at its colon",
         "GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Key:",
         {}},
    };
    for (const Case& c : cases) {
        net_test::Console().clear();
        vxServer server(false);
        server.m_kind = eSocketType_WebSocket;
        Pair pair(true);
        pair.socket->m_server = &server;
        pair.socket->m_connectionState = kConnAwaitUpgrade;
        // Exactly the request's bytes, so that a read past them is caught.
        std::vector<uint8_t> bytes(c.request.begin(), c.request.end());
        server.ProcessWSLogin(pair.socket, bytes.data(), (int)bytes.size());
        const std::string answer = pair.Received();
        if (c.printed.empty()) {
            EXPECT_FALSE(pair.socket->m_dropped) << c.name;
            EXPECT_EQ(answer.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u) << c.name;
            EXPECT_EQ(pair.socket->m_connectionState, kConnAwaitAnswer) << c.name;
            // The greeting follows the answer as one unmasked binary frame.
            const std::string greeting = std::string("\x82\x12", 2) + std::string(kHandshakeGreeting, 18);
            EXPECT_EQ(answer.substr(answer.size() - greeting.size()), greeting) << c.name;
        } else {
            EXPECT_TRUE(pair.socket->m_dropped) << c.name;
            EXPECT_EQ(answer, "") << c.name;
            for (const char* p : c.printed) EXPECT_TRUE(Printed(p)) << c.name << ": " << net_test::Console();
        }
    }
    // The sample key's answer carries the sample accept value.
    vxServer server(true);
    Pair pair(true);
    pair.socket->m_server = &server;
    pair.socket->m_connectionState = kConnAwaitUpgrade;
    const std::string request = get + "Upgrade: websocket\r\nConnection: Upgrade\r\n" + key + "\r\n";
    server.ProcessWSLogin(pair.socket, reinterpret_cast<const uint8_t*>(request.data()), (int)request.size());
    EXPECT_EQ(pair.Received(),
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    EXPECT_EQ(pair.socket->m_connectionState, kConnConnected);
    net_test::TakeEvents();
}

}  // namespace
