// Random bytes as a peer's reads against frame reassembly, WebSocket frame unpacking and the
// server's reading of upgrade requests: nothing may crash, read past what came, hang or grow
// past the message cap.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "runner/core/console.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"
#include "runner/net/net_table.h"

namespace {

struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t U8() { return n ? (--n, *p++) : 0; }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
};

void Check(void*, vxSocket*, const uint8_t* data, int length)
{
    if (length < 0 || (length > 0 && !data)) __builtin_trap();
    volatile uint8_t touch = length ? data[0] ^ data[length - 1] : 0;  // the message is readable whole
    (void)touch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DummyConsole quiet;
    dbg_csol = &quiet;
    Bytes in{data, size};
    const uint8_t mode = in.U8();
    const bool ws = mode & 1, serverSide = mode & 2, login = mode & 4;
    g_network_max_message = (mode & 8) ? 4096 : 16 * 1024 * 1024;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    vxServer server(false);
    server.m_kind = ws ? eSocketType_WebSocket : eSocketType_TCP;
    auto* socket = new vxSocket(fds[0], ws ? eSocketType_WebSocket : eSocketType_TCP, true);
    socket->m_pfnMessage = Check;
    if (serverSide) socket->m_server = &server;
    socket->m_connectionState = login ? kConnAwaitUpgrade : kConnConnected;
    char drain[4096];
    for (int reads = 0; in.n && reads < 64 && !socket->m_dropped && !socket->m_refused; ++reads) {
        size_t len = in.U16() % 8192;
        if (len > in.n) len = in.n;
        // Exactly the read's bytes, so that a read past them is caught.
        std::vector<uint8_t> chunk(in.p, in.p + len);
        in.p += len;
        in.n -= len;
        if (socket->m_connectionState == kConnAwaitUpgrade && serverSide) {
            server.ProcessWSLogin(socket, chunk.data(), (int)chunk.size());
            continue;
        }
        if (mode & 16) {
            // Through the socket itself: the bytes arrive on the stream and its read loop takes them.
            if (!chunk.empty() && send(fds[1], chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
            socket->ReadAndProcessDataStream(nullptr);
            while (recv(fds[1], drain, sizeof drain, 0) > 0) {}
            continue;
        }
        uint8_t* cursor = chunk.data();
        uint8_t* end = cursor + chunk.size();
        uint8_t* message;
        int length;
        int guard = 0;
        while (socket->UnpackWS(cursor, end, message, length) && ++guard < 100000) {
            uint8_t* c = message;
            uint8_t* e = message + length;
            uint8_t* frame;
            int frameLength;
            int inner = 0;
            while (socket->UnpackKVS(c, e, frame, frameLength) && ++inner < 100000)
                if (frameLength < 0) __builtin_trap();
            if (inner >= 100000) __builtin_trap();  // the reassembly did not come to an end
        }
        if (guard >= 100000) __builtin_trap();
        // A held frame is at most one message, and one read more is appended to it.
        const int64_t bound = g_network_max_message + 3 * 8192;
        if ((int64_t)socket->m_hold.size() > bound || (int64_t)socket->m_wsHold.size() > bound ||
            (int64_t)socket->m_assembly.size() > bound)
            __builtin_trap();  // held data grew past the cap
        while (recv(fds[1], drain, sizeof drain, 0) > 0) {}
    }
    delete socket;
    close(fds[1]);
    return 0;
}
