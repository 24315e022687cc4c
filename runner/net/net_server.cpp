// The server: its main socket, accepting and refusing, reading its clients, and routing each
// message by the client's connection state.
#include "runner/net/net_server.h"

#include <poll.h>
#include <sys/socket.h>

#include <cstring>

#include "runner/core/console.h"
#include "runner/net/net_events.h"
#include "runner/net/net_table.h"

namespace {

// The top byte is made unsigned before its shift, since a byte of 128 or more moved up 24 bits
// does not fit an int. The caller must have checked that four bytes are there.
uint32_t ServerReadLE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

void WriteLE32(uint8_t* p, uint32_t v)
{
    // The low byte goes first whatever the machine's own order: 0x5EC0A11D is written as 1D A1 C0
    // 5E.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The descriptors of the set, ready to read; a slot without a socket polls nothing.
std::vector<pollfd> PollReadable(const std::vector<vxSocket*>& slots, bool* any)
{
    // Entry i belongs to slot i, which is how the callers match results to sockets. Empty slots
    // stay in as descriptor -1, which poll skips with no events reported. The zero timeout makes
    // this a check that does not wait, and a failed poll counts as nothing ready.
    std::vector<pollfd> fds(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        fds[i].fd = slots[i] && slots[i]->m_descriptor >= 0 ? slots[i]->m_descriptor : -1;
        fds[i].events = POLLIN;
    }
    *any = !fds.empty() && poll(fds.data(), fds.size(), 0) > 0;
    return fds;
}

}  // namespace

void Handshake_Answer(uint8_t out[kHandshakeAnswerSize])
{
    // The first three words are what ProcessDataPacket compares. The third is the packet's own
    // size, 16, and the fourth goes unread there.
    WriteLE32(out, kHandshakeAnswer1);
    WriteLE32(out + 4, kHandshakeAnswer2);
    WriteLE32(out + 8, 16);
    WriteLE32(out + 12, 0);
}

void Handshake_Confirmation(uint8_t out[kHandshakeConfirmSize])
{
    WriteLE32(out, kHandshakeConfirm1);
    WriteLE32(out + 4, kHandshakeConfirm2);
    WriteLE32(out + 8, 12);
}

int SClientSet::Find(const vxSocket* socket) const
{
    // Only pointers are compared, so a socket that has already been freed can still be looked up.
    // A null argument would match the first empty slot.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == socket) return (int)i;
    return -1;
}

int SClientSet::Add(vxSocket* socket)
{
    // Slots are reused in place and nothing is shifted, so every other socket keeps its index.
    // ProcessTCP relies on that when it compares a socket's slot with its place in the copied
    // list.
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]) {
            slots[i] = socket;
            return (int)i;
        }
    return -1;
}

// The 65536 bytes for datagrams hold the largest one IPv4 UDP can carry; ProcessUDP enlarges the
// buffer if more is reported waiting.
vxServer::vxServer(bool raw) : m_udp(65536), m_raw(raw)
{
    if (!g_SocketInitDone) vxSocket::Startup();
}

vxServer::~vxServer()
{
    // Clients with a table entry went with it; the rest (debugger links) are the server's own.
    for (vxSocket* s : m_clients.slots)
        if (s && s != m_main && GetSocketIndex(s) < 0) delete s;
    // The main socket sits in the set too, so the loop passes over it and it is deleted once,
    // here. It is null when Init failed.
    delete m_main;
}

// Returns 0 once the server is ready, -1 for a kind it cannot serve or a socket that cannot be
// made, and otherwise the failing bind or listen result. A failure after the kind check leaves
// m_main null, and Process then does nothing.
int vxServer::Init(eSocketType kind, int port, int maxClients, bool debugger)
{
    m_maxClients = maxClients;
    m_kind = kind;
    if ((int)kind > 6 || kind == eSocketType_Bluetooth || (int)kind < 0) return -1;
    delete m_main;
    m_main = new vxSocket(kind);
    // This must be set before Create, which chooses the linger option by it.
    m_main->m_debuggerLink = debugger;
    m_main->Create();
    if (m_main->m_descriptor < 0) {
        dbg_csol->Output("Error: Can't open main server socket\n");
        delete m_main;
        m_main = nullptr;
        return -1;
    }
    int rc = m_main->BindPort(port, g_network_server_bind_any);
    if (rc != 0) {
        dbg_csol->Output("cannot bind port ");
        delete m_main;
        m_main = nullptr;
        return rc;
    }
    if (SocketKind_IsDatagram(kind)) {
        // The main socket needs no receive buffer of its own, because ProcessUDP reads datagrams
        // into m_udp.
        m_main->AllocateBuffer(0);
    } else {
        // The system's usual queue: a burst of peers waits for the pass to accept them rather than
        // having its connections dropped and tried again a second later.
        rc = m_main->Listen(SOMAXCONN);
        if (rc != 0) {
            dbg_csol->Output("cannot listen on selected port");
            delete m_main;
            m_main = nullptr;
            return rc;
        }
    }
    // The port is read back from the system because a request for port 0 lets the system choose
    // one.
    m_main->m_port = m_main->LocalPort();
    // The set holds the main socket and every client the server may take.
    int capacity = maxClients + 1 > 1024 ? maxClients + 1 : 1024;
    // With 1014 clients the sum is 1015, so the set gets 1024 slots; with 2000 it gets 2001. The
    // main socket is added to the emptied set first and so takes slot 0.
    m_clients.slots.assign((size_t)capacity, nullptr);
    m_clients.Add(m_main);
    return 0;
}

int vxServer::Port() const { return m_main ? m_main->m_port : -1; }

bool vxServer::WaitReadable(int timeoutMs)
{
    // No slot numbers are needed here, so only open descriptors are listed. With none it returns
    // false at once instead of sleeping, and a negative timeout waits without limit.
    std::vector<pollfd> fds;
    for (vxSocket* s : m_clients.slots)
        if (s && s->m_descriptor >= 0) fds.push_back(pollfd{s->m_descriptor, POLLIN, 0});
    return !fds.empty() && poll(fds.data(), fds.size(), timeoutMs) > 0;
}

void vxServer::SetSocketID(int id)
{
    // Init makes a new main socket without copying the id, so an id set before Init reaches only
    // the server.
    m_id = id;
    if (m_main) m_main->m_id = id;
}

void vxServer::Process()
{
    if (!m_main) return;
    if (SocketKind_IsStream(m_kind)) ProcessTCP();
    else ProcessUDP();
}

bool vxServer::DeleteSocket(vxSocket* socket)
{
    int slot = m_clients.Find(socket);
    // The count drops only when a client is really found, so a second call for the same socket
    // changes nothing. The socket itself is neither closed nor freed here.
    if (slot < 0 || socket == m_main) return false;
    m_clients.slots[(size_t)slot] = nullptr;
    --m_clientCount;
    return true;
}

void vxServer::SendCommand(vxSocket* socket, int command)
{
    uint8_t packet[kDebugFrameHeaderSize] = {};
    WriteLE32(packet, kDebugFrameMagic);
    WriteLE32(packet + 4, kDebugFrameHeaderSize);
    // The length word is the whole packet's: a reader refuses a frame shorter than its header.
    WriteLE32(packet + 8, kDebugFrameHeaderSize);
    WriteLE32(packet + 12, (uint32_t)command);
    if (socket) socket->Write(packet, sizeof packet);
}

void vxServer::Refuse(vxSocket* socket)
{
    // Both callers come here before the socket has a table entry, a slot in the set or a place in
    // the count, so closing and deleting it is all the cleanup there is.
    socket->ResolveIP();
    dbg_csol->Output("Client Refused: %s\n", socket->m_addressText);
    if (socket->Write(kHandshakeRefusal, kHandshakeRefusalSize) != kHandshakeRefusalSize)
        dbg_csol->Output("send error");
    socket->Close();
    delete socket;
}

void vxServer::Disconnect(vxSocket* socket)
{
    dbg_csol->Output("Client(%d) Disconnected: %s\n", socket->m_id, socket->m_addressText);
    // What the event needs is copied first, because FreeSocket below may free the socket along
    // with its table entry.
    const int state = socket->m_connectionState;
    const int port = socket->m_port, otherPort = socket->m_otherPort;
    char address[65];
    std::memcpy(address, socket->m_addressText, 64);
    // The copy has one byte more than is taken from the field, so it ends in a zero even if the
    // field is full.
    address[64] = 0;
    DeleteSocket(socket);
    socket->Close();
    socket->m_connectionState = kConnClosed;
    if (socket->m_debuggerLink) {
        // The hook gets an object that still exists but is closed and out of the set, so a Write
        // on it returns -1. It must not keep the pointer, which is deleted next.
        if (state >= kConnConnected && m_debugHooks && m_debugHooks->disconnected)
            m_debugHooks->disconnected(this, socket);
        delete socket;
        return;
    }
    int index = FreeSocket(socket);
    if (index < 0) delete socket;
    // A client that goes before reaching the connected state leaves without an event.
    if (state >= kConnConnected && index >= 0)
        ThrowConnectingSocketNetworkEvent(m_id, index, port, otherPort, address, false);
}

void vxServer::Drop(vxSocket* socket)
{
    // The object has to outlive this call because its read is still running further up the stack.
    // ProcessTCP sees m_dropped when that read returns, frees the socket and skips Disconnect, so
    // no disconnect event is thrown on this path.
    DeleteSocket(socket);
    socket->m_connectionState = kConnClosed;
    socket->m_dropped = true;
}

void vxServer::Accept()
{
    int fd = m_main->Accept();
    if (fd < 0) return;
    auto* socket = new vxSocket(fd, m_kind, true);
    socket->m_server = this;
    // A peer that stops reading must not hold the game in a send for ever.
    socket->SetTimeout(socket->m_readTimeout, socket->m_writeTimeout);
    if (m_clientCount >= m_maxClients) {
        Refuse(socket);
        return;
    }
    // The index stays -1 for a debugger link, which has no table entry. That is why the destructor
    // and Disconnect delete such links themselves.
    int index = -1;
    if (m_main->m_debuggerLink) {
        socket->m_debuggerLink = true;
    } else {
        index = AllocSocket();
        if (index < 0) {
            Refuse(socket);
            return;
        }
        g_SocketPool[index].serverOwned = true;
        g_SocketPool[index].socket = socket;
    }
    ++m_clientCount;
    m_clients.Add(socket);
    socket->ResolveIP();
    dbg_csol->Output("Client(%d) Connected: %s\n", index, socket->m_addressText);
    // The event's two ports come from here and from ResolveIP: the server's own port, and the
    // client's in m_otherPort.
    socket->m_port = m_main->m_port;
    if (index >= 0) socket->m_id = index;
    // This is tested before m_raw, so a raw WebSocket server still waits for the upgrade request.
    // Other raw servers have no handshake, and their clients count as connected at once.
    if (m_kind == eSocketType_WebSocket) {
        socket->m_connectionState = kConnAwaitUpgrade;
    } else if (!m_raw) {
        socket->m_connectionState = kConnAwaitAnswer;
        if (socket->Write(kHandshakeGreeting, kHandshakeGreetingSize) != kHandshakeGreetingSize) {
            dbg_csol->Output("send error");
            int slot = m_clients.Find(socket);
            if (slot >= 0) m_clients.slots[(size_t)slot] = nullptr;
        }
    } else {
        socket->m_connectionState = kConnConnected;
        ThrowConnectingSocketNetworkEvent(m_id, socket->m_id, socket->m_port, socket->m_otherPort,
                                          socket->m_addressText, true);
    }
    if (socket->m_debuggerLink) socket->m_send.reserve((size_t)m_debuggerBufferSize);
}

void vxServer::ProcessTCP()
{
    SOCKET_AutoMutex lock;
    // The pass walks a copy because accepting and message handling change the set. A client
    // accepted now is first read in the next pass, and at most one connection is accepted per
    // pass.
    const std::vector<vxSocket*> working = m_clients.slots;
    bool any = false;
    const std::vector<pollfd> ready = PollReadable(working, &any);
    if (!any) return;
    for (size_t i = 0; i < working.size(); ++i) {
        vxSocket* socket = working[i];
        if (!socket || !(ready[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (socket == m_main) {
            Accept();
            continue;
        }
        // Gone from the set during this pass (freed with its table slot by a message's route).
        if (m_clients.Find(socket) != (int)i) continue;
        bool read = socket->ReadAndProcessDataStream(this);
        if (socket->m_dropped) {
            // Let go from inside its own read: freed now that the read has returned.
            if (FreeSocket(socket) < 0) delete socket;
            continue;
        }
        if (!read) Disconnect(socket);
    }
}

void vxServer::ProcessUDP()
{
    const std::vector<vxSocket*> working = m_clients.slots;
    bool any = false;
    const std::vector<pollfd> ready = PollReadable(working, &any);
    if (!any) return;
    for (size_t i = 0; i < working.size(); ++i) {
        vxSocket* socket = working[i];
        if (!socket || !(ready[i].revents & POLLIN)) continue;
        while (true) {
            // The size is asked before reading because a datagram longer than the buffer would be
            // cut. With 65536 bytes held and 70000 waiting the buffer grows to 98304; with 200000
            // waiting it grows to exactly that.
            int waiting = socket->Peek();
            if (waiting > (int)m_udp.size())
                m_udp.resize(m_udp.size() + 32768 > (size_t)waiting ? m_udp.size() + 32768 : (size_t)waiting);
            char from[64] = {};
            int port = 0;
            int n = socket->ReadFrom(m_udp.data(), (int)m_udp.size(), MSG_DONTWAIT, from, &port);
            if (n < 0) break;
            std::memcpy(socket->m_addressText, from, sizeof from);
            socket->m_port = socket->m_otherPort = port;
            ProcessDataPacket(socket, m_udp.data(), n);
            // A closed descriptor makes both Peek and ReadFrom return 0, so without this test the
            // loop would not end if the socket were closed while its data was handled. An empty
            // datagram also stops the loop, and later ones wait for the next pass.
            if (n == 0 && waiting == 0) break;
        }
    }
}

void vxServer::ProcessDataPacket(vxSocket* socket, const uint8_t* data, int length)
{
    const int state = socket->m_connectionState;
    if (SocketKind_IsStream(m_kind) && state == kConnAwaitAnswer) {
        // The length test comes first so that the three words can be read.
        if (length < 12 || ServerReadLE32(data) != kHandshakeAnswer1 || ServerReadLE32(data + 4) != kHandshakeAnswer2 ||
            ServerReadLE32(data + 8) != 16) {
            dbg_csol->Output("ERROR: login failed\n");
            Drop(socket);
            return;
        }
        uint8_t confirm[kHandshakeConfirmSize];
        Handshake_Confirmation(confirm);
        if (m_kind == eSocketType_WebSocket) socket->SendWSPacket(confirm, sizeof confirm, false);
        else socket->Write(confirm, sizeof confirm);
        // The state changes before the event or hook runs, so a handler already sees the client as
        // connected.
        socket->m_connectionState = kConnConnected;
        if (!socket->m_debuggerLink)
            ThrowConnectingSocketNetworkEvent(m_id, socket->m_id, socket->m_port, socket->m_otherPort,
                                              socket->m_addressText, true);
        else if (m_debugHooks && m_debugHooks->connected) m_debugHooks->connected(this, socket);
        return;
    }
    if (SocketKind_IsStream(m_kind) && state == kConnAwaitUpgrade) {
        ProcessWSLogin(socket, data, length);
        return;
    }
    // Datagram sockets have no handshake, so their state is not looked at. A stream message in any
    // state not handled above is ignored.
    if (state == kConnConnected || !SocketKind_IsStream(m_kind)) {
        // A debugger link's packets go to the debugger (dropped when there is none), never to scripts.
        if (socket->m_debuggerLink) {
            if (length >= 8 && ServerReadLE32(data) == kDebugFrameMagic &&
                ServerReadLE32(data + 4) == kDebugFrameHeaderSize && m_debugHooks && m_debugHooks->packet)
                m_debugHooks->packet(this, socket, data, length);
            return;
        }
        socket->SendDataToEvent(length, data);
    }
}
