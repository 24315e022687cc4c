// The socket table, its lock, the module's settings and the per-step pass.
#include "runner/net/net_table.h"

#include "runner/core/console.h"
#include "runner/net/net_rely.h"
#include "runner/net/net_server.h"
#include "runner/net/net_socket.h"

SSocketEntry g_SocketPool[kSocketTableSize];
// Has to be recursive: FreeSocket by pointer holds it while GetSocketIndex and FreeSocket by index
// take it again.
Mutex g_SocketMutex("SocketMutex");

int g_network_connect_timeout = 50000;
bool g_network_async_connect = false;
bool g_SocketInitDone = false;
bool g_DebugNetworkOutput = false;
int64_t g_network_max_message = 16 * 1024 * 1024;
bool g_network_server_bind_any = false;

// Claims the first free slot and wipes what its last user left. The caller fills in the socket or
// server; -1 means the table is full.
int AllocSocket()
{
    SOCKET_AutoMutex lock;
    for (int i = 0; i < kSocketTableSize; ++i) {
        SSocketEntry& e = g_SocketPool[i];
        if (e.inUse) continue;
        e = SSocketEntry{};
        e.inUse = true;
        return i;
    }
    return -1;
}

void FreeSocket(int index)
{
    if (index < 0 || index >= kSocketTableSize) {
        dbg_csol->Output("FreeSocket: Specified socket %d invalid\n", index);
        return;
    }
    SOCKET_AutoMutex lock;
    SSocketEntry& e = g_SocketPool[index];
    if (!e.inUse) return;
    RelyForgetSocket(index);
    // Cleared before the teardown, so the server scan further down passes over this entry.
    e.inUse = false;
    e.serverOwned = false;
    if (vxServer* server = e.server) {
        e.server = nullptr;
        for (SSocketEntry& c : g_SocketPool) {
            // Its clients, those it already let go (a greeting that could not be written) included.
            if (!c.serverOwned || !c.socket) continue;
            // A client is skipped only if the server doesn't list it and its m_server points
            // elsewhere too. This must run before the server is deleted, since the server itself
            // is asked.
            if (!server->DeleteSocket(c.socket) && c.socket->m_server != server) continue;
            c.serverOwned = false;
            c.inUse = false;
            delete c.socket;
            c.socket = nullptr;
        }
        delete server;
    }
    if (vxSocket* socket = e.socket) {
        e.socket = nullptr;
        // Every live server is told to forget the socket before it is deleted, or one could keep a
        // dangling pointer.
        for (SSocketEntry& s : g_SocketPool)
            if (s.inUse && s.server) s.server->DeleteSocket(socket);
        socket->Close();
        socket->m_connectionState = kConnClosed;
        delete socket;
    }
}

// Returns the slot that was freed, or -1 if the socket isn't in the table, in which case it is not
// deleted.
int FreeSocket(vxSocket* socket)
{
    SOCKET_AutoMutex lock;
    int index = GetSocketIndex(socket);
    if (index >= 0) FreeSocket(index);
    return index;
}

int GetSocketIndex(vxSocket* socket)
{
    if (!socket) return -1;
    SOCKET_AutoMutex lock;
    for (int i = 0; i < kSocketTableSize; ++i)
        if (g_SocketPool[i].inUse && g_SocketPool[i].socket == socket) return i;
    return -1;
}

// Runs servers alone, so that WaitForData can let them answer without ordinary sockets being read
// in the middle of its wait.
void PollServersOnly()
{
    SOCKET_AutoMutex lock;
    for (SSocketEntry& e : g_SocketPool)
        if (e.inUse && e.server) e.server->Process();
}

void ProcessNetworking()
{
    SOCKET_AutoMutex lock;
    for (SSocketEntry& e : g_SocketPool) {
        if (!e.inUse) continue;
        if (e.socket) e.socket->Process();
        if (e.server) {
            e.server->Process();
            continue;
        }
        vxSocket* s = e.socket;
        // Checked after Process, which may have changed the entry. Sockets owned by a server are
        // left to it, and those still connecting or shaking hands are not read as data.
        if (!e.inUse || !s || e.serverOwned || s->m_recv.empty() || s->m_connecting || s->m_handshaking) continue;
        if (SocketKind_IsDatagram(s->m_kind)) s->ProcessUDP();
        else if (SocketKind_IsStream(s->m_kind)) s->ReadAndProcessDataStream(nullptr);
    }
    RelyTick();
}

void InitNetworking()
{
    SOCKET_AutoMutex lock;
    // Resets the entries without deleting what they point to, so it belongs before any slot is in
    // use.
    for (SSocketEntry& e : g_SocketPool) e = SSocketEntry{};
}

void QuitNetworking()
{
    // Freeing a server also frees its clients' slots, which later turns of the loop then find
    // unused and pass over.
    for (int i = 0; i < kSocketTableSize; ++i) FreeSocket(i);
    RelyReset();
}
