// The socket's life, its OS calls, name resolution, connecting and sending.
#include "runner/net/net_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/net/net_table.h"

// One value is shared by all sockets. Resolve stores the resolver's error code here and every
// constructor clears it, so read it before making another socket.
int vxSocket::m_LastError = 0;
// Resolve calls through this pointer, so name lookup can be replaced. A replacement must return 0
// on success; a null pointer makes every name that needs a lookup fail with EAI_FAIL.
PFN_NetResolve g_pfnNetResolve = NetResolve_GetAddrInfo;
PFN_ReliableFilter g_pfnReliableUDPFilter = nullptr;

namespace {

void SocketWriteLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

timeval Millis(int ms)
{
    timeval tv{};
    // 1500 becomes 1 second and 500000 microseconds. Zero or less gives an all-zero value, which
    // the socket timeout options take to mean no limit.
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return tv;
}

bool SetNonBlocking(int fd, bool on, int* oldFlags = nullptr)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    // The flags are handed back as they were before the change, so that Connect can restore them.
    if (oldFlags) *oldFlags = flags;
    return fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

}  // namespace

int NetResolve_GetAddrInfo(const char* host, in_addr* out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0) return rc;
    // This stands if the list holds no IPv4 address. On any failure the caller's address is left
    // untouched, and the list is freed whether or not a match was found.
    int result = EAI_NONAME;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            *out = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
            result = 0;
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}

vxSocket::vxSocket(eSocketType kind) : m_kind(kind) { m_LastError = 0; }

// The object takes over the descriptor and closes it when destroyed, so the caller must not close
// it too.
vxSocket::vxSocket(int descriptor, eSocketType kind, bool allocate) : m_descriptor(descriptor), m_kind(kind)
{
    m_LastError = 0;
    if (allocate) AllocateBuffer(4096);
}

vxSocket::~vxSocket()
{
    for (int* fd : {&m_descriptor, &m_broadcastDescriptor}) {
        if (*fd >= 0) {
            // Shutdown ends the connection itself, even if another descriptor still refers to it,
            // while close only gives up this one. Close() does just the latter and leaves the
            // broadcast descriptor open.
            shutdown(*fd, SHUT_RDWR);
            close(*fd);
            *fd = -1;
        }
    }
}

void vxSocket::AllocateBuffer(int size) { m_recv.assign(size > 0 ? size : 0, 0); }

void vxSocket::InitSocket(eSocketType kind)
{
    // The descriptors are overwritten, not closed, so they must have been closed beforehand. The
    // receive and send buffers are not touched.
    m_descriptor = -1;
    m_broadcastDescriptor = -1;
    m_kind = kind;
    m_ioFlags = 0;
    m_connectionState = kConnNone;
    m_debuggerLink = m_connecting = m_handshakeAfterConnect = m_engineHandshake = false;
    m_handshaking = m_reliableUDP = false;
    m_handshakeState = 0;
    m_handshakeStart = m_connectStart = 0;
    m_id = -1;
    m_addressText[0] = 0;
    m_port = m_otherPort = 0;
    m_readTimeout = m_writeTimeout = 120;
    m_server = nullptr;
    m_refused = m_dropped = false;
}

int vxSocket::Startup()
{
    g_SocketInitDone = true;
    return 0;
}

int vxSocket::CreateSocket()
{
    // Any kind but UDP gets a stream socket here, while Create turns unknown kinds away with -1.
    // No options are set, and a descriptor already held is overwritten without being closed.
    if (m_kind == eSocketType_UDP) m_descriptor = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    else m_descriptor = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return m_descriptor;
}

int vxSocket::Create()
{
    bool stream = m_kind == eSocketType_TCP || m_kind == eSocketType_WebSocket;
    if (!stream && m_kind != eSocketType_UDP) return -1;
    // A descriptor the socket already has is kept and only given its options.
    if (m_descriptor < 0) {
        m_descriptor = stream ? socket(AF_INET, SOCK_STREAM, 0) : socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (m_descriptor < 0) {
            dbg_csol->Output("Error: Can't create socket\n");
            return -1;
        }
    }
    if (stream) {
        int one = 1;
        // Small messages then leave at once instead of waiting for earlier data to be
        // acknowledged.
        int rc = setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (rc != 0) return rc;
        // Writes to a closed peer never raise SIGPIPE: every send passes MSG_NOSIGNAL.
        linger l{};
        // On with a time of zero, closing a debugger link resets the connection and discards
        // unsent data. Other sockets close in the usual way.
        l.l_onoff = m_debuggerLink ? 1 : 0;
        l.l_linger = 0;
        rc = setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        if (rc != 0) return rc;
        // A restarted server must be able to take its port again at once.
        setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    // A failure here is only logged, and the socket goes on in blocking mode.
    if (!SetNonBlocking(m_descriptor, true)) dbg_csol->Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeout(m_readTimeout, m_writeTimeout);
}

int vxSocket::Bind(const sockaddr* address, int length)
{
    int rc = bind(m_descriptor, address, (socklen_t)length);
    if (rc != 0) {
        // The port is wanted only for the message and is read only if the address is long enough
        // to hold one.
        int port =
            length >= (int)sizeof(sockaddr_in) ? ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port) : 0;
        dbg_csol->Output("Error: Socket %d Can't bind port %d -- %d\n", m_descriptor, port, errno);
    }
    return rc;
}

int vxSocket::BindPort(int port, bool any)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is cut to 16 bits, so 70000 would bind 4464. Port 0 lets the system choose, and
    // LocalPort tells which it took.
    a.sin_port = htons((uint16_t)port);
    // Without any, the socket is bound to loopback and can be reached only from this machine.
    a.sin_addr.s_addr = htonl(any ? INADDR_ANY : INADDR_LOOPBACK);
    return Bind(reinterpret_cast<sockaddr*>(&a), sizeof a);
}

int vxSocket::Listen(int backlog)
{
    int rc = listen(m_descriptor, backlog);
    if (rc != 0) dbg_csol->Output("Error: Can't listen to socket\n");
    return rc;
}

int vxSocket::Accept()
{
    // The length goes in as the room available and comes back as the size of the peer's address.
    // The new descriptor belongs to the caller, and a negative result means that no connection was
    // taken.
    socklen_t len = sizeof m_acceptAddress;
    int fd = accept(m_descriptor, reinterpret_cast<sockaddr*>(&m_acceptAddress), &len);
    m_addressLength = (int)len;
    return fd;
}

int vxSocket::SetTimeout(int read, int write)
{
    // Both values are in milliseconds and are stored even when there is no descriptor yet; Create
    // and a waiting Connect apply them later. They limit only calls that block.
    m_readTimeout = read;
    m_writeTimeout = write;
    if (m_descriptor < 0) return -1;
    timeval r = Millis(read), w = Millis(write);
    int rc = setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r);
    if (rc != 0) return rc;
    return setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &w, sizeof w);
}

int vxSocket::AvoidTimeWait()
{
    linger l{};
    return setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int vxSocket::LocalPort() const
{
    if (m_descriptor < 0) return -1;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
    return ntohs(a.sin_port);
}

int vxSocket::Peek()
{
    if (m_descriptor < 0) return 0;
    int n = 0;
    // Zero can mean nothing waiting, an empty datagram, a closed socket or a failed query, so a
    // caller cannot tell these apart by the result.
    if (ioctl(m_descriptor, FIONREAD, &n) != 0) return 0;
    return n;
}

int vxSocket::Read(void* buffer, int size, int flags)
{
    // The 0 for a missing descriptor or an empty buffer looks the same as the 0 recv gives when
    // the peer has ended the stream.
    if (m_descriptor < 0 || size <= 0) return 0;
    return (int)recv(m_descriptor, buffer, (size_t)size, flags | m_ioFlags);
}

int vxSocket::ReadFrom(void* buffer, int size, int flags, char* addressText, int* port)
{
    if (m_descriptor < 0) return 0;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    int n = (int)recvfrom(m_descriptor, buffer, (size_t)(size > 0 ? size : 0), flags | m_ioFlags,
                          reinterpret_cast<sockaddr*>(&from), &len);
    // The sender is filled in only when the read succeeded, and the address buffer must have room
    // for 64 bytes. An empty datagram is a success, with n equal to 0.
    if (n >= 0) {
        if (addressText) inet_ntop(AF_INET, &from.sin_addr, addressText, 64);
        if (port) *port = ntohs(from.sin_port);
    }
    return n;
}

int vxSocket::Write(const void* data, int length)
{
    if (m_descriptor < 0 || length < 0) return -1;
    // A stream may take less than was offered. The count is returned as it is and nothing is sent
    // again, so callers compare it with the length they asked for.
    ssize_t n = send(m_descriptor, data, (size_t)length, MSG_NOSIGNAL | m_ioFlags);
    return n < 0 ? -1 : (int)n;
}

void vxSocket::Close()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
    }
}

int vxSocket::SendPacket(const void* data, int length)
{
    if (length < 0) return -1;
    if (g_DebugNetworkOutput) {
        dbg_csol->Output("WRI : ");
        debug_display_buffer(dbg_csol, static_cast<const uint8_t*>(data), length);
    }
    if (m_descriptor < 0) return -1;
    // Header and payload leave in one send, the payload from where it lies.
    uint8_t header[kFrameHeaderSize];
    SocketWriteLE32(header, kFrameMagic);
    SocketWriteLE32(header + 4, kFrameHeaderSize);
    SocketWriteLE32(header + 8, (uint32_t)length);
    iovec parts[2] = {{header, sizeof header}, {const_cast<void*>(data), (size_t)length}};
    msghdr m{};
    m.msg_iov = parts;
    // An empty payload sends the header alone, and data may then be null.
    m.msg_iovlen = length ? 2 : 1;
    ssize_t n = sendmsg(m_descriptor, &m, MSG_NOSIGNAL | m_ioFlags);
    // The count includes the header, so a complete send returns more than length.
    return n < 0 ? -1 : (int)n;
}

// Success returns length for an unframed send, but length plus the header for a framed one. A
// failure passes on SendTo's negative code.
int vxSocket::SendUDPPacket(const char* host, int port, const void* data, int length, bool framed)
{
    if (length < 0) return -1;
    if (!framed) {
        int rc = SendTo(host, port, data, length);
        return rc < 0 ? rc : length;
    }
    if (g_DebugNetworkOutput) {
        dbg_csol->Output("WRI : ");
        debug_display_buffer(dbg_csol, static_cast<const uint8_t*>(data), length);
    }
    size_t total = (size_t)length + kFrameHeaderSize;
    // Header and payload are joined here because they must travel in one datagram. The buffer only
    // grows and is reused, so it may be longer than this packet, and total is what gets sent.
    if (m_send.size() < total) m_send.resize(total);
    SocketWriteLE32(m_send.data(), kFrameMagic);
    SocketWriteLE32(m_send.data() + 4, kFrameHeaderSize);
    SocketWriteLE32(m_send.data() + 8, (uint32_t)length);
    if (length) std::memcpy(m_send.data() + kFrameHeaderSize, data, (size_t)length);
    int rc = SendTo(host, port, m_send.data(), (int)total);
    return rc < 0 ? rc : (int)total;
}

int vxSocket::SendTo(const char* host, int port, const void* data, int length)
{
    // The host is resolved on every call, so a name can hold the caller up for a lookup, while a
    // dotted address needs none. The results are 0 for sent, -1 for no address, -2 for a failed
    // send and -3 for a short one.
    sockaddr_in* to = Resolve(host);
    if (!to) return -1;
    to->sin_port = htons((uint16_t)port);
    ssize_t n = sendto(m_descriptor, data, (size_t)length, MSG_NOSIGNAL | m_ioFlags, reinterpret_cast<sockaddr*>(to),
                       sizeof *to);
    delete to;
    if (n < 0) return -2;
    return n == length ? 0 : -3;
}

int vxSocket::Broadcast(int port, const void* data, int length)
{
    // Broadcasts have a descriptor of their own, made on first use and kept until the socket is
    // destroyed. It is not bound to a port, so they leave from a different port than
    // m_descriptor's traffic.
    if (m_broadcastDescriptor < 0) {
        m_broadcastDescriptor = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (m_broadcastDescriptor < 0) return -1;
        int one = 1;
        if (setsockopt(m_broadcastDescriptor, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
            dbg_csol->Output("Error setting SO_BROADCAST\n");
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)port);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    ssize_t n = sendto(m_broadcastDescriptor, data, (size_t)(length > 0 ? length : 0), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (n < 0) return -2;
    return n == length ? 0 : -3;
}

// Returns a new address with its port still zero, which the caller must set and then delete, or
// null when the lookup fails.
sockaddr_in* vxSocket::Resolve(const char* host)
{
    if (!host) host = "";
    auto* a = new sockaddr_in{};
    a->sin_family = AF_INET;
    const char* text = std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
    // Dotted text is converted directly, and only other text goes to the resolver, which may
    // block.
    if (inet_pton(AF_INET, text, &a->sin_addr) == 1) return a;
    int rc = g_pfnNetResolve ? g_pfnNetResolve(text, &a->sin_addr) : EAI_FAIL;
    if (rc != 0) {
        dbg_csol->Output("getaddrinfo (ipv6) - failed with error %d\n", rc);
        m_LastError = rc;
        delete a;
        return nullptr;
    }
    return a;
}

char* vxSocket::ResolveToString(const char* host)
{
    sockaddr_in* a = Resolve(host);
    if (!a) return nullptr;
    // The caller owns this text and must free it with delete[].
    char* text = new char[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a->sin_addr, text, INET_ADDRSTRLEN);
    delete a;
    return text;
}

void vxSocket::ResolveIP()
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // On failure the address and port keep their old values. A datagram socket that was never
    // connected has no peer, so it ends here.
    if (m_descriptor < 0 || getpeername(m_descriptor, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
    inet_ntop(AF_INET, &a.sin_addr, m_addressText, sizeof m_addressText);
    m_otherPort = ntohs(a.sin_port);
}

// Returns 0 on success, -1 when resolving or connecting fails, -5 on timeout and -6 when the wait
// itself fails. Each failure past the lookup closes the descriptor, so another try starts with a
// new one.
int vxSocket::Connect(const char* host, int port)
{
    m_port = port;
    sockaddr_in* to = Resolve(host);
    if (!to) return -1;
    to->sin_port = htons((uint16_t)port);
    inet_ntop(AF_INET, &to->sin_addr, m_addressText, sizeof m_addressText);
    int result = 0;
    if (m_descriptor < 0) m_descriptor = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    int oldFlags = 0;
    // The descriptor is made non-blocking so that connect returns at once, normally with
    // EINPROGRESS, and the wait below can have its own limit.
    if (m_descriptor < 0 || !SetNonBlocking(m_descriptor, true, &oldFlags)) {
        dbg_csol->Output("socket error connecting %d\n", errno);
        Close();
        delete to;
        return -1;
    }
    int rc = connect(m_descriptor, reinterpret_cast<sockaddr*>(to), sizeof *to);
    delete to;
    if (rc != 0 && errno != EINPROGRESS) {
        dbg_csol->Output("socket error connecting %d\n", errno);
        Close();
        return -1;
    }
    // Here 0 means begun, not connected. The descriptor stays non-blocking, and m_connecting with
    // the start time records that the attempt is still open.
    if (g_network_async_connect) {
        m_connecting = true;
        m_connectStart = Timing_Time();
        return 0;
    }
    pollfd p{m_descriptor, POLLOUT, 0};
    int ready = poll(&p, 1, g_network_connect_timeout > 0 ? g_network_connect_timeout : 0);
    if (ready == 0) {
        dbg_csol->Output("Socket timeout connecting\n");
        Close();
        return -5;
    }
    if (ready < 0) {
        dbg_csol->Output("Socket error selecting %d\n", errno);
        Close();
        return -6;
    }
    int error = 0;
    socklen_t len = sizeof error;
    // A failed attempt also makes the socket writable, so a successful poll is not enough; the
    // pending error tells whether it connected.
    getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error != 0) {
        dbg_csol->Output("Socket error connecting %d\n", error);
        Close();
        return -1;
    }
    // The earlier mode comes back only after success, and the timeouts are then set because the
    // descriptor may have been made in this call.
    fcntl(m_descriptor, F_SETFL, oldFlags);
    SetTimeout(m_readTimeout, m_writeTimeout);
    return result;
}

void vxSocket::debug_display_buffer(tagIConsole* console, const uint8_t* data, int length)
{
    if (!console || !data) return;
    // Each row covers 16 bytes: 20 bytes give rows 00000000 and 00000010, the second with 4. A
    // full row takes 12 characters of offset, 48 of hex, a tab and 32 of text, 93 in all, so it
    // fits in line.
    for (int at = 0; at < length; at += 16) {
        char line[160];
        int n = std::snprintf(line, sizeof line, "%08x :: ", at);
        int count = length - at < 16 ? length - at : 16;
        for (int i = 0; i < count; ++i) n += std::snprintf(line + n, sizeof line - n, " %02x", data[at + i]);
        n += std::snprintf(line + n, sizeof line - n, "\t");
        for (int i = 0; i < count; ++i) {
            unsigned char c = data[at + i];
            bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            n += std::snprintf(line + n, sizeof line - n, " %c", plain ? c : '.');
        }
        console->Output("%s\n", line);
    }
}
