/*
 * Opens sockets and servers for native callers and looks them up by id. Each call takes the socket
 * lock, claims a table entry and stores the new object there; the id it answers is what the two
 * lookups expect.
 */
#include "runner/net/net_open.h"

#include "runner/net/net_server.h"
#include "runner/net/net_table.h"

int Net_OpenSocket(eSocketType kind)
{
    SOCKET_AutoMutex lock;
    if (!g_SocketInitDone) vxSocket::Startup();
    int id = AllocSocket();
    if (id < 0) return -1;
    auto* socket = new vxSocket(kind);
    socket->m_id = id;
    socket->AllocateBuffer(65536);
    if (SocketKind_IsDatagram(kind)) socket->CreateSocket();
    g_SocketPool[id].socket = socket;
    return id;
}

int Net_OpenServer(eSocketType kind, int port, int maxClients, bool raw)
{
    SOCKET_AutoMutex lock;
    int id = AllocSocket();
    if (id < 0) return -1;
    auto* server = new vxServer(raw);
    g_SocketPool[id].server = server;
    if (server->Init(kind, port, maxClients, false) < 0) {
        // The entry is reset along with the delete, so the table keeps no pointer to the dead
        // server.
        delete server;
        g_SocketPool[id] = SSocketEntry{};
        return -1;
    }
    server->SetSocketID(id);
    return id;
}

// The lock covers only the lookup, so the pointer holds just until the entry is freed.
vxSocket* Net_Socket(int id)
{
    SOCKET_AutoMutex lock;
    if (id < 0 || id >= kSocketTableSize || !g_SocketPool[id].inUse) return nullptr;
    const SSocketEntry& e = g_SocketPool[id];
    return e.server ? e.server->m_main : e.socket;
}

vxServer* Net_Server(int id)
{
    SOCKET_AutoMutex lock;
    if (id < 0 || id >= kSocketTableSize || !g_SocketPool[id].inUse) return nullptr;
    return g_SocketPool[id].server;
}
