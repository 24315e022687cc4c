// labels: net
// links: vx_data
// One server with 2,000 connections on descriptors above 1024: every peer is answered (greeted
// while the server has room for it, refused once the socket table is full), and a server whose
// clients need no table entry takes all 2,000 and confirms every one's handshake; a burst of peers
// is queued until the server's pass accepts them.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/net_fixture.h"

namespace {

using net_test::NetTest;
using net_test::RawConnect;
using net_test::SendAll;
using net_test::Words;

constexpr int kPeers = 2000;

std::string ReadExactly(int fd, size_t count)
{
    std::string got;
    char buf[64];
    while (got.size() < count) {
        ssize_t n = recv(fd, buf, count - got.size(), 0);
        if (n <= 0) break;
        got.append(buf, (size_t)n);
    }
    return got;
}

TEST_F(NetTest, TwoThousandConnectionsAboveDescriptor1024)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = 2 * kPeers + 1400;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) GTEST_SKIP() << "descriptor limit too low";
    limit.rlim_cur = wanted;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    // Every descriptor below 1100 taken, so that the server's are all above 1024.
    std::vector<int> filler;
    while (true) {
        int fd = open("/dev/null", O_RDONLY);
        ASSERT_GE(fd, 0);
        filler.push_back(fd);
        if (fd >= 1100) break;
    }

    struct Case {
        const char* name;
        bool ownClients;  // the server keeps its clients itself, without table entries
        int greeted;
    };
    const std::vector<Case> cases = {{"clients in the socket table", false, kSocketTableSize - 1},
                                     {"clients the server keeps", true, kPeers}};
    for (const Case& c : cases) {
        int id = AllocSocket();
        auto* server = new vxServer(false);
        g_SocketPool[id].server = server;
        ASSERT_EQ(server->Init(eSocketType_TCP, 0, kPeers, c.ownClients), 0);
        server->SetSocketID(id);
        ASSERT_GT(server->m_main->m_descriptor, 1024);
        std::vector<int> peers;
        for (int i = 0; i < kPeers; ++i) {
            int fd = RawConnect(server->Port(), 5000);
            ASSERT_GE(fd, 0) << i;
            peers.push_back(fd);
            server->Process();  // accepts this one
        }
        EXPECT_EQ(server->m_clientCount, c.greeted) << c.name;
        int greeted = 0, refused = 0;
        for (int fd : peers) {
            std::string first = ReadExactly(fd, 6);
            if (first == "KV:BYE") {
                ++refused;
                continue;
            }
            ASSERT_EQ(first + ReadExactly(fd, 12), std::string(kHandshakeGreeting, 18)) << c.name;
            ++greeted;
            SendAll(fd, Words({kHandshakeAnswer1, kHandshakeAnswer2, 16, 0}));
        }
        EXPECT_EQ(greeted, c.greeted) << c.name;
        EXPECT_EQ(refused, kPeers - c.greeted) << c.name;
        // One pass reads every ready client; a few passes answer them all.
        for (int pass = 0; pass < 50; ++pass) server->Process();
        int confirmed = 0;
        for (int fd : peers) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && ReadExactly(fd, 12) == Words({kHandshakeConfirm1, kHandshakeConfirm2, 12}))
                ++confirmed;
        }
        EXPECT_EQ(confirmed, c.greeted) << c.name;
        for (int fd : peers) close(fd);
        FreeSocket(id);
        net_test::TakeEvents();
    }
    for (int fd : filler) close(fd);
}

// A burst of peers, none accepted yet, all get through the connect at once: the queue is the
// system's usual size, not a handful (whose overflow waits a second for each retry).
TEST_F(NetTest, ABurstOfPeersIsQueuedWhileThePassHasNotAcceptedThem)
{
    constexpr int kBurst = 64;
    int id = AllocSocket();
    auto* server = new vxServer(false);
    g_SocketPool[id].server = server;
    ASSERT_EQ(server->Init(eSocketType_TCP, 0, kBurst, true), 0);
    server->SetSocketID(id);
    std::vector<pollfd> peers;
    for (int i = 0; i < kBurst; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)server->Port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        peers.push_back({fd, POLLOUT, 0});
    }
    // Connected peers become writable; a dropped connect would only be tried again after a second.
    int connected = 0;
    for (int waited = 0; waited < 900 && connected < kBurst; waited += 10) {
        connected = 0;
        for (pollfd& p : peers) {
            p.revents = 0;
            int error = -1;
            socklen_t len = sizeof error;
            if (poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) &&
                getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                ++connected;
        }
        if (connected < kBurst) usleep(10000);
    }
    EXPECT_EQ(connected, kBurst);
    for (const pollfd& p : peers) close(p.fd);
    FreeSocket(id);
    net_test::TakeEvents();
}

}  // namespace
