// labels: net
// links: vx_data
// Reliable UDP between two sockets of the table over loopback, on a fixed test clock: numbering,
// duplicates, checks, acknowledgement lists after their interval (and at once when a ring is
// full), resends after theirs one per step, lists from a sender that is not the peer refused,
// settings from text, and peer records and waiting packets that stay bounded under a flood.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/checksum.h"
#include "runner/core/timing.h"
#include "runner/net/net_rely.h"
#include "tests/net/net_fixture.h"

namespace {

using net_test::Event;
using net_test::Printed;

constexpr int64_t kFrameUs = 100'000;

// A plain UDP socket on a loopback port of its own, to hear or forge datagrams.
struct RawPeer {
    int fd = -1;
    int port = 0;
    RawPeer()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~RawPeer() { close(fd); }
    void SendTo(int toPort, const std::string& bytes) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)toPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Every datagram that has arrived within a short wait.
    std::vector<std::string> Take() const
    {
        std::vector<std::string> got;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            char buf[2048];
            ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0) break;
            got.emplace_back(buf, (size_t)n);
        }
        return got;
    }
};

std::string Packet(uint32_t type, uint32_t number, const std::string& body)
{
    std::string p = net_test::Words({0, type, number}) + body;
    const uint32_t check = RelyCheck(reinterpret_cast<const uint8_t*>(p.data()), (int)p.size());
    return net_test::Words({check}) + p.substr(4);
}

class Rely : public net_test::NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        RelyReset();
        g_rely_resend_time = 3.0f;
        g_ack_send_time = 1.0f;
        g_pfnReliableUDPFilter = RelyFilterSocketDatagram;
        Timing_SetFixedFrame(kFrameUs);
        a = Open();
        b = Open();
        portA = Net_Socket(a)->LocalPort();
        portB = Net_Socket(b)->LocalPort();
    }
    void TearDown() override
    {
        Timing_SetFixedFrame(0);
        NetTest::TearDown();
    }
    static int Open()
    {
        const int id = Net_OpenSocket(eSocketType_UDP);
        Net_Socket(id)->BindPort(0, false);
        Net_Socket(id)->m_reliableUDP = true;
        return id;
    }
    // Moves the test clock on by whole frames, one network pass each.
    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Timing_AdvanceFixedFrame();
            Pass();
        }
    }
    void Pass()
    {
        usleep(2000);  // loopback delivery
        ProcessNetworking();
        for (Event& e : net_test::TakeEvents()) events.push_back(e);
    }
    int Send(int from, int toPort, const std::string& text)
    {
        return RelySendReliableData(from, "127.0.0.1", toPort, reinterpret_cast<const uint8_t*>(text.data()),
                                    (int)text.size());
    }
    int a = -1, b = -1, portA = 0, portB = 0;
    std::vector<Event> events;
};

TEST_F(Rely, NumbersFromOneAndOneEventPerPacketHoweverOftenItArrives)
{
    EXPECT_EQ(Send(b, portA, "hello"), 5);
    ASSERT_NE(g_reliableHead, nullptr);
    EXPECT_EQ(g_reliableHead->number, 1u);
    const std::vector<uint8_t> sent = g_reliableHead->packet;
    Pass();
    // The same packet again, as a resend whose list was lost would bring it.
    RelySendData(b, "127.0.0.1", portA, sent.data(), (int)sent.size());
    Pass();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, a);
    EXPECT_EQ(events[0].size, 5);
    EXPECT_EQ(events[0].payload, "hello");
    EXPECT_TRUE(Printed("Already received packet 1 from 127.0.0.1:" + std::to_string(portB)));
}

TEST_F(Rely, BadDatagramsAreDroppedWithTheirMessage)
{
    RawPeer peer;
    std::string altered = Packet(kRelyReliable, 7, "payload");
    altered[10] ^= 0x40;
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {altered, "RELY: crc on incoming packet from 127.0.0.1"},
        {Packet(9, 8, "x"), "RELY: malformed packet from 127.0.0.1"},
        {"short", nullptr},
        {Packet(kRelyReliable, 9, "").substr(0, 10), nullptr},  // a header cut short
    };
    for (const Case& c : cases) {
        net_test::Console().clear();
        peer.SendTo(portA, c.bytes);
        Pass();
        if (c.message) EXPECT_TRUE(Printed(c.message)) << c.message;
    }
    EXPECT_TRUE(events.empty());
    // An unreliable packet is delivered after its 8 bytes, with no record made.
    std::string plain = Packet(kRelyUnreliable, 0, "");
    plain = plain.substr(0, 8) + "free";
    const uint32_t check = RelyCheck(reinterpret_cast<const uint8_t*>(plain.data()), (int)plain.size());
    peer.SendTo(portA, net_test::Words({check}) + plain.substr(4));
    Pass();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, "free");
    EXPECT_EQ(RelyPeerCount(), 0);
}

TEST_F(Rely, ListsGoAfterTheirIntervalAndClearTheWaitingPackets)
{
    Send(b, portA, "one");
    Send(b, portA, "two");
    Pass();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(RelyWaitingCount(), 2);
    Steps(9);  // 0.9 s: nothing acknowledged yet
    EXPECT_EQ(RelyWaitingCount(), 2);
    Steps(2);  // past 1 s: A's list (itself waiting) clears both of B's packets
    Pass();
    ASSERT_EQ(RelyWaitingCount(), 1);
    EXPECT_EQ(g_reliableHead->socketId, a);
    EXPECT_EQ(g_reliableHead->packet.size(), 12u + 8u);
    const uint32_t list = g_reliableHead->number;
    // B acknowledges the list in its own next list; A, whose interval has long passed, answers
    // that one in the same step.
    Steps(11);
    Pass();
    EXPECT_EQ(RelyFindPacket(list), nullptr);
    ASSERT_EQ(RelyWaitingCount(), 2);
    EXPECT_EQ(RelyFindPacket(list + 1)->socketId, b);
    EXPECT_EQ(RelyFindPacket(list + 2)->socketId, a);
}

TEST_F(Rely, AFullRingIsAcknowledgedAtOnce)
{
    RawPeer peer;
    for (uint32_t n = 1; n <= 254; ++n) EXPECT_TRUE(RelyAckAdd(a, "127.0.0.1", peer.port, n + 100));
    const std::vector<std::string> got = peer.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 12u + 254u * 4u);
    EXPECT_EQ((uint8_t)got[0][4], kRelyAckList);
    EXPECT_EQ(RelyAckNumPackets(RelyAckFindClient("127.0.0.1", peer.port, a)), 0);
}

TEST_F(Rely, OverduePacketsAreResentOnePerStepOldestFirst)
{
    RawPeer peer;  // hears but never acknowledges
    Send(b, peer.port, "first");
    Send(b, peer.port, "second");
    EXPECT_EQ(peer.Take().size(), 2u);
    Steps(29);
    EXPECT_TRUE(peer.Take().empty());
    Steps(2);  // past 3 s
    std::vector<std::string> got = peer.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(12), "first");
    Pass();
    got = peer.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(12), "second");
    EXPECT_EQ(got[0].substr(8, 4), net_test::Words({2}));  // the number and check unchanged
    EXPECT_EQ(RelyWaitingCount(), 2);
}

TEST_F(Rely, AListFromAnotherSenderCancelsNothing)
{
    Send(b, portA, "precious");
    Pass();
    RawPeer spoofer;
    spoofer.SendTo(portB, Packet(kRelyAckList, 500, net_test::Words({1})));
    Pass();
    ASSERT_EQ(RelyWaitingCount(), 1);
    EXPECT_EQ(g_reliableHead->number, 1u);
    Steps(11);  // A's own list does cancel it
    Pass();
    EXPECT_EQ(RelyFindPacket(1), nullptr);
}

TEST_F(Rely, SettingsFromText)
{
    struct Case {
        const char* key;
        const char* value;
        float resend, ack;
    };
    const Case cases[] = {
        {"RESEND_TIME", "31", 3.0f, 1.0f},    {"resend_time", "5", 5.0f, 1.0f}, {"Ack_Send_Time", "10", 5.0f, 10.0f},
        {"ack_send_time", "11", 5.0f, 10.0f}, {"other", "1", 5.0f, 10.0f},      {"resend_time", "soon", 5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        RelyConfig(c.key, c.value);
        EXPECT_EQ(g_rely_resend_time, c.resend) << c.key << " " << c.value;
        EXPECT_EQ(g_ack_send_time, c.ack) << c.key << " " << c.value;
    }
}

TEST_F(Rely, PeerRecordsAreBoundedAndIdleOnesForgotten)
{
    for (int port = 1; port <= 1000; ++port) RelyAckAdd(a, "127.0.0.9", port, 1);
    EXPECT_EQ(RelyPeerCount(), kRelyMaxPeers);
    Steps(11);  // every list goes out; nothing is pending any more
    EXPECT_EQ(RelyPeerCount(), kRelyMaxPeers);
    Steps(600);
    EXPECT_EQ(RelyPeerCount(), 0);
    EXPECT_LE(RelyWaitingCount(), kRelyMaxWaiting);
}

// Random datagrams, some with a good check, from many senders: never a crash, and the records
// and waiting packets stay within their bounds.
TEST_F(Rely, RandomDatagramsKeepTheLayerBounded)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        std::string d(rng() % 64, '\0');
        for (char& c : d) c = (char)rng();
        if (d.size() >= 12 && rng() % 2) {
            d[4] = (char)(rng() % 3);
            const uint32_t check = RelyCheck(reinterpret_cast<const uint8_t*>(d.data()), (int)d.size());
            d.replace(0, 4, net_test::Words({check}));
        }
        const int port = 1 + (int)(rng() % 4000);
        const int at =
            RelyFilterIncomingPacket(a, reinterpret_cast<const uint8_t*>(d.data()), (int)d.size(), "127.0.0.9", port);
        EXPECT_TRUE(at == -1 || (at >= 8 && at <= (int)d.size()));
        if (i % 100 == 0) Steps(1);
    }
    EXPECT_LE(RelyPeerCount(), kRelyMaxPeers);
    EXPECT_LE(RelyWaitingCount(), kRelyMaxWaiting);
}

}  // namespace

namespace {

// A destroyed socket's packets do not go out later from a new socket that took its id.
TEST_F(Rely, AFreedSocketTakesItsWaitingPacketsAndPeersAlong)
{
    RawPeer peer;
    Send(b, peer.port, "stale");
    RelyAckAdd(b, "127.0.0.1", peer.port, 77);
    EXPECT_EQ(peer.Take().size(), 1u);
    FreeSocket(b);
    EXPECT_EQ(Open(), b);
    EXPECT_EQ(RelyWaitingCount(), 0);
    EXPECT_EQ(RelyAckFindClient("127.0.0.1", peer.port, b), nullptr);
    Steps(31);
    EXPECT_TRUE(peer.Take().empty());
}

}  // namespace
