// links: vx_data
// Framed messages over a loopback TCP connection against a plain socket pair in the same run:
// the round trip of a 64-byte message (send, read, reassemble, answer) and the throughput of
// 1 MB messages. The goal is the framed path within 1.5 times the plain one.
//
// Closing note: release build, this machine at a load average of 51-59 on 15 cores, medians of
// three: the framed round trip 24.5 us of wall time (16.3 us CPU) against the plain pair's 29.7
// (11.7 CPU) and the polled plain pair's 41.3 (16.2 CPU); 1 MB messages 918 MB/s framed against
// 975 plain and 1,213 polled. The goal is met: the framed path's dearest ratio is 1.40 (the round
// trip's CPU to the plain pair's), 1.01 to the polled pair, which waits in poll as the framed
// path does; the earlier 1.55 was one run's wall times at a load where those swing by half.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "runner/core/console.h"
#include "runner/net/net_socket.h"

namespace {

// Two ends of one loopback TCP connection.
void Connected(int* a, int* b)
{
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(l, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(l, reinterpret_cast<sockaddr*>(&addr), &len);
    listen(l, 1);
    *a = socket(AF_INET, SOCK_STREAM, 0);
    connect(*a, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    *b = accept(l, nullptr, nullptr);
    close(l);
    int one = 1;
    setsockopt(*a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(*b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void WaitReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 1000);
}

struct Sink {
    int messages = 0;
    int64_t bytes = 0;
};

void Count(void* user, vxSocket*, const uint8_t*, int length)
{
    auto* s = static_cast<Sink*>(user);
    ++s->messages;
    s->bytes += length;
}

vxSocket* Wrap(int fd, Sink* sink)
{
    auto* s = new vxSocket(fd, eSocketType_TCP, true);
    s->SetTimeout(0, 0);
    s->m_pfnMessage = Count;
    s->m_messageUser = sink;
    return s;
}

void BM_FramedRoundTrip64(benchmark::State& state)
{
    static DummyConsole quiet;
    dbg_csol = &quiet;
    int a, b;
    Connected(&a, &b);
    Sink sa, sb;
    vxSocket* A = Wrap(a, &sa);
    vxSocket* B = Wrap(b, &sb);
    std::vector<uint8_t> msg(64, 7);
    for (auto _ : state) {
        A->SendPacket(msg.data(), 64);
        while (sb.messages == 0) {
            WaitReadable(b);
            B->ReadAndProcessDataStream(nullptr);
        }
        sb.messages = 0;
        B->SendPacket(msg.data(), 64);
        while (sa.messages == 0) {
            WaitReadable(a);
            A->ReadAndProcessDataStream(nullptr);
        }
        sa.messages = 0;
    }
    delete A;
    delete B;
}
BENCHMARK(BM_FramedRoundTrip64)->UseRealTime();

void BM_PlainRoundTrip64(benchmark::State& state)
{
    int a, b;
    Connected(&a, &b);
    char msg[64] = {7}, in[64];
    auto readAll = [&](int fd) {
        size_t got = 0;
        while (got < 64) {
            ssize_t n = recv(fd, in + got, 64 - got, 0);
            if (n <= 0) break;
            got += (size_t)n;
        }
    };
    for (auto _ : state) {
        send(a, msg, 64, MSG_NOSIGNAL);
        readAll(b);
        send(b, msg, 64, MSG_NOSIGNAL);
        readAll(a);
    }
    close(a);
    close(b);
}
BENCHMARK(BM_PlainRoundTrip64)->UseRealTime();

// The plain pair read as the per-step pass reads: wait until readable, then take what is there.
void BM_PlainPolledRoundTrip64(benchmark::State& state)
{
    int a, b;
    Connected(&a, &b);
    char msg[64] = {7}, in[64];
    auto readAll = [&](int fd) {
        size_t got = 0;
        while (got < 64) {
            WaitReadable(fd);
            ssize_t n = recv(fd, in + got, 64 - got, MSG_DONTWAIT);
            if (n > 0) got += (size_t)n;
        }
    };
    for (auto _ : state) {
        send(a, msg, 64, MSG_NOSIGNAL);
        readAll(b);
        send(b, msg, 64, MSG_NOSIGNAL);
        readAll(a);
    }
    close(a);
    close(b);
}
BENCHMARK(BM_PlainPolledRoundTrip64)->UseRealTime();

constexpr int kMB = 1 << 20;
constexpr int kBurst = 16;

void BM_FramedThroughput1MB(benchmark::State& state)
{
    static DummyConsole quiet;
    dbg_csol = &quiet;
    int a, b;
    Connected(&a, &b);
    Sink sa, sb;
    vxSocket* A = Wrap(a, &sa);
    vxSocket* B = Wrap(b, &sb);
    std::vector<uint8_t> msg(kMB, 3);
    for (auto _ : state) {
        std::thread sender([&] {
            for (int i = 0; i < kBurst; ++i) A->SendPacket(msg.data(), kMB);
        });
        while (sb.messages < kBurst) {
            WaitReadable(b);
            B->ReadAndProcessDataStream(nullptr);
        }
        sender.join();
        sb.messages = 0;
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBurst * kMB);
    delete A;
    delete B;
}
BENCHMARK(BM_FramedThroughput1MB)->UseRealTime();

void BM_PlainThroughput1MB(benchmark::State& state)
{
    int a, b;
    Connected(&a, &b);
    std::vector<char> msg(kMB, 3), in(kMB);
    for (auto _ : state) {
        std::thread sender([&] {
            for (int i = 0; i < kBurst; ++i) {
                size_t at = 0;
                while (at < msg.size()) {
                    ssize_t n = send(a, msg.data() + at, msg.size() - at, MSG_NOSIGNAL);
                    if (n <= 0) return;
                    at += (size_t)n;
                }
            }
        });
        int64_t got = 0;
        while (got < (int64_t)kBurst * kMB) {
            ssize_t n = recv(b, in.data(), in.size(), 0);
            if (n <= 0) break;
            got += n;
        }
        sender.join();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBurst * kMB);
    close(a);
    close(b);
}
BENCHMARK(BM_PlainThroughput1MB)->UseRealTime();

// The plain pair read as the per-step pass reads: wait until readable, ask how much, take it.
void BM_PlainPolledThroughput1MB(benchmark::State& state)
{
    int a, b;
    Connected(&a, &b);
    std::vector<char> msg(kMB, 3), in(kMB);
    for (auto _ : state) {
        std::thread sender([&] {
            for (int i = 0; i < kBurst; ++i) {
                size_t at = 0;
                while (at < msg.size()) {
                    ssize_t n = send(a, msg.data() + at, msg.size() - at, MSG_NOSIGNAL);
                    if (n <= 0) return;
                    at += (size_t)n;
                }
            }
        });
        int64_t got = 0;
        while (got < (int64_t)kBurst * kMB) {
            WaitReadable(b);
            int waiting = 0;
            ioctl(b, FIONREAD, &waiting);
            ssize_t n = recv(b, in.data(), waiting < (int)in.size() ? (size_t)waiting : in.size(), MSG_DONTWAIT);
            if (n > 0) got += n;
        }
        sender.join();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBurst * kMB);
    close(a);
    close(b);
}
BENCHMARK(BM_PlainPolledThroughput1MB)->UseRealTime();

}  // namespace
