// What the socket tests share: the console captured, the network events taken off the list of
// finished requests and read back, the per-step pass pumped until a condition holds (or a time
// limit passes, so nothing can hang), and plain peers on loopback that write chosen bytes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/net/http_requests.h"
#include "runner/net/net_events.h"
#include "runner/net/net_open.h"
#include "runner/net/net_server.h"
#include "runner/net/net_table.h"

namespace net_test {

inline std::string& Console()
{
    static std::string text;
    return text;
}
inline void ConsoleSink(const char* text, bool) { Console() += text; }
inline bool Printed(const std::string& text) { return Console().find(text) != std::string::npos; }

struct Event {
    int type = -1, id = -1, socket = -1, size = -1, port = -1, otherPort = -1, succeeded = -1;
    std::string ip;
    std::string payload;
};

inline double MapReal(CDS_Map* map, const char* key, double missing = -1)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* node = map ? map->Find(&k) : nullptr;
    FREE_RValue(&k);
    return node && (node->value.kind & MASK_KIND_RVALUE) == VALUE_REAL ? node->value.val : missing;
}

inline std::string MapText(CDS_Map* map, const char* key)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* node = map ? map->Find(&k) : nullptr;
    FREE_RValue(&k);
    const char* t =
        node && (node->value.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&node->value) : nullptr;
    return t ? t : "";
}

// Every queued network event, oldest first; their maps, buffers and requests are freed.
inline std::vector<Event> TakeEvents()
{
    std::vector<Event> out;
    MutexGuard lock(g_HttpMutex);
    while (HTTP_REQ_CONTEXT* req = g_pHttpHead) {
        HTTP_Unlink(req);
        int map = -1;
        int number = req->m_pProcess ? req->m_pProcess(req, req->m_pUserData, &map) : -1;
        if (number == kNetworkAsyncEvent) {
            CDS_Map* m = GetDsMap(map);
            Event e;
            e.type = (int)MapReal(m, "type");
            e.id = (int)MapReal(m, "id");
            e.socket = (int)MapReal(m, "socket");
            e.size = (int)MapReal(m, "size");
            e.port = (int)MapReal(m, "port");
            e.otherPort = (int)MapReal(m, "other_port");
            e.succeeded = (int)MapReal(m, "succeeded");
            e.ip = MapText(m, "ip");
            int buffer = (int)MapReal(m, "buffer");
            if (IBuffer* b = buffer >= 0 ? GetIBuffer(buffer) : nullptr)
                e.payload.assign(reinterpret_cast<const char*>(b->data), (size_t)(e.size > 0 ? e.size : 0));
            out.push_back(e);
        }
        if (map >= 0) DestroyDsMap(map);
        if (req->m_pCleanup) req->m_pCleanup(req);
        delete req;
    }
    return out;
}

inline int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs the per-step pass, gathering events, until done holds or the time is up.
inline bool Pump(std::vector<Event>& events, const std::function<bool()>& done, int ms = 5000)
{
    const int64_t start = NowMs();
    while (true) {
        ProcessNetworking();
        for (Event& e : TakeEvents()) events.push_back(e);
        if (done()) return true;
        if (NowMs() - start > ms) return false;
        usleep(500);
    }
}

inline int CountType(const std::vector<Event>& events, int type)
{
    int n = 0;
    for (const Event& e : events) n += e.type == type;
    return n;
}

// A plain TCP peer connected to a loopback port, blocking, with a receive time-out.
inline int RawConnect(int port, int timeoutMs = 2000)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

inline void SendAll(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += (size_t)n;
    }
}

// Reads what the peer has within the time, up to count bytes, pumping the pass meanwhile.
inline std::string ReadSome(int fd, size_t count, int ms = 2000)
{
    std::string got;
    const int64_t start = NowMs();
    while (got.size() < count && NowMs() - start < ms) {
        ProcessNetworking();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1) <= 0) continue;
        char buf[4096];
        ssize_t n = recv(fd, buf, count - got.size() < sizeof buf ? count - got.size() : sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        got.append(buf, (size_t)n);
    }
    return got;
}

// The engine frame of a payload.
inline std::string Frame(const std::string& payload)
{
    std::string f(12, '\0');
    uint32_t words[3] = {kFrameMagic, kFrameHeaderSize, (uint32_t)payload.size()};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) f[(size_t)(i * 4 + b)] = (char)((words[i] >> (b * 8)) & 0xFF);
    return f + payload;
}

inline std::string Words(std::initializer_list<uint32_t> words)
{
    std::string s;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b) s += (char)((w >> (b * 8)) & 0xFF);
    return s;
}

// The table empty, the console captured and the settings at their defaults for every test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pConsoleSink = ConsoleSink;
        Console().clear();
        InitNetworking();
        g_network_async_connect = false;
        g_network_connect_timeout = 5000;
        g_network_max_message = 16 * 1024 * 1024;
    }
    void TearDown() override
    {
        QuitNetworking();
        TakeEvents();
        g_pConsoleSink = nullptr;
    }
};

}  // namespace net_test
